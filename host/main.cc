// glyf: the Linux front end's entry point.
#include <signal.h>

#include <string>
#include <vector>

#include "app/glyf.h"
#include "host/glyf_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int stopped_by_signal = 0;
  int status = host::RunGlyf(
      arguments, [] { app::GlyfMain(); }, {}, &stopped_by_signal);
  if (stopped_by_signal != 0) {
    // Ended as the signal would have ended it, once the terminal is restored.
    ::signal(stopped_by_signal, SIG_DFL);
    ::raise(stopped_by_signal);
  }
  return status;
}
