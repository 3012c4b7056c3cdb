// A virtual MPU-401 in the shape of the real card: a data port at the base
// address and a status/command port at base + 1. Only what a UART-mode sender
// meets is modelled: reset and UART-mode commands with their acknowledge, and
// data bytes in UART mode handed to a sink.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "pc/sim/port_bus.h"

namespace pc::sim {

struct Instruments;

class Mpu401 {
 public:
  // Status port bits: clear means "yes".
  static constexpr std::uint8_t kStatusOutputBusy = 0x40;  // DRR: cannot take a byte
  static constexpr std::uint8_t kStatusInputEmpty = 0x80;  // DSR: no byte waits to be read
  static constexpr std::uint8_t kCommandReset = 0xFF;
  static constexpr std::uint8_t kCommandUartMode = 0x3F;
  static constexpr std::uint8_t kAcknowledge = 0xFE;

  // The sink returns false when the byte could not be delivered; the card
  // then stops taking bytes for good, as a card whose MIDI OUT hangs does.
  using ByteSink = std::function<bool(std::uint8_t)>;

  explicit Mpu401(const Instruments& instruments) : instruments_(instruments) {}

  // Puts the card's two ports on the bus at base: a card pinned by jumpers.
  void InstallOn(PortBus& bus, std::uint16_t base);
  // A jumperless card: it listens on every port nothing else answers and
  // settles on the pair the program sends its first reset command to, so
  // whatever address the program was told, the card is there. Until then
  // every port reads as an empty bus. Install it before the other devices:
  // they take over their own ports.
  void InstallJumperless(PortBus& bus);

  // True once the program has reached the card at its ports.
  bool addressed() const { return addressed_; }

  std::uint8_t ReadData();
  std::uint8_t ReadStatus();
  void WriteData(std::uint8_t value);
  void WriteCommand(std::uint8_t value);

  void SetSink(ByteSink sink) { sink_ = std::move(sink); }

  bool uart_mode() const { return state_.uart_mode; }

 private:
  struct State {
    bool uart_mode = false;
    std::deque<std::uint8_t> input;  // bytes waiting on the data port
    std::uint32_t busy_polls_left = 0;
    bool failed = false;  // the sink refused a byte
  };
  void AfterWrite();

  std::uint8_t Read(std::uint16_t port);
  void Write(std::uint16_t port, std::uint8_t value);

  const Instruments& instruments_;
  State state_;
  std::optional<std::uint16_t> base_;  // none while a jumperless card has not settled
  bool addressed_ = false;
  ByteSink sink_;
};

}  // namespace pc::sim
