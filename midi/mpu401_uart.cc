#include "midi/mpu401_uart.h"

#include "base/hex.h"
#include "pc/pc.h"

namespace midi {
namespace {

bool WaitReady(const PortSet& ports) {
  pc::PortRead(ports.data);  // the acknowledge or incoming MIDI: neither is wanted
  std::uint16_t last_tick = pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount);
  std::uint16_t tick_changes = 0;
  for (std::uint32_t polls = 0; polls < kTimeoutPolls; ++polls) {
    if ((pc::PortRead(ports.status) & kStatusOutputBusy) == 0) return true;
    // Counting changes rather than comparing values survives the wrap at midnight.
    std::uint16_t tick = pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount);
    if (tick != last_tick) {
      last_tick = tick;
      if (++tick_changes >= kTimeoutTickChanges) return false;
    }
  }
  return false;
}

// A character that is no hex digit counts as 0, so the pairs stay aligned.
std::uint16_t DigitOrZero(char c) {
  int value = base::HexDigitValue(c);
  return static_cast<std::uint16_t>(value < 0 ? 0 : value);
}

}  // namespace

bool MpuReset(const PortSet& ports) {
  pc::PortWrite(ports.command, kCommandReset);
  if (!WaitReady(ports)) return false;
  pc::PortWrite(ports.command, kCommandUartMode);
  return WaitReady(ports);
}

bool MpuSendByte(const PortSet& ports, std::uint16_t value) {
  pc::PortWrite(ports.data, static_cast<std::uint8_t>(value & 0xFF));
  return WaitReady(ports);
}

bool MpuSendHex(const PortSet& ports, base::TextView hex) {
  const std::uint16_t n = hex.length;
  // Counted in 32 bits: stepping past a lone digit at FFFEh would wrap a 16-bit
  // position back to 0 and send for ever.
  for (std::uint32_t i = 0; i < n; i += 2) {
    std::uint16_t value = DigitOrZero(hex[static_cast<std::uint16_t>(i)]);
    if (i + 1 < n)
      value = static_cast<std::uint16_t>(value * 16 +
                                         DigitOrZero(hex[static_cast<std::uint16_t>(i + 1)]));
    if (!MpuSendByte(ports, value)) return false;
  }
  return true;
}

}  // namespace midi
