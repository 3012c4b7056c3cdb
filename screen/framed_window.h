// A bordered text window written straight into video memory, with an
// optional bracketed title, drop shadow and opening animation.
#pragma once

#include <cstdint>

#include "pc/text.h"

namespace screen {

inline constexpr std::int16_t kWindowGrow = 1;    // options bit 0
inline constexpr std::int16_t kWindowShadow = 2;  // any options value above 1

// Coordinates give the interior, 1-based and inclusive; the border lies
// outside it. Only the low byte of each number counts.
void DrawFramedWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                      std::int16_t bottom, pc::TextView title, std::int16_t style,
                      std::int16_t options, std::int16_t foreground, std::int16_t background,
                      std::int16_t page);

}  // namespace screen
