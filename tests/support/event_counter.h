// Counts the events a test asks "how often?" about: beeps, STI after CLI,
// discarded type-ahead, INT 2Fh calls, and the card's unknown commands.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/sim/machine.h"
#include "support/stand_in_host.h"

namespace glyf::testing {

class EventCounter {
 public:
  void Attach(pc::sim::Machine& machine, StandInHost& host);

  int beeps() const { return beeps_; }
  std::uint32_t interrupt_enables() const { return interrupt_enables_; }
  int input_flushes() const { return input_flushes_; }
  int multiplex_calls() const { return multiplex_calls_; }
  const std::vector<std::uint8_t>& unknown_mpu_commands() const { return unknown_mpu_commands_; }

 private:
  int beeps_ = 0;
  std::uint32_t interrupt_enables_ = 0;
  int input_flushes_ = 0;
  int multiplex_calls_ = 0;
  std::vector<std::uint8_t> unknown_mpu_commands_;
};

}  // namespace glyf::testing
