// A run of glyf from its command line: the options, then what they ask for
// (the help, the version, the list of ports, a --send run, or the program
// on the user's terminal), each in a file of its own.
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
