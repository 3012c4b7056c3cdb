/*
 * Sets callbacks on a machine and its host that add to a count, or to a list for unknown card
 * commands, as events happen.
 */
#include "support/event_counter.h"

namespace glyf::testing {

// The callbacks hold this, so the counter must stay in place while they can run.
void EventCounter::Attach(pc::sim::Machine& machine, StandInHost& host) {
  host.on_beep = [this] { ++beeps_; };
  machine.instruments().on_interrupts_enabled = [this] { ++interrupt_enables_; };
  machine.instruments().on_input_flush = [this] { ++input_flushes_; };
  machine.instruments().on_multiplex = [this](std::uint16_t) { ++multiplex_calls_; };
  machine.instruments().on_unknown_card_command = [this](std::uint8_t command) {
    unknown_mpu_commands_.push_back(command);
  };
}

}  // namespace glyf::testing
