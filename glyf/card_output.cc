/*
 * Turns glyf's options into the simulated PC's settings and carries the PC's MIDI bytes to the
 * outputs. Attach gives the machine a sink that captures this object, which must therefore outlive
 * the sink's use. The assembler turns the bytes into messages, and the result of sending them goes
 * back to the machine.
 */
#include "glyf/card_output.h"

#include <cstdlib>

namespace glyf {

pc::sim::MachineOptions MachineOptionsFor(const Options& options) {
  pc::sim::MachineOptions machine_options;
  // NO_COLOR set to anything (the no-color convention) asks for what --mono
  // gives: a PC with the monochrome adapter, which its program knows.
  const char* no_color = std::getenv("NO_COLOR");
  bool mono = options.mono || (no_color != nullptr && *no_color != '\0');
  machine_options.adapter = mono ? pc::sim::Adapter::kMono : pc::sim::Adapter::kColour;
  machine_options.mpu_base = options.mpu_base;
  machine_options.mpu_pinned = options.mpu_pinned;
  machine_options.drive_c = options.drive;
  return machine_options;
}

void CardOutput::Attach(pc::sim::Machine& machine) {
  machine.SetMidiSink([this](std::uint8_t byte) { return Put(byte); });
}

bool CardOutput::Put(std::uint8_t byte) {
  assembler_.Put(byte, messages_);
  bool delivered = true;
  for (const auto& message : messages_) {
    // A refusal also skips the messages after it, as delivered stays false. If the second output
    // refuses, the first has already taken and logged the message.
    for (std::size_t i = 0; i < outputs_.size() && delivered; ++i) {
      MessageOutput& out = *outputs_[i];
      if (!out.Send(message)) {
        if (on_send_failed) on_send_failed();
        delivered = false;
        failure_ = out.failure().text;
      } else if (i == 0) {
        log_.Delivered(message, out.reach());
      }
    }
  }
  messages_.clear();
  return delivered;
}

}  // namespace glyf
