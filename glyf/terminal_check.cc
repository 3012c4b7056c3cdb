#include "glyf/terminal_check.h"

#include <unistd.h>

#include <cstdlib>

#include "frontend/screen_view.h"
#include "glyf/glyf_error.h"
#include "pc/text_mode.h"

namespace glyf {

Result<> CheckTerminal(const GlyfIo& io, TerminalSize size) {
  if (!::isatty(io.in) || !::isatty(io.out))
    return Error{GlyfError::kNotATerminal,
                 "standard input and output must be a terminal: glyf shows the PC's screen there"};
  if (const char* term = std::getenv("TERM"); term != nullptr && std::string(term) == "dumb")
    return Error{GlyfError::kDumbTerminal,
                 "TERM is dumb: glyf needs a terminal that can place the cursor to show the PC's "
                 "screen"};
  if (size.rows < pc::kScreenRows || size.columns < pc::kScreenColumns)
    return Error{GlyfError::kTerminalTooSmall, "the terminal has " + std::to_string(size.columns) +
                                                   "x" + std::to_string(size.rows) +
                                                   " cells; glyf needs at least 80x25"};
  return {};
}

}  // namespace glyf
