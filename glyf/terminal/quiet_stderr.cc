/*
 * Swaps a terminal's stderr for /dev/null behind a duplicate descriptor; failing to open or
 * duplicate leaves saved_ at -1, and Restore then does nothing.
 */
#include "glyf/terminal/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace glyf {

QuietStderr::QuietStderr(int err) : err_(err) {
  if (!::isatty(err)) return;
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  saved_ = ::fcntl(err, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) ::dup2(null, err);
  ::close(null);
}

void QuietStderr::Restore() {
  if (saved_ < 0) return;
  ::dup2(saved_, err_);
  ::close(saved_);
  saved_ = -1;
}

}  // namespace glyf
