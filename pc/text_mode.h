// The text mode the program runs in: 80 columns by 25 rows, both in colour
// (mode 3) and on the monochrome adapter (mode 7). The one statement of the
// screen's size for the simulated PC, for glyf's and the page's painting of
// it, and for the tests that read the screen back. Freestanding.
#pragma once

namespace pc {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

}  // namespace pc
