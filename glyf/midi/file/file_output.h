// Outputs into files: a .syx file of raw F0...F7 bytes (the sysex librarians'
// format) and a hex trace of one line per message. Both append, and a file
// holds whole messages only: one that fails part-way (a full disk) is cut
// off again.
#pragma once

#include <filesystem>

#include "glyf/midi/message_output.h"

namespace glyf {

// Whether a link at the path is followed: yes for a file the user named; no
// for the drive's GLYF.SYX, where a planted symbolic or hard link would make
// glyf append to whatever file it stands for.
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
