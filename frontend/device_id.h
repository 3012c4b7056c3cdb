// The SysEx ID of the unit a name message is for. A Kurzweil K2000, K2500
// or K2600 takes a system-exclusive message whose device byte equals the
// SysEx ID set on the unit (0-127); the program always sends 00h, so
// a second unit on the same MIDI line, set to another ID, needs the byte
// changed on the way out: glyf and the page do it in the card's MIDI
// output, and the DOS program stays as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

inline constexpr int kMostDeviceId = 127;  // a MIDI data byte

// Decimal digits for 0-127, as the synthesizer shows its SysEx ID (glyf's
// --device-id, GLYF_DEVICE_ID, the page's setting); nothing for anything
// else.
std::optional<std::uint8_t> ParseDeviceId(std::string_view text);

// The message with device_id in the device byte when it is a name message
// (F0 07 00 78 becomes F0 07 N 78, the rest as it was); any other message
// as it is.
std::vector<std::uint8_t> AddressedTo(std::vector<std::uint8_t> message, std::uint8_t device_id);

// How the status line and the summary name a device ID: "SysEx ID 16".
std::string DeviceIdWords(std::uint8_t device_id);

}  // namespace frontend
