#include "glyf/terminal/notice_line.h"

#include <algorithm>

#include "frontend/text_columns.h"
#include "glyf/terminal/painter.h"
#include "pc/text_mode.h"

namespace glyf {

void NoticeLine::Place(const CursorReport& cursor, TerminalSize size) {
  int columns = std::max(size.columns, 1);
  rows_ = (frontend::ColumnsOf(text_) - 1 + columns - 1) / columns;  // less its line end
  first_row_ = cursor.row - rows_;
  lost_ = !cursor.answered || first_row_ < 1;
}

// The notice moves up with the rest, or out of its region at the top.
void NoticeLine::Scroll(int top, int bottom, int lines) {
  int first = first_row_ - 1;  // 0-based, as the scroll's rows
  int last = first + rows_ - 1;
  if (lost_ || last < top || first > bottom) return;
  if (first < top || last > bottom || first - lines < top) {
    lost_ = true;
    return;
  }
  first_row_ -= lines;
}

bool NoticeLine::GoneFromView(const frontend::ScreenView& screen,
                              std::uint16_t unknown_cell) const {
  if (lost_) return true;
  for (int r = first_row_; r < first_row_ + rows_ && r <= pc::kScreenRows; ++r)
    for (int c = 1; c <= pc::kScreenColumns; ++c)
      if (screen.Cell(r, c) != unknown_cell) return true;
  return false;
}

}  // namespace glyf
