/*
 * Turns a browser key into a PC key code in two steps: KeyPressOf makes the press, from a table
 * for a named key or from the typed character otherwise, and PcKeyCode looks that press up in the
 * simulated keyboard's table.
 */
#include "web/browser_key.h"

namespace web {
namespace {

using pc::sim::Key;

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", Key::kEnter},
    {"Tab", Key::kTab},
    {"Backspace", Key::kBackspace},
    {"Escape", Key::kEscape},
    {"ArrowUp", Key::kUp},
    {"ArrowDown", Key::kDown},
    {"ArrowRight", Key::kRight},
    {"ArrowLeft", Key::kLeft},
    {"Home", Key::kHome},
    {"End", Key::kEnd},
    {"PageUp", Key::kPageUp},
    {"PageDown", Key::kPageDown},
    {"Insert", Key::kInsert},
    {"Delete", Key::kDelete},
    {"F1", Key::kF1},
    {"F2", Key::kF2},
    {"F3", Key::kF3},
    {"F4", Key::kF4},
    {"F5", Key::kF5},
    {"F6", Key::kF6},
    {"F7", Key::kF7},
    {"F8", Key::kF8},
    {"F9", Key::kF9},
    {"F10", Key::kF10},
    {"F11", Key::kF11},
    {"F12", Key::kF12},
};

}  // namespace

std::optional<pc::sim::KeyPress> KeyPressOf(const BrowserKey& key) {
  // Alt comes before Ctrl here, the reverse of BrowserKey's order; swapped, they would still
  // compile.
  const pc::sim::Modifiers held{key.shift, key.alt, key.ctrl};
  if (key.name.empty()) {
    // A key event never types a control character; Shift has already made
    // the character it types, so it is not held for the table again.
    if (!key.ctrl && !key.alt && key.character < pc::kFirstPrintable) return std::nullopt;
    return pc::sim::KeyPress{Key::kCharacter, key.character, {false, key.alt, key.ctrl}};
  }
  // The match is exact, case included; an unlisted name such as "Pause" gives no press.
  for (const NamedKey& k : kNamedKeys)
    if (k.name == key.name) return pc::sim::KeyPress{k.key, 0, held};
  return std::nullopt;
}

pc::KeyCode PcKeyCode(const BrowserKey& key) {
  std::optional<pc::sim::KeyPress> press = KeyPressOf(key);
  if (!press) return 0;
  // A press may still have no code: the euro sign passes KeyPressOf as a character and becomes 0
  // only here.
  return pc::sim::PcKeyCode(*press).value_or(0);
}

}  // namespace web
