// PC key codes, the one convention shared by the program, the simulated PC and
// every host: DOS function 07h returns a character's code, or 0 and then the
// BIOS scan code for an extended key. A key code folds that pair into one
// number: 1-255 a character, minus the scan code for an extended key (Up
// arrow is -72, F1 is -59).
#pragma once

#include <cstdint>

namespace pc {

using KeyCode = std::int16_t;

// The code of an extended key from its BIOS scan code, and back.
constexpr KeyCode ExtendedKeyCode(std::uint8_t scan_code) {
  return static_cast<KeyCode>(-scan_code);
}
constexpr bool IsExtendedKey(KeyCode key) {
  return key < 0;
}
constexpr std::uint8_t ScanCodeOf(KeyCode key) {
  return static_cast<std::uint8_t>(-key);
}

// Characters with a key of their own.
inline constexpr KeyCode kKeyCtrlA = 1;
inline constexpr KeyCode kKeyCtrlG = 7;  // BEL
inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyTab = 9;
inline constexpr KeyCode kKeyCtrlEnter = 10;  // line feed
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyEscape = 27;
inline constexpr KeyCode kKeyCtrlBackspace = 127;

// Extended keys, by scan code.
inline constexpr KeyCode kKeyCtrlAt = ExtendedKeyCode(3);  // Ctrl+2: NUL with scan code 3
inline constexpr KeyCode kKeyShiftTab = ExtendedKeyCode(15);
inline constexpr KeyCode kKeyHome = ExtendedKeyCode(71);
inline constexpr KeyCode kKeyUp = ExtendedKeyCode(72);
inline constexpr KeyCode kKeyPageUp = ExtendedKeyCode(73);
inline constexpr KeyCode kKeyLeft = ExtendedKeyCode(75);
inline constexpr KeyCode kKeyRight = ExtendedKeyCode(77);
inline constexpr KeyCode kKeyEnd = ExtendedKeyCode(79);
inline constexpr KeyCode kKeyDown = ExtendedKeyCode(80);
inline constexpr KeyCode kKeyPageDown = ExtendedKeyCode(81);
inline constexpr KeyCode kKeyInsert = ExtendedKeyCode(82);
inline constexpr KeyCode kKeyDelete = ExtendedKeyCode(83);
inline constexpr KeyCode kKeyCtrlEnd = ExtendedKeyCode(117);
inline constexpr KeyCode kKeyCtrlHome = ExtendedKeyCode(119);

// F1-F10 run in blocks of ten scan codes: plain from 59, Shift from 84, Ctrl
// from 94, Alt from 104. F11 and F12 came later with codes of their own.
inline constexpr std::uint8_t kScanF1 = 59;
inline constexpr std::uint8_t kScanShiftF1 = 84;
inline constexpr std::uint8_t kScanCtrlF1 = 94;
inline constexpr std::uint8_t kScanAltF1 = 104;
constexpr KeyCode FunctionKeyCode(std::uint8_t first_scan_code, int n) {  // n 1-10
  return ExtendedKeyCode(static_cast<std::uint8_t>(first_scan_code + n - 1));
}

// The characters a text field takes as typed.
inline constexpr KeyCode kFirstPrintable = 32;
inline constexpr KeyCode kLastPrintable = 126;

}  // namespace pc
