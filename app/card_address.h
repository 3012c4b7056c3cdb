// The MIDI card's I/O base address as the user types it and GLYF.CFG keeps
// it: hex text read into a base, which must lie off the system board, and
// the card's ports at that base.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "midi/mpu401_uart.h"

namespace app {

// The address field and the file's line hold three digits.
inline constexpr std::uint16_t kAddressDigits = 3;
using AddressText = base::Text<kAddressDigits>;

// Ports below 100h belong to the system board (interrupt and DMA
// controllers, timer, keyboard): the reset byte FFh written there masks every
// interrupt or starts DMA, and the machine hangs. FFFFh puts the command port
// on port 0, the first DMA controller.
inline constexpr std::uint16_t kLowestCardPort = 0x100;
inline constexpr std::uint16_t kWrappingBase = 0xFFFF;

struct BaseAddress {
  std::uint16_t value;
  bool usable;  // false for system-board ports and values past FFFFh
};

// An optional sign, then the hex digits right at the start; nothing skipped.
BaseAddress ReadAddress(base::TextView text);
void SetPortSet(std::uint16_t base, midi::PortSet& ports);

}  // namespace app
