/*
 * Copies the machine's settings from the options and gathers the bytes the machine sends into
 * messages for the outputs.
 */
#include "host/card_output.h"

namespace host {

pc::sim::MachineOptions MachineOptionsFor(const Options& options) {
  pc::sim::MachineOptions machine_options;
  machine_options.mpu_base = options.mpu_base;
  machine_options.drive_c = options.drive;
  return machine_options;
}

void CardOutput::Attach(pc::sim::Machine& machine) {
  // The sink holds this object's address, so it must outlive the machine's use of it.
  machine.SetMidiSink([this](std::uint8_t byte) { return Put(byte); });
}

bool CardOutput::Put(std::uint8_t byte) {
  assembler_.Put(byte, messages_);
  bool delivered = true;
  for (const auto& message : messages_) {
    Notify(RunEvent::kMessageSending);
    for (const auto& out : outputs_)
      if (delivered && !out->Send(message)) {
        delivered = false;
        failure_ = out->failure().text;
      }
    Notify(RunEvent::kMessageSent);
  }
  // Emptied so the next byte does not send them again.
  messages_.clear();
  return delivered;
}

}  // namespace host
