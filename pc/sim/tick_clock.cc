/*
 * Builds a BIOS tick count from the host's local time of day, the monotonic time passed since, and
 * the bus time.
 */
#include "pc/sim/tick_clock.h"

#include <ctime>

namespace pc::sim {

std::uint32_t TicksIn(std::chrono::duration<double> time) {
  // The cast drops the fraction: 3600 s gives 65543.3 and so 65543.
  return static_cast<std::uint32_t>(time.count() * 1193182.0 / 65536.0);
}

std::chrono::duration<double> SteadyTime() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

TickClock HostTickClock(MonotonicClock monotonic) {
  std::chrono::duration<double> start = monotonic();
  // Read once, so later changes to the host's wall clock do not move the count.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::chrono::duration<double> since_midnight(local.tm_hour * 3600.0 + local.tm_min * 60.0 +
                                               local.tm_sec);
  return [monotonic, start, since_midnight](BusTime bus_time) {
    return TicksIn(since_midnight + (monotonic() - start) + bus_time) % kTicksPerDay;
  };
}

}  // namespace pc::sim
