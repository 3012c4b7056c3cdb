// The host folder that stands for drive C: (GLYF.CFG and GLYF.SYX live there).
// The folders glyf makes for it get mode 0700 whatever the umask, as the XDG
// rule asks of a configuration folder; a folder that exists is the user's and
// is left as it is.
#pragma once

#include <filesystem>

#include "glyf/system/result.h"

namespace glyf {

// The file glyf keeps messages in, in the drive, when no MIDI system runs;
// beside the program's own app::kConfigFileName.
inline constexpr char kSyxFileName[] = "GLYF.SYX";

// Makes the folder and any missing folder above it; an error says why it
// cannot be drive C:.
Result<> PrepareDrive(const std::filesystem::path& drive);

// Whether the folder is the user's own and no one else may write to it, as
// ssh asks of its folder: a planted GLYF.CFG would set the address the
// program writes to, and a planted link the file glyf writes messages to.
// Asked of the default folder only; a folder the user names is theirs to
// choose.
Result<> CheckDrivePrivate(const std::filesystem::path& drive);

// Whether a --send run can use the folder: not when it is not there or not
// a folder (whether the program takes its GLYF.CFG is glyf/config_check.h's).
Result<> CheckSendDrive(const std::filesystem::path& drive);

}  // namespace glyf
