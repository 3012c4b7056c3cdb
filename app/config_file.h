// GLYF.CFG, the file beside the program that keeps the card's address on its
// first line: read, written, removed. A refused DOS call stops the program
// with its run-time error report.
#pragma once

#include <cstdint>

#include "app/program_path.h"
#include "base/text.h"

namespace app {

// Only the start of the first line can hold the address; the rest of a long
// line is never read.
inline constexpr std::uint16_t kFirstLineBytes = 128;
using FirstLine = base::Text<kFirstLineBytes>;

enum class Stored { kNone, kEmpty, kLine };

// The first line, up to CR, LF, 1Ah, the end of the file or kFirstLineBytes.
// Opened for reading only, so a read-only file serves as well.
Stored ReadConfiguration(ConfigPath& path, FirstLine& line);
// The address digits and CR LF. A present file is overwritten in place and
// cut to the new line; a new one that cannot be written whole is removed.
void WriteConfiguration(ConfigPath& path, base::TextView address, bool file_present);
void DeleteConfiguration(ConfigPath& path);

}  // namespace app
