// Which of the PC's 25 rows a terminal shows. Most terminals open at 80x24,
// one row short of the PC's screen: such a terminal shows the 24 rows that
// hold the PC's cursor, rows 1-24 while it is on one of them and rows 2-25
// when it is on row 25 (a run-time error report ends there), so what the
// user must see or answer is never the hidden row.
#pragma once

#include "pc/text_mode.h"

namespace glyf {

// The fewest rows on which glyf shows the PC's screen.
inline constexpr int kLeastTerminalRows = pc::kScreenRows - 1;

struct ShownRows {
  int first = 0;  // the PC's row (0-based) on the terminal's first row
  int count = 0;  // how many of its rows follow from there
};

// The rows a terminal of terminal_rows shows while the PC's cursor is on
// cursor_row (0-based): as many as fit, the highest that hold the cursor.
ShownRows RowsShown(int terminal_rows, int cursor_row);

}  // namespace glyf
