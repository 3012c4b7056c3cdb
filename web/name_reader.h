// The object name a name message carries, read back from its bytes for the
// page's status line: what the synthesizer is told, not what a key did.
// The page's own until glyf's status model (host/status) serves both front
// ends; web/main.cc's MIDI sink is its one caller.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace web {

// The name in a whole name message (app/name_message.cc writes them); none
// for any other message. The message gives ' ' and '{', '!' and '|', '"'
// and '}' one code each: the first of each pair is read.
std::optional<std::string> NameInMessage(std::span<const std::uint8_t> message);

}  // namespace web
