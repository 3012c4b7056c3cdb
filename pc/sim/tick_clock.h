// The clock behind the BIOS tick count at 0040:006C: ticks since midnight at
// 18.2 Hz, asked whenever the program reads the count. It is handed the bus
// time the program's port accesses have cost so far, the time the simulated
// PC spends that the host does not; a clock of machine time adds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "pc/sim/port_bus.h"

namespace pc::sim {

using TickClock = std::function<std::uint32_t(BusTime bus_time)>;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// Whole ticks in a span of time: the PIT divides 1,193,182 Hz by 65,536.
std::uint32_t TicksIn(std::chrono::duration<double> time);

// A monotonic clock: the time since a moment of its own.
using MonotonicClock = std::chrono::duration<double> (*)();
// std::chrono::steady_clock as a MonotonicClock.
std::chrono::duration<double> SteadyTime();

// A monotonic clock of the host plus bus time, starting at the host's time of day.
TickClock HostTickClock(MonotonicClock monotonic = SteadyTime);

}  // namespace pc::sim
