#include "frontend/device_id.h"

#include "app/name_message_format.h"

namespace frontend {
namespace {

// Kurzweil's manufacturer byte and the K2000's product byte around the
// device byte: the K2500 and K2600 answer to the same product ID.
bool IsNameMessageOpening(const std::vector<std::uint8_t>& message) {
  using app::name_format::kDeviceIdByte;
  using app::name_format::kOpening;
  if (message.size() < sizeof kOpening) return false;
  for (std::size_t i = 0; i < sizeof kOpening; ++i)
    if (static_cast<int>(i) != kDeviceIdByte && message[i] != kOpening[i]) return false;
  return true;
}

}  // namespace

std::optional<std::uint8_t> ParseDeviceId(std::string_view text) {
  // Three digits reach past 127; leading zeros may make more.
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMostDeviceId) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t> AddressedTo(std::vector<std::uint8_t> message, std::uint8_t device_id) {
  if (IsNameMessageOpening(message))
    message[app::name_format::kDeviceIdByte] = static_cast<std::uint8_t>(device_id & 0x7F);
  return message;
}

std::string DeviceIdWords(std::uint8_t device_id) {
  return "SysEx ID " + std::to_string(device_id);
}

}  // namespace frontend
