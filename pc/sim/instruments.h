// What only a test sets on the simulated PC: the faults of a card or a disk
// that fails, the situations a program must cope with though glyf and the
// page never make them (standard output redirected, Windows running), and
// hooks that report what the program did to the recorders of tests/support.
// The machine owns one (Machine::instruments()) and its parts read it there;
// left as it is built, it changes nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/sim/port_bus.h"

namespace pc::sim {

struct Instruments {
  // ---- processor and bus ----
  // Called when the interrupt flag goes from clear to set (STI after CLI).
  std::function<void()> on_interrupts_enabled;
  // Called with every port access: after a read with its value, before a write.
  std::function<void(const PortAccess&)> on_port_access;
};

}  // namespace pc::sim
