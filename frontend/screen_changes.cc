/*
 * Turns ranges of bytes in video memory into ranges of cells and hands them to the callback row by
 * row. Stored relies on the base and width that FollowLayout last saw, so stores after a layout
 * change are placed rightly only once FollowLayout has run.
 */
#include "frontend/screen_changes.h"

#include <algorithm>
#include <utility>

#include "pc/text_mode.h"

namespace frontend {

ScreenChanges::ScreenChanges(pc::sim::Machine& machine, Changed changed)
    : machine_(machine), changed_(std::move(changed)) {
  screen_base_ = machine_.video().VideoBase(0);
  screen_columns_ = machine_.video().columns();
}

void ScreenChanges::Stored(std::uint32_t linear, std::uint32_t bytes) {
  std::uint32_t end =
      screen_base_ + static_cast<std::uint32_t>(screen_columns_ * pc::kScreenRows * 2);
  if (bytes == 0 || linear >= end || linear + bytes <= screen_base_) return;
  // A cell is two bytes, and a cell touched in part counts whole: a store of 2 bytes at offset 3
  // marks cells 1 and 2.
  std::uint32_t first = (std::max(linear, screen_base_) - screen_base_) / 2;
  std::uint32_t last = (std::min(linear + bytes, end) - 1 - screen_base_) / 2;
  auto columns = static_cast<std::uint32_t>(screen_columns_);
  // With 80 columns, cells 158 to 161 give row 1 columns 78 to 79, then row 2 columns 0 to 1.
  for (std::uint32_t r = first / columns; r <= last / columns; ++r) {
    int from = r == first / columns ? static_cast<int>(first % columns) : 0;
    int to = r == last / columns ? static_cast<int>(last % columns) : screen_columns_ - 1;
    changed_(static_cast<int>(r), from, std::min(to, pc::kScreenColumns - 1));
  }
}

void ScreenChanges::FollowLayout() {
  std::uint32_t base = machine_.video().VideoBase(0);
  int columns = machine_.video().columns();
  if (base == screen_base_ && columns == screen_columns_) return;
  screen_base_ = base;
  screen_columns_ = columns;
  for (int r = 0; r < pc::kScreenRows; ++r) changed_(r, 0, pc::kScreenColumns - 1);
}

}  // namespace frontend
