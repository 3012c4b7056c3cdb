#include "glyf/system/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "glyf/system/signals.h"

namespace glyf {
namespace {

using Clock = std::chrono::steady_clock;

// Once the wake descriptor was seen readable for a signal that does not end
// the run (a resize), it stays readable for the key wait; the write then
// looks at the ending-signal flag this often instead.
constexpr std::chrono::milliseconds kSignalLookInterval{100};

WriteResult Failed(int error, std::size_t written) {
  return {WriteResult::End::kFailed, std::error_code(error, std::generic_category()), written};
}

}  // namespace

WriteResult WriteBounded(int fd, std::string_view bytes, std::chrono::milliseconds stall_limit) {
  std::size_t done = 0;
  auto stall_deadline = Clock::now() + stall_limit;
  std::optional<Clock::time_point> stop_deadline;
  bool watch_wake = SignalWakeFd() >= 0;
  // A non-blocking descriptor is written at once (a pipe can take bytes
  // into its last buffer while poll does not yet report room); a blocking
  // one only once poll says it takes bytes.
  int flags = ::fcntl(fd, F_GETFL);
  bool room = flags >= 0 && (flags & O_NONBLOCK) != 0;
  while (done < bytes.size()) {
    if (room) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        stall_deadline = Clock::now() + stall_limit;
        continue;
      }
      // A write of nothing into a regular file means it is full.
      if (n == 0) return Failed(ENOSPC, done);
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return Failed(errno, done);
    }
    auto now = Clock::now();
    if (!stop_deadline && PendingStopSignal() != 0) stop_deadline = now + kWriteAfterStopLimit;
    if (stop_deadline && now >= *stop_deadline) return {WriteResult::End::kStopped, {}, done};
    if (now >= stall_deadline) return {WriteResult::End::kStalled, {}, done};
    auto until = stop_deadline ? std::min(*stop_deadline, stall_deadline) : stall_deadline;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    if (!watch_wake || stop_deadline) left = std::min(left, kSignalLookInterval);
    pollfd fds[2] = {{fd, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
    int ready = ::poll(fds, watch_wake ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return Failed(errno, done);
    if (fds[0].revents & POLLNVAL) return Failed(EBADF, done);
    // A reader gone (POLLERR, POLLHUP) shows in the write's own error.
    room = (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
    if (watch_wake && (fds[1].revents & (POLLIN | POLLNVAL))) watch_wake = false;
  }
  return {WriteResult::End::kWritten, {}, done};
}

}  // namespace glyf
