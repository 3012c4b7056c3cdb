// A machine's screen as text, for expected screens in tests: characters one
// line per row with '\n' after each (code page 437 bytes as they are), or
// attributes as two hex digits per cell; and filling it with text, for "what
// was there before".
#pragma once

#include <cstdint>
#include <string>

#include "pc/sim/machine.h"

namespace glyf::testing {

std::string ScreenText(pc::sim::Machine& machine, int page = 0);
std::string ScreenAttributes(pc::sim::Machine& machine, int page = 0);
std::string RowText(pc::sim::Machine& machine, int row, int page = 0);
std::string RowAttributes(pc::sim::Machine& machine, int row, int page = 0);
void FillScreen(pc::sim::Machine& machine, const std::string& lines, std::uint8_t attribute = 0x07);

}  // namespace glyf::testing
