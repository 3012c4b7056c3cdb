/*
 * Clamps both inputs, then moves the window down just enough: 24 rows, cursor 24, first 1.
 */
#include "glyf/terminal/shown_rows.h"

#include <algorithm>

namespace glyf {

ShownRows RowsShown(int terminal_rows, int cursor_row) {
  int count = std::clamp(terminal_rows, 0, pc::kScreenRows);
  int cursor = std::clamp(cursor_row, 0, pc::kScreenRows - 1);
  return {std::max(cursor - count + 1, 0), count};
}

}  // namespace glyf
