/*
 * Sends text through the bounded writer, where any end but kWritten counts as failure, and reads
 * the window size by ioctl.
 */
#include "glyf/terminal/terminal_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "glyf/system/bounded_write.h"

namespace glyf {

bool WriteAll(int fd, std::string_view text) {
  return WriteBounded(fd, text, kTerminalStallLimit).end == WriteResult::End::kWritten;
}

TerminalSize SizeOf(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace glyf
