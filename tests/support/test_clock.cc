/*
 * Gives the machine its tick count from this struct, counting the reads.
 */
#include "support/test_clock.h"

namespace glyf::testing {

void TestClock::Attach(pc::sim::Machine& machine) {
  machine.SetClock([this](pc::sim::BusTime) {
    ++reads;
    // With reads_per_tick at 3, reads 3 and 6 already return the new tick.
    if (reads_per_tick != 0 && reads % reads_per_tick == 0) ++ticks;
    return ticks % pc::sim::kTicksPerDay;
  });
}

}  // namespace glyf::testing
