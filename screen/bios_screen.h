// The text screen as the BIOS data area describes it, read afresh on every
// call so that a mode change between calls is honoured.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace screen {

// Only the low byte of the columns word counts.
inline std::uint8_t ScreenColumns() {
  return static_cast<std::uint8_t>(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaScreenColumns));
}

// BIOSes before the EGA leave the rows byte 0: they only know 25 rows.
inline std::int16_t ScreenRows() {
  std::uint8_t last = pc::PeekByte(pc::kBiosDataSegment, pc::kBdaScreenRowsMinusOne);
  return static_cast<std::int16_t>(last == 0 ? 25 : last + 1);
}

// Initial video mode 80x25 monochrome in the equipment word.
inline bool MonochromeAdapter() {
  return (pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment) & pc::kEquipmentVideoMask) ==
         pc::kEquipmentVideoMono;
}

}  // namespace screen
