// Terminal input to PC key codes. Terminals disagree on the bytes of a key
// (xterm, tmux, rxvt, the Linux console) and TERM is often wrong inside tmux,
// so every common encoding is accepted at once: CSI with xterm modifiers, SS3,
// CSI u, modifyOtherKeys and the Linux console's function keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// A PC key code as the keyboard field reads it through DOS: 1-255 a
// character, minus the scan code for an extended key (Up arrow is -72).
using KeyCode = int;

struct InputEvent {
  enum class Kind { kKey, kCursorReport };
  Kind kind = Kind::kKey;
  KeyCode key = 0;
  int row = 0;  // cursor report, 1-based
  int column = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

struct DecoderOptions {
  // The tty's erase character, read before raw mode: that byte is Backspace
  // and the other of 08h/7Fh is Ctrl+Backspace.
  std::uint8_t erase = 0x7F;
  // While the reply to a cursor position request is awaited, CSI row;col R is
  // that reply (otherwise it would be Shift/Ctrl/Alt+F3).
  bool expect_cursor_report = false;
};

struct DecodeResult {
  std::vector<InputEvent> events;
  std::size_t consumed = 0;  // bytes past this are the start of an unfinished sequence
};

// A sequence left unfinished this long is taken as garbage and skipped.
inline constexpr std::size_t kMaxSequenceBytes = 32;

// Decodes as much of bytes as forms whole keys. With pause false an
// unfinished sequence at the end is left unconsumed, to be completed by the
// next read; with pause true (no byte came within the Escape wait) it is
// settled now: a lone ESC is the Escape key.
DecodeResult DecodeInput(std::string_view bytes, const DecoderOptions& options, bool pause);

}  // namespace host
