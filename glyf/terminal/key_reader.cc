/*
 * Turns a terminal descriptor into decoded events with poll and read. Bytes collect in pending_,
 * which outlives a call, so a key split between two reads or two calls is still decoded whole.
 * DecodeInput runs after each read with its pause flag false, and with true once poll times out on
 * leftover bytes.
 */
#include "glyf/terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace glyf {

// Digits are summed by hand, so a sign, space or unit rejects the whole value: "25" gives 2 * 10 +
// 5 = 25 ms, "25ms" the default. "0" is accepted.
std::chrono::milliseconds EscapeWaitFrom(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kEscapeWait;
  long long ms = 0;
  for (const char* p = escdelay; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kEscapeWait;
    ms = ms * 10 + (*p - '0');
    // Checked at each digit, so ms cannot overflow however long the string is.
    if (ms > kLongestEscapeWait.count()) return kEscapeWait;
  }
  return std::chrono::milliseconds(ms);
}

// Events are appended and never cleared here; the empty() tests below count on the caller passing
// an empty vector.
KeyReader::Status KeyReader::Read(std::vector<InputEvent>& events,
                                  std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // An unfinished sequence waits for its rest only as long as the Escape wait.
    bool unfinished = !pending_.empty();
    int wait_ms = -1;
    if (timeout.count() >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
    // With 5000 ms left and a 100 ms Escape wait, poll gets 100.
    if (unfinished && (wait_ms < 0 || wait_ms > escape_wait_.count()))
      wait_ms = static_cast<int>(escape_wait_.count());
    // A negative descriptor is left out by poll.
    pollfd fds[3] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {other_wake_fd_, POLLIN, 0}};
    int n = ::poll(fds, 3, wait_ms);
    if (n < 0) {
      if (errno == EINTR) return Status::kWoken;
      return Status::kClosed;
    }
    if (n == 0) {
      if (unfinished) {
        DecodeResult r = DecodeInput(pending_, options_, true);
        pending_.erase(0, r.consumed);
        events.insert(events.end(), r.events.begin(), r.events.end());
        if (!events.empty()) return Status::kEvents;
      }
      // The Escape wait may have ended poll early, so the deadline itself decides.
      if (timeout.count() >= 0 && Clock::now() >= deadline) return Status::kTimedOut;
      continue;
    }
    // Wakes go before input; unread bytes stay in the descriptor for the next call.
    if ((fds[1].revents | fds[2].revents) & POLLIN) return Status::kWoken;
    // A descriptor that is no longer open never becomes readable: polling it
    // again would spin.
    if ((fds[0].revents | fds[1].revents | fds[2].revents) & POLLNVAL) return Status::kClosed;
    // A hangup is read too: remaining bytes come first, then read's 0 means closed.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return Status::kClosed;
      pending_.append(buffer, static_cast<std::size_t>(got));
      DecodeResult r = DecodeInput(pending_, options_, false);
      pending_.erase(0, r.consumed);
      events.insert(events.end(), r.events.begin(), r.events.end());
      if (!events.empty()) return Status::kEvents;
    }
  }
}

}  // namespace glyf
