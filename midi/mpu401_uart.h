// The MPU-401 UART-mode sender: every write to the card is followed by one
// read of the data port and a wait until the card can take the next byte.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace midi {

// The card's three ports; status and command share the port above the data
// port (read side and write side).
struct PortSet {
  std::uint16_t command = 0;
  std::uint16_t status = 0;
  std::uint16_t data = 0;
};

inline constexpr std::uint8_t kStatusOutputBusy = 0x40;  // set while the card cannot take a byte
inline constexpr std::uint8_t kCommandReset = 0xFF;
inline constexpr std::uint8_t kCommandUartMode = 0x3F;

// The handshake gives up after about a second: 19 changes of the BIOS tick
// word (18.2 Hz) span at least 18 whole ticks. Polls are capped too, for a
// timer that stands still: an ISA port read takes about a microsecond, so
// the cap also lands near a second on a real machine (and within ten seconds
// on a slow emulated 386).
inline constexpr std::uint16_t kTimeoutTickChanges = 19;
inline constexpr std::uint32_t kTimeoutPolls = 1'000'000;

// Each returns false when the card did not become ready in time; the bytes
// after a time-out are not sent.
bool MpuReset(const PortSet& ports);
bool MpuSendByte(const PortSet& ports, std::uint16_t value);
// Pairs of hex digits, one byte each; a lone last digit is a byte of its own.
// A character that is no hex digit counts as the digit 0.
bool MpuSendHex(const PortSet& ports, base::TextView hex);

}  // namespace midi
