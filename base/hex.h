// Hexadecimal digits, both ways: the name message and MIDI traces are written
// in hex, and interface addresses are read from it. Freestanding.
#pragma once

#include <cstdint>

namespace base {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// The upper-case digit of the low four bits of value.
constexpr char HexDigit(unsigned value) {
  return kHexDigits[value & 0xF];
}

// The value of a hex digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace base
