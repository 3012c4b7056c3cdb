// The name window's place on the screen: where the program draws it and
// opens its field, and where a front end that types a list of names finds
// that field open.
#pragma once

#include <cstdint>

#include "app/name_message.h"

namespace app {

// The window's interior is rows 6-8, columns 8-27 (1-based, as on the
// screen); the field is on its middle row with two blank columns on either
// side: the prompt's place is column 9, the field opens one column right of
// it and is a name wide.
inline constexpr std::int16_t kNameWindowLeft = 8;
inline constexpr std::int16_t kNameWindowTop = 6;
inline constexpr std::int16_t kNameWindowRight = 27;
inline constexpr std::int16_t kNameWindowBottom = 8;
inline constexpr std::int16_t kNameRow = 7;
inline constexpr std::int16_t kNamePromptColumn = 9;
inline constexpr std::int16_t kNameFieldColumn = kNamePromptColumn + 1;
inline constexpr std::int16_t kNameFieldWidth = kMaxNameLength;

}  // namespace app
