#include "web/browser_key.h"

#include <cstdint>

#include "host/terminal/cp437.h"

namespace web {
namespace {

// The scan codes of an extended key in the four states the BIOS tells apart;
// Alt wins over Ctrl, and Ctrl over Shift, as in the BIOS.
struct ExtendedKey {
  std::string_view name;
  std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 in blocks of ten (pc::kScanF1 ...); F11 and F12 have codes of their own.
constexpr ExtendedKey kExtendedKeys[] = {
    {"ArrowUp", 72, 72, 141, 152},    {"ArrowDown", 80, 80, 145, 160},
    {"ArrowRight", 77, 77, 116, 157}, {"ArrowLeft", 75, 75, 115, 155},
    {"Home", 71, 71, 119, 151},       {"End", 79, 79, 117, 159},
    {"PageUp", 73, 73, 132, 153},     {"PageDown", 81, 81, 118, 161},
    {"Insert", 82, 82, 146, 162},     {"Delete", 83, 83, 147, 163},
    {"F1", 59, 84, 94, 104},          {"F2", 60, 85, 95, 105},
    {"F3", 61, 86, 96, 106},          {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},          {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},         {"F8", 66, 91, 101, 111},
    {"F9", 67, 92, 102, 112},         {"F10", 68, 93, 103, 113},
    {"F11", 133, 135, 137, 139},      {"F12", 134, 136, 138, 140},
};

// Alt with a key that types: 0 and the key's own scan code (Alt+A is 0, 30);
// the number row has codes of its own, from 120.
constexpr std::uint8_t kAltEnter = 28;
constexpr std::uint8_t kAltBackspace = 14;
constexpr std::uint8_t kAltTab = 165;
constexpr std::uint8_t kCtrlTab = 148;

pc::KeyCode AltCharacter(char32_t c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (int r = 0; r < 3; ++r) {
    std::size_t at = kRows[r].find(static_cast<char>(c));
    if (c < 0x80 && at != std::string_view::npos)
      return pc::ExtendedKeyCode(static_cast<std::uint8_t>(kRowStart[r] + at));
  }
  if (c >= '1' && c <= '9') return pc::ExtendedKeyCode(static_cast<std::uint8_t>(120 + c - '1'));
  struct Other {
    char32_t c;
    std::uint8_t scan;
  };
  static constexpr Other kOthers[] = {{'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
                                      {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},
                                      {'.', 52},  {'/', 53},  {' ', 57}};
  for (const Other& o : kOthers)
    if (o.c == c) return pc::ExtendedKeyCode(o.scan);
  return 0;
}

// Ctrl with a key that types: the control characters of the ASCII keyboard.
pc::KeyCode CtrlCharacter(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<pc::KeyCode>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<pc::KeyCode>(c - 'A' + 1);
  switch (c) {
    case '2':
    case '@':
      return pc::kKeyCtrlAt;
    case '6':
      return 0x1E;
    case '[':
      return pc::kKeyEscape;
    case '\\':
      return 0x1C;
    case ']':
      return 0x1D;
    case '-':
      return 0x1F;
    case ' ':
      return ' ';
    default:
      return 0;
  }
}

pc::KeyCode Character(const BrowserKey& key) {
  if (key.alt) return AltCharacter(key.character);
  if (key.ctrl) return CtrlCharacter(key.character);
  // Code page 437 has no code for control characters typed as such.
  if (key.character < pc::kFirstPrintable) return 0;
  return host::Cp437FromUnicode(key.character);
}

}  // namespace

pc::KeyCode PcKeyCode(const BrowserKey& key) {
  if (key.name.empty()) return Character(key);
  if (key.name == "Escape") return pc::kKeyEscape;
  if (key.name == "Enter") {
    if (key.alt) return pc::ExtendedKeyCode(kAltEnter);
    return key.ctrl ? pc::kKeyCtrlEnter : pc::kKeyEnter;
  }
  if (key.name == "Tab") {
    if (key.alt) return pc::ExtendedKeyCode(kAltTab);
    if (key.ctrl) return pc::ExtendedKeyCode(kCtrlTab);
    return key.shift ? pc::kKeyShiftTab : pc::kKeyTab;
  }
  if (key.name == "Backspace") {
    if (key.alt) return pc::ExtendedKeyCode(kAltBackspace);
    return key.ctrl ? pc::kKeyCtrlBackspace : pc::kKeyBackspace;
  }
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.name != key.name) continue;
    if (key.alt) return pc::ExtendedKeyCode(k.alt);
    if (key.ctrl) return pc::ExtendedKeyCode(k.ctrl);
    return pc::ExtendedKeyCode(key.shift ? k.shift : k.plain);
  }
  return 0;
}

}  // namespace web
