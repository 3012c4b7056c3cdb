// Browser keys as PC key codes: every key of the name field's tables, the
// BIOS's order of Alt over Ctrl over Shift, and text as the layout types it.
#include "web/browser_key.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/key_codes.h"

namespace web {
namespace {

struct KeyCase {
  BrowserKey key;
  pc::KeyCode code;
};

BrowserKey Named(std::string_view name, bool shift = false, bool ctrl = false, bool alt = false) {
  return {name, 0, shift, ctrl, alt};
}
BrowserKey Typed(char32_t c, bool shift = false, bool ctrl = false, bool alt = false) {
  return {"", c, shift, ctrl, alt};
}

std::string Describe(const BrowserKey& k) {
  std::string s = k.shift ? "Shift+" : "";
  if (k.ctrl) s += "Ctrl+";
  if (k.alt) s += "Alt+";
  return s + (k.name.empty() ? "U+" + std::to_string(static_cast<int>(k.character))
                             : std::string(k.name));
}

const KeyCase kFieldKeys[] = {
    {Named("Escape"), pc::kKeyEscape},
    {Named("Enter"), pc::kKeyEnter},
    {Named("Enter", false, true), pc::kKeyCtrlEnter},
    {Named("Tab"), pc::kKeyTab},
    {Named("Tab", true), pc::kKeyShiftTab},
    {Named("ArrowUp"), pc::kKeyUp},
    {Named("ArrowDown"), pc::kKeyDown},
    {Named("ArrowLeft"), pc::kKeyLeft},
    {Named("ArrowRight"), pc::kKeyRight},
    {Named("PageUp"), pc::kKeyPageUp},
    {Named("PageDown"), pc::kKeyPageDown},
    {Named("Home"), pc::kKeyHome},
    {Named("End"), pc::kKeyEnd},
    {Named("Home", false, true), pc::kKeyCtrlHome},
    {Named("End", false, true), pc::kKeyCtrlEnd},
    {Named("Insert"), pc::kKeyInsert},
    {Named("Delete"), pc::kKeyDelete},
    {Named("Backspace"), pc::kKeyBackspace},
    {Named("Backspace", false, true), pc::kKeyCtrlBackspace},
    {Typed('g', false, true), pc::kKeyCtrlG},
    {Typed('a', false, true), pc::kKeyCtrlA},
    {Typed('A', true, true), pc::kKeyCtrlA},
    {Typed('2', false, true), pc::kKeyCtrlAt},
    {Named("F1"), pc::FunctionKeyCode(pc::kScanF1, 1)},
    {Named("F10"), pc::FunctionKeyCode(pc::kScanF1, 10)},
    {Named("F1", true), pc::FunctionKeyCode(pc::kScanShiftF1, 1)},
    {Named("F10", true), pc::FunctionKeyCode(pc::kScanShiftF1, 10)},
    {Named("F1", false, true), pc::FunctionKeyCode(pc::kScanCtrlF1, 1)},
    {Named("F10", false, true), pc::FunctionKeyCode(pc::kScanCtrlF1, 10)},
    {Named("F1", false, false, true), pc::FunctionKeyCode(pc::kScanAltF1, 1)},
    {Named("F10", false, false, true), pc::FunctionKeyCode(pc::kScanAltF1, 10)},
    // Alt wins over Ctrl, Ctrl over Shift.
    {Named("F5", true, true, true), pc::FunctionKeyCode(pc::kScanAltF1, 5)},
    {Named("F5", true, true), pc::FunctionKeyCode(pc::kScanCtrlF1, 5)},
    {Named("Tab", true, true), pc::ExtendedKeyCode(148)},
    // Text: the character typed, in code page 437.
    {Typed('A', true), 'A'},
    {Typed('a', true), 'a'},  // Shift with Caps Lock on types the small letter, as on a PC
    {Typed('~'), '~'},
    {Typed(U'é'), 0x82},
    {Typed(U'£', true), 0x9C},
    {Typed(' '), ' '},
    // Alt with a letter or digit: its scan code.
    {Typed('q', false, false, true), pc::ExtendedKeyCode(16)},
    {Typed('m', false, true, true), pc::ExtendedKeyCode(50)},
    {Typed('1', false, false, true), pc::ExtendedKeyCode(120)},
    // Nothing on a PC keyboard.
    {Typed(U'€'), 0},
    {Typed(U'ф'), 0},
    {Typed('\t'), 0},
    {Named("Pause"), 0},
    {Typed(U'é', false, true), 0},
};

TEST(BrowserKey, FieldKeysAndModifiers) {
  for (const KeyCase& c : kFieldKeys) EXPECT_EQ(PcKeyCode(c.key), c.code) << Describe(c.key);
}

}  // namespace
}  // namespace web
