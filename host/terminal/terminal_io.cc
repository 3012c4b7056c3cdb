/*
 * Writes text in full across short writes, and asks the kernel for a terminal's window size.
 */
#include "host/terminal/terminal_io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN) {
        // Waits up to 100 ms for room instead of spinning; the write is retried either way.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
      continue;
    }
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TerminalSize SizeOf(int fd) {
  winsize ws{};
  // A descriptor that is no terminal yields a value-initialised size.
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

}  // namespace host
