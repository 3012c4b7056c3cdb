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

// Stands in for a disk that fails; asked by every file call when set.
class DiskFaults {
 public:
  // A DOS error code that fails this call (by DOS function) instead; 0: none.
  virtual std::uint16_t FailCall(std::uint8_t function) = 0;
  // How many of count bytes the disk still takes; a write falls short there.
  virtual std::uint16_t Fits(std::uint16_t count) = 0;
  virtual void Wrote(std::uint16_t bytes) = 0;

 protected:
  ~DiskFaults() = default;
};

struct Instruments {
  // ---- the MPU-401 ----
  // No card in the machine: its ports read as an empty bus and writes go
  // nowhere, wherever it is pinned or would settle.
  bool card_absent = false;
  // After each write the card's status reads busy for this many polls.
  std::uint32_t card_busy_polls = 0;
  // The status reads busy for good, as on a card that has hung.
  bool card_stuck_busy = false;
  // Called with a command the card does not model: in intelligent mode it is
  // acknowledged all the same, in UART mode ignored, as the card does.
  std::function<void(std::uint8_t command)> on_unknown_card_command;

  // ---- the disk ----
  DiskFaults* disk = nullptr;

  // ---- DOS ----
  bool stdout_is_console = true;
  // With stdout_is_console false: standard output is the NUL device, not a file.
  bool stdout_is_nul = false;
  std::uint16_t multiplex_answer = 0x1600;  // AX that INT 2Fh AX=1600h returns
  // Called with every character written to standard output (console or redirected).
  std::function<void(std::uint8_t)> on_stdout;
  // Called with AX of every INT 2Fh call.
  std::function<void(std::uint16_t ax)> on_multiplex;
  // Called when the program discards the type-ahead.
  std::function<void()> on_input_flush;

  // ---- processor, bus and BIOS video ----
  // Called when the interrupt flag goes from clear to set (STI after CLI).
  std::function<void()> on_interrupts_enabled;
  // Called with every port access: after a read with its value, before a write.
  std::function<void(const PortAccess&)> on_port_access;
  // Called before every teletype output with its character, e.g. to look at
  // the cursor while a program draws.
  std::function<void(std::uint8_t)> on_teletype;
};

}  // namespace pc::sim
