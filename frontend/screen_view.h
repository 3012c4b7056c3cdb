// The PC's 80x25 text screen as a front end shows it: the cells of video
// page 0, the cursor of the active page and the display adapter, read from
// the simulated PC without the rest of it.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "pc/sim/bios_video.h"
#include "pc/text_mode.h"

namespace pc::sim {
class Machine;
}

namespace frontend {

class ScreenView {
 public:
  explicit ScreenView(pc::sim::Machine& machine) : machine_(machine) {}

  // Character in the low byte, attribute in the high; 1-based, as the
  // BIOS's rows and columns plus one.
  std::uint16_t Cell(int row, int column) const;
  // 0-based row and column, and the shape.
  pc::CursorState Cursor() const;
  pc::sim::Adapter adapter() const;

 private:
  pc::sim::Machine& machine_;
};

}  // namespace frontend
