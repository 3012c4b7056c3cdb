#include "glyf/terminal/raw_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "glyf/terminal/terminal_io.h"

namespace glyf {
namespace {

constexpr const char* kModifyOtherKeysOn = "\x1b[>4;1m";
constexpr const char* kModifyOtherKeysOff = "\x1b[>4;0m";

// What a fatal signal's handler needs, set while raw mode is on.
volatile sig_atomic_t g_raw = 0;
int g_out = -1;
int g_in = -1;
termios g_saved{};
int g_saved_flags = -1;  // the output's file status flags before raw mode
char g_leave_text[64];
std::size_t g_leave_length = 0;

// Raw mode from the modes the terminal had: bytes as typed, eight bits clean,
// no signals from keys, output without post-processing, reads of one byte.
termios RawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Non-blocking output for as long as raw mode is on, so that a terminal that
// stops reading holds a write only for its bound (bounded_write.h). The
// flags belong to the open file the shell shares: they go back on every
// way out.
void MakeOutputNonBlocking() {
  if (g_saved_flags >= 0) ::fcntl(g_out, F_SETFL, g_saved_flags | O_NONBLOCK);
}

void RestoreOutputFlags() {
  if (g_saved_flags >= 0) ::fcntl(g_out, F_SETFL, g_saved_flags);
}

}  // namespace

Result<> RawTerminal::Enter() {
  if (::tcgetattr(in_, &saved_) != 0) {
    std::error_code code(errno, std::generic_category());
    return Error{code, "cannot read the terminal's modes: " + code.message()};
  }
  if (saved_.c_cc[VERASE] == 0x08 || saved_.c_cc[VERASE] == 0x7F) erase_ = saved_.c_cc[VERASE];
  std::string leave = std::string(kTerminalResetSequence) + kModifyOtherKeysOff;
  std::memcpy(g_leave_text, leave.data(), leave.size());
  g_leave_length = leave.size();
  g_saved = saved_;
  g_in = in_;
  g_out = out_;
  termios raw = RawModes(saved_);
  if (::tcsetattr(in_, TCSANOW, &raw) != 0) {
    std::error_code code(errno, std::generic_category());
    return Error{code, "cannot put the terminal in raw mode: " + code.message()};
  }
  raw_ = true;
  g_saved_flags = ::fcntl(out_, F_GETFL);
  MakeOutputNonBlocking();
  g_raw = 1;
  WriteAll(out_, kModifyOtherKeysOn);
  return {};
}

std::uint8_t RawTerminal::SignalCharacter(int index) const {
  if ((saved_.c_lflag & ISIG) == 0) return 0;
  return saved_.c_cc[index];
}

void RawTerminal::Reenter() {
  if (!raw_) return;
  termios raw = RawModes(saved_);
  ::tcsetattr(in_, TCSANOW, &raw);
  MakeOutputNonBlocking();
  WriteAll(out_, kModifyOtherKeysOn);
  g_raw = 1;
}

void RawTerminal::Leave() {
  if (!raw_) return;
  raw_ = false;
  g_raw = 0;
  WriteAll(out_, std::string_view(g_leave_text, g_leave_length));
  ::tcsetattr(in_, TCSANOW, &saved_);
  RestoreOutputFlags();
}

void RawTerminal::LeaveFromSignal() {
  if (!g_raw) return;
  g_raw = 0;
  ssize_t ignored = ::write(g_out, g_leave_text, g_leave_length);
  (void)ignored;
  ::tcsetattr(g_in, TCSANOW, &g_saved);
  RestoreOutputFlags();
}

}  // namespace glyf
