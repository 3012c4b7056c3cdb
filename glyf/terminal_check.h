// Whether glyf can paint the PC's screen on the terminal it was given:
// standard input and output a terminal, one that can place the cursor, of
// 80x24 cells at least.
#pragma once

#include <string>

#include "glyf/glyf_run.h"
#include "glyf/system/result.h"
#include "glyf/terminal/terminal_io.h"

namespace glyf {

// An error says why it cannot.
Result<> CheckTerminal(const GlyfIo& io, TerminalSize size);

}  // namespace glyf
