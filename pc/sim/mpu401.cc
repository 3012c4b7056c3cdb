#include "pc/sim/mpu401.h"

#include "pc/sim/instruments.h"

namespace pc::sim {

void Mpu401::InstallOn(PortBus& bus, std::uint16_t base) {
  base_ = base;
  bus.Install(
      base, 2, [this](std::uint16_t port) { return Read(port); },
      [this](std::uint16_t port, std::uint8_t value) { Write(port, value); });
}

void Mpu401::InstallJumperless(PortBus& bus) {
  base_.reset();
  bus.Install(
      0, PortBus::kAllPorts,
      [this](std::uint16_t port) -> std::uint8_t { return base_ ? Read(port) : 0xFF; },
      [this](std::uint16_t port, std::uint8_t value) {
        if (instruments_.card_absent) return;
        // The reset goes to the command port, one above the data port.
        if (!base_ && value == kCommandReset && port > 0)
          base_ = static_cast<std::uint16_t>(port - 1);
        if (base_) Write(port, value);
      });
}

std::uint8_t Mpu401::Read(std::uint16_t port) {
  if (instruments_.card_absent) return 0xFF;              // the empty bus where the card would be
  if (port != *base_ && port != *base_ + 1) return 0xFF;  // a port the card does not decode
  addressed_ = true;
  return port == *base_ ? ReadData() : ReadStatus();
}

void Mpu401::Write(std::uint16_t port, std::uint8_t value) {
  if (instruments_.card_absent) return;
  if (port == *base_) {
    addressed_ = true;
    WriteData(value);
  } else if (port == *base_ + 1) {
    addressed_ = true;
    WriteCommand(value);
  }
}

void Mpu401::AfterWrite() {
  state_.busy_polls_left = instruments_.card_busy_polls;
}

std::uint8_t Mpu401::ReadData() {
  if (state_.input.empty()) return kAcknowledge;  // the last byte latched stays readable
  std::uint8_t value = state_.input.front();
  state_.input.pop_front();
  return value;
}

std::uint8_t Mpu401::ReadStatus() {
  // Bits 0-5 float high on the real card.
  std::uint8_t status = 0x3F;
  bool busy = instruments_.card_stuck_busy || state_.failed || state_.busy_polls_left > 0;
  if (state_.busy_polls_left > 0) --state_.busy_polls_left;
  if (busy) status |= kStatusOutputBusy;
  if (state_.input.empty()) status |= kStatusInputEmpty;
  return status;
}

void Mpu401::WriteData(std::uint8_t value) {
  AfterWrite();
  if (!state_.uart_mode || state_.failed) return;  // intelligent mode: no sequencer modelled
  if (sink_ && !sink_(value)) state_.failed = true;
}

void Mpu401::WriteCommand(std::uint8_t value) {
  if (value == kCommandReset) {
    // In UART mode a reset returns to intelligent mode without an acknowledge.
    bool was_uart = state_.uart_mode;
    bool failed = state_.failed;
    state_ = State{};
    state_.failed = failed;
    if (!was_uart) state_.input.push_back(kAcknowledge);
  } else if (!state_.uart_mode && value == kCommandUartMode) {
    state_.uart_mode = true;
    state_.input.push_back(kAcknowledge);
  } else {
    if (instruments_.on_unknown_card_command) instruments_.on_unknown_card_command(value);
    if (!state_.uart_mode) state_.input.push_back(kAcknowledge);
  }
  AfterWrite();
}

}  // namespace pc::sim
