// Hexadecimal digits, both ways: the name message, the interface time-out and
// the run-time error report are written in hex, MIDI traces too, and
// interface addresses and hex runs are read from it. Freestanding.
#pragma once

#include <cstdint>

#include "base/text.h"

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

// The upper-case digits of a 16-bit value, at least min_digits of them (1-4)
// with leading zeros, more when the value needs them. False when the text
// was full.
template <std::uint16_t Capacity>
constexpr bool AppendHex(Text<Capacity>& text, std::uint16_t value, int min_digits) {
  bool leading = true;
  for (int shift = 12; shift >= 0; shift -= 4) {
    unsigned digit = (value >> shift) & 0xF;
    if (leading && digit == 0 && shift >= 4 * min_digits) continue;
    leading = false;
    if (!text.Append(HexDigit(digit))) return false;
  }
  return true;
}

}  // namespace base
