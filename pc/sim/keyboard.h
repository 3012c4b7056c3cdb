// The PC's keyboard as a person presses it: which key, with which of Shift,
// Ctrl and Alt held, and the code the BIOS's keyboard handler puts in its
// buffer for it (pc/key_codes.h), as on a PC with a US keyboard. Both front
// ends turn what their user presses into a KeyPress, glyf from terminal
// bytes and the page from keyboard events, and take the code from the one
// table here.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/key_codes.h"

namespace pc::sim {

enum class Key : std::uint8_t {
  kCharacter,  // KeyPress::character says which
  kEnter,
  kTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyPress {
  Key key = Key::kCharacter;
  // For kCharacter: the Unicode code point of the character the key types,
  // or of its unshifted letter with Shift held (Shift with a letter types its
  // capital); a control character (01h-1Fh) stands for Ctrl with the key
  // that makes it, as ASCII keyboards send them.
  char32_t character = 0;
  Modifiers modifiers;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The code the BIOS reports for the key, or none when a PC keyboard has no
// such key (Alt with a sign that has no scan code of its own, a character
// outside code page 437). Like the BIOS, Alt wins over Ctrl and Ctrl over
// Shift.
std::optional<pc::KeyCode> PcKeyCode(const KeyPress& press);

}  // namespace pc::sim
