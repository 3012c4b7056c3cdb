// Keys as the page takes them from the browser's keyboard events, made into
// presses of the PC's keyboard (pc/sim/keyboard.h), whose one table gives
// the PC key codes, as it does for glyf. The page's script names each key
// the way the DOM does for the keys that type nothing ("ArrowUp", "F1",
// "Enter"), taken from the key's position so that no keyboard layout moves
// them, and passes the typed character for the others.
#pragma once

#include <optional>
#include <string_view>

#include "pc/key_codes.h"
#include "pc/sim/keyboard.h"

namespace web {

struct BrowserKey {
  std::string_view name;  // a DOM key name; empty for a character
  // The character typed; with Ctrl or Alt held, the US character of the
  // key's position (Alt+Q is the key left of W on every layout, as on the PC).
  char32_t character = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The key on the PC's keyboard, or none for a key it does not have.
std::optional<pc::sim::KeyPress> KeyPressOf(const BrowserKey& key);

// The PC key code, or 0 when a PC keyboard has no such key or combination.
pc::KeyCode PcKeyCode(const BrowserKey& key);

}  // namespace web
