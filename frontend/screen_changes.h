// The simulated PC's stores (the program's word stores and the BIOS
// services' writes, as its host is told of them) as the cells of the 80x25
// screen they may have changed, so a front end repaints what a key touched,
// not all 2,000 cells.
#pragma once

#include <cstdint>
#include <functional>

#include "frontend/screen_view.h"
#include "pc/sim/machine.h"
#include "pc/text_mode.h"

namespace frontend {

class ScreenChanges {
 public:
  // Columns first..last (0-based) of a row (0-based).
  using Changed = std::function<void(int row, int first_column, int last_column)>;

  ScreenChanges(pc::sim::Machine& machine, Changed changed);

  // Memory from linear on, bytes long, may have changed.
  void Stored(std::uint32_t linear, std::uint32_t bytes);
  // The video memory that stands for the screen (page 0) as it is now: when
  // it moved, every cell may have changed. Called before the screen is shown.
  void FollowLayout();

 private:
  pc::sim::Machine& machine_;
  Changed changed_;
  std::uint32_t screen_base_ = 0;  // linear address of row 1, column 1
  int screen_columns_ = pc::kScreenColumns;
};

}  // namespace frontend
