#include "pc/sim/tick_clock.h"

#include <ctime>

namespace pc::sim {

std::uint32_t TicksIn(std::chrono::duration<double> time) {
  return static_cast<std::uint32_t>(time.count() * 1193182.0 / 65536.0);
}

std::chrono::duration<double> HostTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::duration<double>(local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec);
}

TickClock HostTickClock() {
  using namespace std::chrono;
  auto start = steady_clock::now();
  duration<double> since_midnight = HostTimeOfDay();
  return [start, since_midnight](BusTime bus_time) {
    return TicksIn(since_midnight + (steady_clock::now() - start) + bus_time) % kTicksPerDay;
  };
}

}  // namespace pc::sim
