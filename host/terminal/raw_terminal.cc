/*
 * Puts the terminal into raw mode, restores it, and reads keys from it. Enter saves the old modes
 * and copies what a signal handler needs into globals; Leave and LeaveFromSignal both restore from
 * such copies, and Reenter sets raw mode again after the latter. KeyReader waits on the input and
 * an optional wake descriptor, collects bytes in pending_ and passes them to DecodeInput, so a key
 * sequence may arrive in several reads.
 */
#include "host/terminal/raw_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr const char* kModifyOtherKeysOn = "\x1b[>4;1m";
constexpr const char* kModifyOtherKeysOff = "\x1b[>4;0m";

// What a fatal signal's handler needs, set while raw mode is on.
volatile sig_atomic_t g_raw = 0;
// Copies of RawTerminal's members, since a signal handler is given no object. There is one set, so
// only one terminal can be raw at a time.
int g_out = -1;
int g_in = -1;
termios g_saved{};
// Built ahead in a plain array so that the handler need not allocate memory.
char g_leave_text[64];
std::size_t g_leave_length = 0;

}  // namespace

// Goes on after partial writes and interruptions. On a full non-blocking descriptor it waits up to
// 100 ms for room and tries again, without a limit on the tries.
bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN) {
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
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

bool RawTerminal::Enter(std::string& error) {
  if (::tcgetattr(in_, &saved_) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  // Any other erase character leaves erase_ as it was, as the decoder tells only 08h and 7Fh
  // apart.
  if (saved_.c_cc[VERASE] == 0x08 || saved_.c_cc[VERASE] == 0x7F) erase_ = saved_.c_cc[VERASE];
  termios raw = saved_;
  // Without these flags Enter arrives as CR, Ctrl+S and Ctrl+Q are no longer flow control, and
  // Ctrl+C comes in as a byte instead of raising SIGINT.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  std::string leave = std::string(kTerminalResetSequence) + kModifyOtherKeysOff;
  // The array holds 64 bytes and the modifyOtherKeys part takes 7, so the reset sequence may have
  // at most 57.
  std::memcpy(g_leave_text, leave.data(), leave.size());
  g_leave_length = leave.size();
  g_saved = saved_;
  g_in = in_;
  g_out = out_;
  if (::tcsetattr(in_, TCSANOW, &raw) != 0) {
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    return false;
  }
  raw_ = true;
  // Set after the globals are filled, so the handler never works from half-written ones.
  g_raw = 1;
  WriteAll(out_, kModifyOtherKeysOn);
  return true;
}

// Starts from the modes the terminal has now and leaves saved_ alone, so Leave still restores
// those from before Enter. It works after LeaveFromSignal, which does not clear raw_, but does
// nothing after Leave.
void RawTerminal::Reenter() {
  if (!raw_) return;
  termios raw{};
  if (::tcgetattr(in_, &raw) != 0) return;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(in_, TCSANOW, &raw);
  WriteAll(out_, kModifyOtherKeysOn);
  g_raw = 1;
}

void RawTerminal::Leave() {
  if (!raw_) return;
  raw_ = false;
  g_raw = 0;
  WriteAll(out_, std::string_view(g_leave_text, g_leave_length));
  ::tcsetattr(in_, TCSANOW, &saved_);
}

// Uses only write and tcsetattr, which POSIX allows in a signal handler. Clearing g_raw first
// keeps a second signal from restoring twice.
void RawTerminal::LeaveFromSignal() {
  if (!g_raw) return;
  g_raw = 0;
  ssize_t ignored = ::write(g_out, g_leave_text, g_leave_length);
  (void)ignored;
  ::tcsetattr(g_in, TCSANOW, &g_saved);
}

// Appends events and returns once there are some; a negative timeout waits without limit. The
// caller should pass an empty vector, because the test for events looks at all of it. An
// unfinished sequence stays in pending_ for the next call.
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
      // A deadline already past gives 0, since poll takes a negative wait as forever.
      wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
    if (unfinished && (wait_ms < 0 || wait_ms > kEscapeWait.count()))
      wait_ms = static_cast<int>(kEscapeWait.count());
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int n = ::poll(fds, wake_fd_ >= 0 ? 2 : 1, wait_ms);
    if (n < 0) {
      if (errno == EINTR) return Status::kWoken;
      return Status::kClosed;
    }
    if (n == 0) {
      if (unfinished) {
        // Nothing followed within the wait, so the decoder settles what is there: a lone ESC
        // becomes the Escape key.
        DecodeResult r = DecodeInput(pending_, options_, true);
        pending_.erase(0, r.consumed);
        events.insert(events.end(), r.events.begin(), r.events.end());
        if (!events.empty()) return Status::kEvents;
      }
      // Asks the clock, because poll may have ended on the shorter Escape wait.
      if (timeout.count() >= 0 && Clock::now() >= deadline) return Status::kTimedOut;
      continue;
    }
    // Checked before the input, whose bytes stay unread for the next call. The wake descriptor is
    // not emptied here; until someone reads it, each call returns at once.
    if (wake_fd_ >= 0 && (fds[1].revents & POLLIN)) return Status::kWoken;
    // A descriptor that is no longer open never becomes readable: polling it
    // again would spin.
    if ((fds[0].revents & POLLNVAL) || (wake_fd_ >= 0 && (fds[1].revents & POLLNVAL)))
      return Status::kClosed;
    // A hang-up also goes through read, which hands over any bytes still waiting before it reports
    // the end.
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

}  // namespace host
