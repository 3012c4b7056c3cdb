// Outputs into files: a .syx file of raw F0...F7 bytes (the sysex librarians'
// format) and a hex trace of one line per message. Both append.
#pragma once

#include <filesystem>

#include "glyf/midi/message_output.h"

namespace glyf {

// Whether a symbolic link at the path is followed: yes for a file the user
// named; no for the drive's GLYF.SYX, where a planted link would make glyf
// append to whatever file it points at.
enum class Links { kFollow, kRefuse };

// Appends raw F0...F7 bytes.
OpenedOutput OpenSyxFile(const std::filesystem::path& path, Links links = Links::kFollow);
// Appends one line of upper-case hex bytes per message.
OpenedOutput OpenHexTrace(const std::filesystem::path& path);
// The same lines on a descriptor glyf was given (--hex: standard output),
// which is left open and in its mode: a shell's terminal or pipe is shared.
// `name` says it in a failure.
OpenedOutput HexLinesOn(int fd, const std::string& name);

}  // namespace glyf
