// The attribute byte of a foreground and background colour, as the console
// and framed windows take them: colours 16-31 are 0-15 blinking, and the
// background has only the eight dark colours (bit 7 is the blink bit).
#pragma once

#include <cstdint>

namespace screen {

inline constexpr std::int16_t kBlinkingColours = 16;
inline constexpr std::uint8_t kAttributeBlink = 0x80;

constexpr std::uint8_t ColourAttribute(std::int16_t foreground, std::int16_t background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) |
                                   ((foreground & kBlinkingColours) ? kAttributeBlink : 0));
}

}  // namespace screen
