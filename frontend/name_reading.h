// The object name a name message carries, read back from its bytes, for the
// words that tell the user what was sent: the status line and the summary.
// The inverse of app/name_message's encoder, pure C++ so that every front end
// shows the same name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace frontend {

// The name, or nothing when the bytes are not a whole name message (to any
// SysEx ID: the device byte may be 0-127). The
// K2000 codes {, | and } as space, ! and " (app::CharacterCode): those come
// back as the latter.
std::optional<std::string> NameInMessage(std::span<const std::uint8_t> message);

}  // namespace frontend
