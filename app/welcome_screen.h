// The first run's welcome screen: the banner, a window with the
// explanation, and the place of the address field.
#pragma once

#include <cstdint>

namespace app {

// The field opens one column right of this place, on the third text row.
inline constexpr std::int16_t kAddressPromptRow = 16;
inline constexpr std::int16_t kAddressPromptColumn = 56;

// Colours 15 on 1, the banner (it scrolls into rows 1-24 on a 25-row
// screen), the welcome window and its texts.
void DrawWelcomeScreen();

}  // namespace app
