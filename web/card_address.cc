#include "web/card_address.h"

namespace web {
namespace {

// As app/interface_address.cc reads GLYF.CFG: its first 128 bytes up to CR,
// LF or Ctrl+Z; an optional sign, then hex digits from the start; below 100h
// (system board ports) and FFFFh (which wraps the command port to 0) are
// refused, and a minus counts in 16-bit two's complement.
constexpr std::size_t kFirstLineBytes = 128;
constexpr std::uint32_t kTooLarge = 0x10000;
constexpr std::uint16_t kLowestCardPort = 0x100;
constexpr std::uint16_t kWrappingBase = 0xFFFF;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::uint16_t CardAddressFor(std::string_view bytes) {
  std::string_view line = bytes.substr(0, kFirstLineBytes);
  line = line.substr(0, line.find_first_of(std::string_view("\r\n\x1A", 3)));
  std::size_t i = 0;
  bool negative = false;
  if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
    negative = line[0] == '-';
    i = 1;
  }
  std::uint32_t value = 0;
  for (; i < line.size() && HexValue(line[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint32_t>(HexValue(line[i]));
    if (value > kTooLarge) value = kTooLarge;
  }
  if (value >= kTooLarge) return kFactoryCardAddress;
  auto base = static_cast<std::uint16_t>(negative ? 0u - value : value);
  if (base < kLowestCardPort || base == kWrappingBase) return kFactoryCardAddress;
  return base;
}

}  // namespace web
