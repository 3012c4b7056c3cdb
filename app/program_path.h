// Where the program file lies, and the configuration file beside it.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace app {

// DOS 3.0 was the first to put the program's path behind the environment.
inline constexpr std::uint8_t kFirstDosWithProgramPath = 3;
inline constexpr std::uint16_t kPathTextLength = 80;
// A character array, so that glyf and the tests can name it as a path too.
inline constexpr char kConfigFileName[] = "GLYF.CFG";
// The directory part of a path that fits the path text, and the file name.
using ConfigPath = base::Text<kPathTextLength + 8>;

// Writes the program file's full path, upper-cased, into the first positions
// of text and its length into length; the text's length never changes. When
// DOS cannot tell the path (before 3.0, an environment without one, a path
// longer than the text) length is 0 and the text is left alone.
void GetProgramPath(base::TextSpan text, std::uint16_t& length);

// The program path up to its last '\' or ':', then GLYF.CFG.
void FormConfigurationPath(base::TextView program_path, ConfigPath& path);

}  // namespace app
