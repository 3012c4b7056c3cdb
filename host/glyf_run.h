// glyf: the program on a simulated PC whose screen and keyboard are the
// user's terminal and whose MPU-401 card sends to a MIDI output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

struct FrontEndIo {
  int in = 0;
  int out = 1;
  int err = 2;
  // For benchmarks: told "keys" when keys have been read from the terminal,
  // "message" just before a message goes to the outputs and "sent" after.
  std::function<void(const char* event)> probe;
};

// Runs glyf with its command line (without the program name) and returns
// the exit status. A terminating signal ends the run with the terminal
// restored; stopped_by_signal then holds the signal's number.
int RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
            FrontEndIo io, int* stopped_by_signal = nullptr);

}  // namespace host
