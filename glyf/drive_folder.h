// The host folder that stands for drive C: (GLYF.CFG and GLYF.SYX live there).
// The folders glyf makes for it get mode 0700 whatever the umask, as the XDG
// rule asks of a configuration folder; a folder that exists is the user's and
// is left as it is.
#pragma once

#include <filesystem>
#include <string>

namespace glyf {

// Makes the folder and any missing folder above it; why it cannot be drive C:,
// or empty when it can.
std::string PrepareDrive(const std::filesystem::path& drive);

// Why a --send run cannot use the folder: it is not there or not a folder,
// or the program has no GLYF.CFG in it yet (the welcome screen needs a
// person); empty when it can.
std::string SendDriveProblem(const std::filesystem::path& drive);

}  // namespace glyf
