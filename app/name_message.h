// The name message: one system-exclusive message that types an object name
// into a Kurzweil K2000 as if its data entry controls were used.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "midi/mpu401_uart.h"

namespace app {

inline constexpr std::uint16_t kMaxNameLength = 16;

// Code of a name character (ASCII 32-125) in the message.
std::uint8_t CharacterCode(char c);

// Sends the whole message for a name of 0-16 characters from ASCII 32 to 125;
// false when the interface stopped answering.
bool SendNameMessage(const midi::PortSet& ports, base::TextView name);

}  // namespace app
