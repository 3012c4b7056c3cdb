// Outputs into files: a .syx file of raw F0...F7 bytes (the sysex librarians'
// format) and a hex trace of one line per message. Both append.
#pragma once

#include <filesystem>

#include "host/midi/message_output.h"

namespace host {

// Appends raw F0...F7 bytes.
OpenedOutput OpenSyxFile(const std::filesystem::path& path);
// Appends one line of upper-case hex bytes per message.
OpenedOutput OpenHexTrace(const std::filesystem::path& path);

}  // namespace host
