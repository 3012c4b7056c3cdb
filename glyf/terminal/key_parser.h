// Terminal input bytes to canonical keys: which key, with which modifiers,
// whatever the terminal's dialect. Terminals disagree on the bytes of a key
// (xterm, tmux, rxvt, the Linux console) and TERM is often wrong inside tmux,
// so every common encoding is accepted at once: CSI with xterm modifiers, SS3,
// CSI u, modifyOtherKeys and the Linux console's function keys. A pure
// function of the bytes; the PC's key codes are the keyboard's business
// (pc/sim/keyboard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/sim/keyboard.h"

namespace glyf {

using pc::sim::Key;
using pc::sim::KeyPress;
using pc::sim::Modifiers;

// The keys the tty's line discipline turns into signals when ISIG is on
// (Ctrl+C, Ctrl+\, Ctrl+Z by default); in raw mode they arrive as bytes.
// They are no key of the PC's keyboard.
enum class JobControlKey : std::uint8_t { kInterrupt, kQuit, kSuspend };

struct TerminalEvent {
  enum class Kind { kKey, kJobControl, kCursorReport };
  Kind kind = Kind::kKey;
  KeyPress key;                                   // kKey
  JobControlKey job = JobControlKey::kInterrupt;  // kJobControl
  int row = 0;                                    // cursor report, 1-based
  int column = 0;
  friend bool operator==(const TerminalEvent&, const TerminalEvent&) = default;
};

struct DecoderOptions {
  // The tty's erase character, read before raw mode: that byte is Backspace
  // and the other of 08h/7Fh is Ctrl+Backspace.
  std::uint8_t erase = 0x7F;
  // While the reply to a cursor position request is awaited, CSI row;col R is
  // that reply (otherwise it would be Shift/Ctrl/Alt+F3).
  bool expect_cursor_report = false;
  // The tty's intr, quit and susp characters, read before raw mode like
  // erase; 0 when the tty had none (they never stand for Ctrl+@, which is NUL).
  std::uint8_t interrupt = 0x03;
  std::uint8_t quit = 0x1C;
  std::uint8_t suspend = 0x1A;
};

struct ParseResult {
  std::vector<TerminalEvent> events;
  std::size_t consumed = 0;  // bytes past this are the start of an unfinished sequence
};

// A sequence left unfinished this long is taken as garbage and skipped.
inline constexpr std::size_t kMaxSequenceBytes = 32;

// Parses as much of bytes as forms whole keys. With pause false an
// unfinished sequence at the end is left unconsumed, to be completed by the
// next read; with pause true (no byte came within the Escape wait) it is
// settled now: a lone ESC is the Escape key.
ParseResult ParseInput(std::string_view bytes, const DecoderOptions& options, bool pause);

}  // namespace glyf
