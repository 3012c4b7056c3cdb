// The CRT status register of a text adapter, at the CRTC's base port + 6:
// display enable off (bit 0) and vertical retrace (bit 3) come and go, so
// successive reads alternate between 00h and 09h. A colour adapter has it at
// 3DAh, a monochrome one at 3BAh; it answers at the one the BIOS data area's
// CRTC port names, and the other reads as an empty bus.
#pragma once

#include <cstdint>

#include "pc/sim/memory.h"
#include "pc/sim/port_bus.h"

namespace pc::sim {

class CrtStatus {
 public:
  static constexpr std::uint16_t kMonoPort = 0x3BA;
  static constexpr std::uint16_t kColourPort = 0x3DA;
  static constexpr std::uint8_t kRetrace = 0x09;  // display enable off and vertical retrace

  explicit CrtStatus(Memory& memory) : memory_(memory) {}
  void InstallOn(PortBus& bus);

 private:
  static constexpr std::uint16_t kStatusFromCrtc = 6;

  std::uint8_t Read(std::uint16_t port);

  struct State {
    std::uint32_t reads = 0;
  };
  Memory& memory_;
  State state_;
};

}  // namespace pc::sim
