// Exit statuses of the program. A run-time error ends with the BASIC error
// number of its message (screen::RunTimeError: 5, 53, 61, 62, 70, 71, 75, 76).
#pragma once

#include <cstdint>

namespace app {

inline constexpr std::uint8_t kExitNormal = 0;            // Escape at a prompt
inline constexpr std::uint8_t kExitInterfaceTimeout = 2;  // the MIDI interface does not respond
inline constexpr std::uint8_t kExitNoProgramPath = 3;     // DOS before 3.0, or no usable path
inline constexpr std::uint8_t kExitNeeds386 = 4;          // the DOS build on an 8086 or 286

}  // namespace app
