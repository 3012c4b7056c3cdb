// The PC keyboard's one table: key presses to the codes the BIOS gives
// (pc/key_codes.h), whichever front end the press came from.
#include "pc/sim/keyboard.h"

#include <gtest/gtest.h>

#include <optional>

namespace pc::sim {
namespace {

// Runs key presses through PcKeyCode and compares the code that comes back with tables of expected
// ones. A press is a key, a character and a set of modifiers: the named keys pass 0 as their
// character, while character keys share Key::kCharacter and differ in the character itself. Alt
// with a letter gives the key's scan code with the sign turned, so Alt+A is -30. A press the PC
// has no code for gives an empty result.
TEST(Keyboard, NamedKeysInTheFourBiosStates) {
  struct Case {
    Key key;
    pc::KeyCode plain, shift, ctrl, alt;
  };
  // F1 and F10 pin both ends of a run of ten codes in each state, such as -59 to -68 plain. F11
  // does not carry that run on to -69 but starts again at -133, so F11 and F12 need rows of their
  // own.
  const Case cases[] = {
      {Key::kUp, pc::kKeyUp, pc::kKeyUp, -141, -152},
      {Key::kHome, pc::kKeyHome, pc::kKeyHome, pc::kKeyCtrlHome, -151},
      {Key::kEnd, pc::kKeyEnd, pc::kKeyEnd, pc::kKeyCtrlEnd, -159},
      {Key::kDelete, pc::kKeyDelete, pc::kKeyDelete, -147, -163},
      {Key::kF1, -59, -84, -94, -104},
      {Key::kF10, -68, -93, -103, -113},
      {Key::kF11, -133, -135, -137, -139},
      {Key::kF12, -134, -136, -138, -140},
      {Key::kEnter, pc::kKeyEnter, pc::kKeyEnter, pc::kKeyCtrlEnter, -28},
      {Key::kTab, pc::kKeyTab, pc::kKeyShiftTab, -148, -165},
      {Key::kBackspace, pc::kKeyBackspace, pc::kKeyBackspace, pc::kKeyCtrlBackspace, -14},
      {Key::kEscape, pc::kKeyEscape, pc::kKeyEscape, pc::kKeyEscape, pc::kKeyEscape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(PcKeyCode({c.key, 0, {}}), c.plain);
    EXPECT_EQ(PcKeyCode({c.key, 0, {.shift = true}}), c.shift);
    EXPECT_EQ(PcKeyCode({c.key, 0, {.ctrl = true}}), c.ctrl);
    EXPECT_EQ(PcKeyCode({c.key, 0, {.alt = true}}), c.alt);
    // The BIOS looks at Alt, then Ctrl, then Shift: Ctrl+Shift+Tab is Ctrl+Tab.
    EXPECT_EQ(PcKeyCode({c.key, 0, {.alt = true, .ctrl = true}}), c.alt);
    EXPECT_EQ(PcKeyCode({c.key, 0, {.shift = true, .ctrl = true}}), c.ctrl);
    EXPECT_EQ(PcKeyCode({c.key, 0, {.shift = true, .alt = true}}), c.alt);
  }
}

TEST(Keyboard, CharacterKeys) {
  struct Case {
    const char* name;
    char32_t character;
    Modifiers modifiers;
    std::optional<pc::KeyCode> code;
  };
  // The press may carry the plain letter with Shift beside it, so 'a' with Shift must still become
  // 'A'. Alt gives -30 both for 'a' and for 01h, the control character of the same key.
  const Case cases[] = {
      {"letter", 'a', {}, 'a'},
      {"Shift+letter", 'a', {.shift = true}, 'A'},
      {"Ctrl+letter", 'g', {.ctrl = true}, pc::kKeyCtrlG},
      {"Ctrl+2", '2', {.ctrl = true}, pc::kKeyCtrlAt},
      {"Ctrl+[ is Escape", '[', {.ctrl = true}, pc::kKeyEscape},
      {"Ctrl+sign without a control character", '!', {.ctrl = true}, std::nullopt},
      {"Alt+letter: its scan code", 'a', {.alt = true}, -30},
      {"Alt+digit", '1', {.alt = true}, -120},
      {"Alt+sign without a scan code", '!', {.alt = true}, std::nullopt},
      {"Ctrl+Shift+letter", 'a', {.shift = true, .ctrl = true}, pc::kKeyCtrlA},
      {"Alt with a control character: Ctrl+Alt+letter", 0x01, {.alt = true}, -30},
      {"control character as typed", 0x01, {}, pc::kKeyCtrlA},
      {"code page 437", U'\u00e9', {}, 0x82},
      {"not in code page 437", U'\u20ac', {}, std::nullopt},
      {"Alt with a non-ASCII letter", U'\u00e9', {.alt = true}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty expectation means no code at all, which is different from a code of 0.
    EXPECT_EQ(PcKeyCode({Key::kCharacter, c.character, c.modifiers}), c.code);
  }
}

}  // namespace
}  // namespace pc::sim
