// glyf: the Linux front end's entry point.
#include <signal.h>

#include <string>
#include <vector>

#include "app/glyf.h"
#include "glyf/glyf_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  glyf::GlyfEnd end = glyf::RunGlyf(arguments, [] { app::GlyfMain(); }, {});
  if (end.signal_number != 0) {
    // Ended as the signal would have ended it, once the terminal is restored.
    ::signal(end.signal_number, SIG_DFL);
    ::raise(end.signal_number);
  }
  return end.status;
}
