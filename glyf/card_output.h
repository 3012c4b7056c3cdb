// The simulated PC as glyf's options build it, and its MPU-401's MIDI OUT
// going to glyf's outputs: the byte stream assembled into whole messages, each
// handed to every output in turn. A failed output fails the byte, which the
// program meets as the card's time-out. Every message the first output (where
// messages go) took is noted in the run's delivery log, with whether it
// reached anyone. A run on the terminal and a --send run share both, so a
// name goes out the same way from either.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/midi_assembler.h"
#include "glyf/glyf_run.h"
#include "glyf/midi/message_output.h"
#include "glyf/options.h"
#include "pc/sim/machine.h"

namespace glyf {

// The card where --mpu puts it, the drive folder as C:, and the monochrome
// adapter for --mono or NO_COLOR.
pc::sim::MachineOptions MachineOptionsFor(const Options& options);

class CardOutput {
 public:
  CardOutput(std::vector<std::unique_ptr<MessageOutput>>& outputs, frontend::DeliveryLog& log)
      : outputs_(outputs), log_(log) {}

  void Attach(pc::sim::Machine& machine);
  // Called when an output refuses a message, before it counts as failed; it
  // may throw to end the run instead.
  std::function<void()> on_send_failed;
  // What the first output that failed said; empty while all deliver.
  const std::string& failure() const { return failure_; }

 private:
  bool Put(std::uint8_t byte);

  std::vector<std::unique_ptr<MessageOutput>>& outputs_;
  frontend::DeliveryLog& log_;
  frontend::MidiAssembler assembler_;
  std::vector<frontend::MidiAssembler::Message> messages_;
  std::string failure_;
};

}  // namespace glyf
