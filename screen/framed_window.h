// A bordered text window written straight into video memory, with an
// optional bracketed title, drop shadow and opening animation.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace screen {

// Border styles; every number above the last draws as the last.
inline constexpr std::int16_t kBorderBlank = 0;
inline constexpr std::int16_t kBorderSingle = 1;
inline constexpr std::int16_t kBorderDouble = 2;
inline constexpr std::int16_t kBorderDoubleSides = 3;  // double sides, single top and bottom
inline constexpr std::int16_t kBorderDoubleEnds = 4;   // single sides, double top and bottom

inline constexpr std::int16_t kWindowGrow = 1;    // options bit 0
inline constexpr std::int16_t kWindowShadow = 2;  // any options value above 1

// Reads of the CRT status register after which one retrace wait gives up. A
// frame lasts at most 20 ms (50 Hz) and one status read takes about a
// microsecond on the ISA bus, hardly less than a tenth of one on any later
// bus, so a million reads outlast a frame many times over. The BIOS tick
// count cannot time the wait: its interrupt is masked meanwhile.
inline constexpr std::uint32_t kRetraceWaitReads = 1000000;

// Coordinates give the interior, 1-based and inclusive; the border lies
// outside it. Only the low byte of each number counts. A window reaching past
// the screen is cut at its edges; one with left past right or top past bottom,
// or a colour page past the adapter's eight, draws nothing. On the colour
// adapter every cell waits for a retrace with interrupts masked; once a wait
// runs out the register is taken to be dead and the rest of the call stores
// without waiting.
void DrawFramedWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                      base::TextView title, std::int16_t style, std::int16_t options,
                      std::int16_t foreground, std::int16_t background, std::int16_t page);

}  // namespace screen
