// The user's terminal: raw mode entered and left, its size, and keys read
// with the Escape wait.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "host/terminal/painter.h"

namespace host {

// A lone ESC is the Escape key once no byte has followed it this long.
inline constexpr std::chrono::milliseconds kEscapeWait{30};

// Writes all of text; false when the terminal is gone.
bool WriteAll(int fd, std::string_view text);

TerminalSize SizeOf(int fd);

class RawTerminal {
 public:
  RawTerminal(int in, int out) : in_(in), out_(out) {}
  ~RawTerminal() { Leave(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Saves the modes, switches to raw input and output without
  // post-processing (TCSANOW, so keys typed ahead are kept), and asks for
  // Ctrl+Enter and Ctrl+Backspace to be told apart (modifyOtherKeys).
  bool Enter(std::string& error);
  // Raw mode again after the process was stopped and continued.
  void Reenter();
  // Colours, cursor style, modes and termios back as they were. Safe to call
  // twice, and from a signal handler through LeaveFromSignal.
  void Leave();
  // For a fatal signal: only async-signal-safe calls.
  static void LeaveFromSignal();

  std::uint8_t erase() const { return erase_; }
  int in() const { return in_; }
  int out() const { return out_; }

 private:
  int in_;
  int out_;
  termios saved_{};
  bool raw_ = false;
  std::uint8_t erase_ = 0x7F;
};

// Reads keys from a terminal; a second descriptor (a signal's self-pipe)
// interrupts the wait.
class KeyReader {
 public:
  enum class Status { kEvents, kWoken, kTimedOut, kClosed };

  KeyReader(int fd, int wake_fd, DecoderOptions options)
      : fd_(fd), wake_fd_(wake_fd), options_(options) {}

  // Blocks until at least one event is decoded, the wake descriptor is
  // readable, the time runs out (negative: never) or the input ends.
  Status Read(std::vector<InputEvent>& events, std::chrono::milliseconds timeout);

  DecoderOptions& options() { return options_; }
  std::size_t pending() const { return pending_.size(); }

 private:
  int fd_;
  int wake_fd_;
  DecoderOptions options_;
  std::string pending_;
};

}  // namespace host
