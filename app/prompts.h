// What the program's two fields, the name and the interface address, share.
#pragma once

#include <cstdint>

namespace app {

// Bright white on black: the field shows black on light grey.
inline constexpr std::int16_t kFieldColour = 15;
// The index of the last active exit key, F10: Escape, Enter, Ctrl+Enter, Tab,
// Shift+Tab, Up, Down, Page Up, Page Down, Ctrl+G, Ctrl+A and F1-F10 end a
// field.
inline constexpr std::int16_t kLastActiveExitKey = 20;

}  // namespace app
