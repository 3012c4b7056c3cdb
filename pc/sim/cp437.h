// Code page 437, the PC's character set, as Unicode: the glyphs the PC's
// character generator shows for every byte, control codes included (01h is a
// smiling face, 7Fh a house), and the byte a character typed on the host is
// on the PC. What both front ends paint and read keys with.
#pragma once

#include <cstdint>
#include <string>

namespace pc::sim {

extern const char32_t kCp437[256];

// The UTF-8 bytes a terminal needs to show the PC's glyph for ch; 00h and
// FFh show as a blank, as on the PC.
const std::string& Cp437Utf8(std::uint8_t ch);

// The PC byte for a Unicode code point; 0 when code page 437 has none.
std::uint8_t Cp437FromUnicode(char32_t code_point);

std::string Utf8(char32_t code_point);

}  // namespace pc::sim
