/*
 * Tests the two descriptors, then TERM, then the size, and returns the first failure, so the size
 * is judged only once both are known to be terminals.
 */
#include "glyf/terminal_check.h"

#include <unistd.h>

#include <cstdlib>

#include "frontend/screen_view.h"
#include "glyf/glyf_error.h"
#include "glyf/terminal/shown_rows.h"
#include "pc/text_mode.h"

namespace glyf {

Result<> CheckTerminal(const GlyfIo& io, TerminalSize size) {
  if (!::isatty(io.in) || !::isatty(io.out))
    return Error{GlyfError::kNotATerminal,
                 "standard input and output must be a terminal: glyf shows the PC's screen there"};
  // An unset TERM passes; only the exact value is refused.
  if (const char* term = std::getenv("TERM"); term != nullptr && std::string(term) == "dumb")
    return Error{GlyfError::kDumbTerminal,
                 "TERM is dumb: glyf needs a terminal that can place the cursor to show the PC's "
                 "screen"};
  // 80x24 passes; 80x23, 79x24 and the 0x0 of an unread size do not.
  if (size.rows < kLeastTerminalRows || size.columns < pc::kScreenColumns)
    return Error{GlyfError::kTerminalTooSmall,
                 "the terminal has " + std::to_string(size.columns) + "x" +
                     std::to_string(size.rows) + " cells; glyf needs at least " +
                     std::to_string(pc::kScreenColumns) + "x" + std::to_string(kLeastTerminalRows)};
  return {};
}

}  // namespace glyf
