/*
 * Writes the report lines and picks the exit status: a fault outranks a signal, and a signal
 * outranks the program's own status.
 */
#include "glyf/run_end.h"

#include "glyf/exit_status.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/terminal_io.h"

namespace glyf {

void SayEndOfRun(int fd, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteAll(fd, SafeLines("glyf: " + line + "\n"));
}

GlyfEnd EndOf(const frontend::RunEnd& end) {
  if (!end.fault.empty()) return {kExitSetUpError, 0};
  // SIGTERM, 15, gives 143.
  if (end.stop_signal != 0) return {kExitSignalBase + end.stop_signal, end.stop_signal};
  return {end.status, 0};
}

}  // namespace glyf
