// A BIOS tick clock for tests: it stands still unless advanced, or moves one
// tick every reads_per_tick reads of the tick count when that is set. It
// takes no bus time, so a test decides alone when ticks pass.
#pragma once

#include <cstdint>

#include "pc/sim/machine.h"

namespace glyf::testing {

struct TestClock {
  std::uint32_t ticks = 0;
  std::uint32_t reads_per_tick = 0;
  std::uint32_t reads = 0;

  // Becomes the machine's clock; the clock must outlive the machine's run.
  void Attach(pc::sim::Machine& machine);
};

}  // namespace glyf::testing
