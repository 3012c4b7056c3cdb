#include "app/card_address.h"

#include "base/hex.h"

namespace app {

BaseAddress ReadAddress(base::TextView text) {
  std::uint16_t i = 0;
  bool negative = false;
  if (text.length > 0 && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Held at 10000h once past FFFFh, so a run of any length cannot overflow.
  constexpr std::uint32_t kTooLarge = 0x10000;
  std::uint32_t value = 0;
  for (; i < text.length && base::HexDigitValue(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint32_t>(base::HexDigitValue(text[i]));
    if (value > kTooLarge) value = kTooLarge;
  }
  if (value >= kTooLarge) return {0, false};
  // A minus sign counts in 16-bit two's complement: -330 is FCD0h.
  std::uint16_t address = static_cast<std::uint16_t>(negative ? 0u - value : value);
  return {address, address >= kLowestCardPort && address != kWrappingBase};
}

void SetPortSet(std::uint16_t base, midi::PortSet& ports) {
  ports.data = base;
  ports.command = static_cast<std::uint16_t>(base + 1u);
  ports.status = ports.command;
}

}  // namespace app
