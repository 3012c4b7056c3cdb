// The name message: one system-exclusive message that types an object name
// into a Kurzweil K2000 as if its data entry controls were used.
#pragma once

#include <cstdint>

#include "app/name_message_format.h"
#include "base/text.h"
#include "midi/mpu401_uart.h"

namespace app {

inline constexpr std::uint16_t kMaxNameLength = 16;

// Space to right curly bracket: the characters a name message can carry once
// each; tilde has no code of its own. The name field accepts these and no
// others, and glyf --send refuses a name by the same rule.
constexpr bool IsNameCharacter(char c) {
  return c >= ' ' && c <= '}';
}

// A name the field could hold: at most kMaxNameLength name characters.
constexpr bool IsNameTheFieldTakes(base::TextView name) {
  if (name.length > kMaxNameLength) return false;
  for (std::uint16_t i = 0; i < name.length; ++i)
    if (!IsNameCharacter(name[i])) return false;
  return true;
}

using name_format::CharacterCode;

// Sends the whole message for a name of 0-16 characters from ASCII 32 to 125;
// false when the interface stopped answering.
bool SendNameMessage(const midi::PortSet& ports, base::TextView name);

}  // namespace app
