// A run of glyf: the program on a simulated PC whose screen and keyboard are
// the user's terminal and whose MPU-401 card sends to MIDI outputs. This file
// wires the pieces; each lives in its own: options, signals, the terminal
// (terminal/), the MIDI systems and outputs (midi/).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace glyf {

struct GlyfIo {
  int in = 0;
  int out = 1;
  int err = 2;
};

struct GlyfEnd {
  int status = 0;
  int signal_number = 0;  // the terminating signal that ended the run, or 0
};

// Runs glyf with its command line (without the program name). A terminating
// signal ends the run with the terminal restored and status 128+N.
GlyfEnd RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
                GlyfIo io);

}  // namespace glyf
