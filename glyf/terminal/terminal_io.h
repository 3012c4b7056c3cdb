// Writing to the user's terminal and asking its size: what the painter, the
// raw terminal and the run's messages share.
#pragma once

#include <chrono>
#include <string_view>

namespace glyf {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What a terminal needs to be left as it was: plain colours, its own cursor
// shape, a visible cursor.
inline constexpr const char* kTerminalResetSequence = "\x1b[0m\x1b[0 q\x1b[?25h";

// A terminal that takes no output for this long is taken as gone: a
// terminal emulator that stopped reading must not hold glyf.
inline constexpr std::chrono::milliseconds kTerminalStallLimit{5000};

// Writes all of text; false when the terminal is gone, stalled, or an ending
// signal came first.
bool WriteAll(int fd, std::string_view text);

// The window size of the terminal on fd; 0x0 when fd is no terminal.
TerminalSize SizeOf(int fd);

}  // namespace glyf
