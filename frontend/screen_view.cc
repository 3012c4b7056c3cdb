/*
 * Passes each question on to the simulated machine and keeps no copy, so an answer holds only for
 * the moment of the call.
 */
#include "frontend/screen_view.h"

#include "pc/sim/machine.h"

namespace frontend {

std::uint16_t ScreenView::Cell(int row, int column) const {
  return machine_.Cell(row, column);
}

pc::CursorState ScreenView::Cursor() const {
  return machine_.Cursor(machine_.ReadByte(pc::kBiosDataSegment, pc::kBdaActivePage));
}

pc::sim::Adapter ScreenView::adapter() const {
  return machine_.video().adapter();
}

}  // namespace frontend
