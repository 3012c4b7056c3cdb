// The user's terminal in raw mode: entered, entered again after a stop, and
// left as it was on every way out, a fatal signal's included.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

#include "glyf/system/result.h"

namespace glyf {

class RawTerminal {
 public:
  RawTerminal(int in, int out) : in_(in), out_(out) {}
  ~RawTerminal() { Leave(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Saves the modes, switches to raw input and output without
  // post-processing (TCSANOW, so keys typed ahead are kept), and asks for
  // Ctrl+Enter and Ctrl+Backspace to be told apart (modifyOtherKeys).
  // An error says what kept it from raw mode.
  Result<> Enter();
  // Raw mode again after the process was stopped and continued.
  void Reenter();
  // Colours, cursor style, modes and termios back as they were. Safe to call
  // twice, and from a signal handler through LeaveFromSignal.
  void Leave();
  // For a fatal signal: only async-signal-safe calls.
  static void LeaveFromSignal();

  // The tty's erase character as it was before raw mode (08h or 7Fh).
  std::uint8_t erase() const { return erase_; }
  // The character that raised a signal before raw mode (index VINTR, VQUIT
  // or VSUSP); 0 when none did (ISIG off, or the character disabled).
  std::uint8_t SignalCharacter(int index) const;

 private:
  int in_;
  int out_;
  termios saved_{};
  bool raw_ = false;
  std::uint8_t erase_ = 0x7F;
};

}  // namespace glyf
