/*
 * Turns a key press into the code a program reads from the BIOS buffer, or nullopt when the press
 * gives none. PcKeyCode looks named keys up in a table with one column per modifier state and
 * sends character keys to CharacterCode, which passes Alt and Ctrl combinations on to functions of
 * their own. The table is built at compile time by Row, Extended and Function, and nothing here
 * keeps state between presses.
 */
#include "pc/sim/keyboard.h"

#include "pc/sim/cp437.h"

namespace pc::sim {
namespace {

// A named key's codes in the four states the BIOS tells apart: its keyboard
// handler looks at Alt first, then Ctrl, then Shift, so Ctrl+Shift+Tab is
// Ctrl+Tab (00h 94h) and Ctrl+Alt+F1 is Alt+F1.
struct KeyRow {
  Key key;
  KeyCode plain, shift, ctrl, alt;
};

constexpr KeyRow Row(Key key, KeyCode plain, KeyCode shift, KeyCode ctrl, KeyCode alt) {
  return {key, plain, shift, ctrl, alt};
}

// Shift repeats the plain code, so Shift+Up reads the same as Up: 0, 72.
constexpr KeyRow Extended(Key key, std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
  return Row(key, ExtendedKeyCode(plain), ExtendedKeyCode(plain), ExtendedKeyCode(ctrl),
             ExtendedKeyCode(alt));
}

// F1-F10 run in blocks of ten; F11 and F12 came later with codes of their own.
constexpr KeyRow Function(int n) {
  // The enumerators kF1 to kF10 must stay consecutive, since n - 1 is added to kF1.
  if (n <= 10)
    return Row(static_cast<Key>(static_cast<int>(Key::kF1) + n - 1),
               FunctionKeyCode(pc::kScanF1, n), FunctionKeyCode(pc::kScanShiftF1, n),
               FunctionKeyCode(pc::kScanCtrlF1, n), FunctionKeyCode(pc::kScanAltF1, n));
  // F11 gets 133, 135, 137 and 139 for plain, Shift, Ctrl and Alt, and F12 the number after each.
  auto scan = static_cast<std::uint8_t>(122 + n);
  return Row(n == 11 ? Key::kF11 : Key::kF12, ExtendedKeyCode(scan),
             ExtendedKeyCode(static_cast<std::uint8_t>(scan + 2)),
             ExtendedKeyCode(static_cast<std::uint8_t>(scan + 4)),
             ExtendedKeyCode(static_cast<std::uint8_t>(scan + 6)));
}

// Searched by key, so the order of rows is free, but a Key without a row gives no code.
constexpr KeyRow kNamedKeys[] = {
    Row(Key::kEnter, pc::kKeyEnter, pc::kKeyEnter, pc::kKeyCtrlEnter, ExtendedKeyCode(28)),
    Row(Key::kTab, pc::kKeyTab, pc::kKeyShiftTab, ExtendedKeyCode(148), ExtendedKeyCode(165)),
    Row(Key::kBackspace, pc::kKeyBackspace, pc::kKeyBackspace, pc::kKeyCtrlBackspace,
        ExtendedKeyCode(14)),
    Row(Key::kEscape, pc::kKeyEscape, pc::kKeyEscape, pc::kKeyEscape, pc::kKeyEscape),
    Extended(Key::kUp, 72, 141, 152),
    Extended(Key::kDown, 80, 145, 160),
    Extended(Key::kRight, 77, 116, 157),
    Extended(Key::kLeft, 75, 115, 155),
    Extended(Key::kHome, 71, 119, 151),
    Extended(Key::kEnd, 79, 117, 159),
    Extended(Key::kPageUp, 73, 132, 153),
    Extended(Key::kPageDown, 81, 118, 161),
    Extended(Key::kInsert, 82, 146, 162),
    Extended(Key::kDelete, 83, 147, 163),
    Function(1),
    Function(2),
    Function(3),
    Function(4),
    Function(5),
    Function(6),
    Function(7),
    Function(8),
    Function(9),
    Function(10),
    Function(11),
    Function(12),
};

KeyCode NamedKeyCode(const KeyRow& row, Modifiers m) {
  if (m.alt) return row.alt;
  if (m.ctrl) return row.ctrl;
  if (m.shift) return row.shift;
  return row.plain;
}

// Alt with a character key: the key's scan code (Alt+A is 0, 30).
std::optional<KeyCode> AltCharacter(char32_t c) {
  // Each row is a run of neighbouring keys with consecutive scan codes, so a letter's code is its
  // row's start plus its index: 's' is 30 + 1 = 31.
  static constexpr char kRows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  for (int r = 0; r < 3; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (static_cast<char32_t>(kRows[r][i]) == c)
        return ExtendedKeyCode(static_cast<std::uint8_t>(kRowStart[r] + i));
  // '1' is 120 and '9' is 128; '0' sits after '9' on the keyboard and so follows with 129.
  if (c >= '1' && c <= '9') return ExtendedKeyCode(static_cast<std::uint8_t>(120 + c - '1'));
  switch (c) {
    case '0':
      return ExtendedKeyCode(129);
    case '-':
      return ExtendedKeyCode(130);
    case '=':
      return ExtendedKeyCode(131);
    case '[':
      return ExtendedKeyCode(26);
    case ']':
      return ExtendedKeyCode(27);
    case ';':
      return ExtendedKeyCode(39);
    case '\'':
      return ExtendedKeyCode(40);
    case '`':
      return ExtendedKeyCode(41);
    case '\\':
      return ExtendedKeyCode(43);
    case ',':
      return ExtendedKeyCode(51);
    case '.':
      return ExtendedKeyCode(52);
    case '/':
      return ExtendedKeyCode(53);
    case ' ':
      return ExtendedKeyCode(57);
    // Leaves the switch instead of returning, so that a control character can still be tried as
    // its letter: 1 becomes 'a' and gives scan code 30. The second call finds the letter in the
    // rows and goes no deeper.
    default:
      break;
  }
  // Alt with a control character is Ctrl+Alt with its letter.
  if (c >= 1 && c <= 26) return AltCharacter('a' + c - 1);
  return std::nullopt;
}

// Ctrl with a character key: the control character, as the BIOS gives it.
std::optional<KeyCode> CtrlCharacter(char32_t c) {
  // Either case gives the same code, so Shift makes no difference: 'c' and 'C' both give 3.
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 1);
  switch (c) {
    // Both signs are on one key, so either may arrive, depending on Shift.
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
      return std::nullopt;
  }
}

std::optional<KeyCode> CharacterCode(char32_t c, Modifiers m) {
  // Beyond ASCII a character's code is its code page 437 byte, and a lookup result of 0 counts as
  // no such character.
  if (c >= 0x80) {
    std::uint8_t code = Cp437FromUnicode(c);
    if (code == 0 || m.alt || m.ctrl) return std::nullopt;
    return code;
  }
  if (m.alt) return AltCharacter(c);
  if (m.ctrl) return CtrlCharacter(c);
  // Only letters need this; other shifted characters arrive as typed, '!' and not '1' with Shift.
  if (m.shift && c >= 'a' && c <= 'z') return static_cast<KeyCode>(c - 'a' + 'A');
  // A control character passes unchanged, so 3 gives the same code as 'c' with Ctrl.
  return static_cast<KeyCode>(c);
}

}  // namespace

std::optional<pc::KeyCode> PcKeyCode(const KeyPress& press) {
  if (press.key == Key::kCharacter) return CharacterCode(press.character, press.modifiers);
  for (const KeyRow& row : kNamedKeys)
    if (row.key == press.key) return NamedKeyCode(row, press.modifiers);
  return std::nullopt;
}

}  // namespace pc::sim
