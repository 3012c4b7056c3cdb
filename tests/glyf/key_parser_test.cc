// The parser alone: one key's many terminal dialects come out as one
// canonical key, before any PC key code is involved.
#include "glyf/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyf {
namespace {

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrl{.ctrl = true};

using Kind = TerminalEvent::Kind;

TerminalEvent Pressed(KeyPress key) {
  return {Kind::kKey, key};
}
// The key stays value-initialized, so an expected job-control event carries no key press.
TerminalEvent Job(JobControlKey job) {
  return {Kind::kJobControl, {}, job};
}

// Parses as if the pause had passed, which lets the lone ESC among the forms come out as Escape.
std::vector<TerminalEvent> Events(std::string_view bytes, DecoderOptions options = {}) {
  return ParseInput(bytes, options, true).events;
}

TEST(KeyParser, EachDialectGivesTheSameCanonicalKey) {
  struct Case {
    TerminalEvent event;
    std::vector<std::string> forms;
  };
  // The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl, 6 is Ctrl+Shift, and 1
  // is no modifier, so CSI 1;1A is plain Up. Byte 01h stays character 1 without modifiers while
  // CSI 97;5u is 'a' with Ctrl; the parser does not merge these two.
  const Case cases[] = {
      {Pressed({Key::kUp, 0, {}}), {"\x1b[A", "\x1bOA", "\x1b[1;1A"}},
      {Pressed({Key::kHome, 0, {}}), {"\x1b[H", "\x1b[1~", "\x1b[7~", "\x1bOH"}},
      {Pressed({Key::kEnd, 0, kCtrl}), {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8;5~"}},
      {Pressed({Key::kF1, 0, {}}), {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
      {Pressed({Key::kF1, 0, kShift}), {"\x1b[1;2P", "\x1bO2P", "\x1b[11;2~"}},
      {Pressed({Key::kF3, 0, kCtrl}), {"\x1b[1;5R", "\x1b[13;5~"}},
      {Pressed({Key::kEnter, 0, {}}), {"\r", "\x1bOM", "\x1b[13u"}},
      {Pressed({Key::kEnter, 0, kCtrl}), {"\x1b[13;5u", "\x1b[27;5;13~"}},
      {Pressed({Key::kTab, 0, kShift}), {"\x1b[Z", "\x1b[9;2u", "\x1b[27;2;9~"}},
      {Pressed({Key::kBackspace, 0, {}}), {"\x7f", "\x1b[127u"}},
      {Pressed({Key::kBackspace, 0, kCtrl}), {"\x08", "\x1b[127;5u", "\x1b[27;5;127~"}},
      {Pressed({Key::kCharacter, 'a', kAlt}),
       {"\x1b"
        "a",
        "\x1b[97;3u", "\x1b[27;3;97~"}},
      {Pressed({Key::kCharacter, 'a', kCtrl}), {"\x1b[97;5u"}},
      {Pressed({Key::kCharacter, 1, {}}), {"\x01"}},
      {Pressed({Key::kCharacter, '@', kCtrl}), {std::string("\0", 1)}},
      {Pressed({Key::kCharacter, U'\u00e9', {}}), {"\xc3\xa9", "\x1b[233u"}},
      {Pressed({Key::kEscape, 0, {}}), {"\x1b", "\x1b[27u"}},
      {Job(JobControlKey::kInterrupt), {"\x03", "\x1b[99;5u", "\x1b[67;6u", "\x1b[27;5;99~"}},
      {Job(JobControlKey::kQuit), {"\x1c", "\x1b[92;5u", "\x1b[124;6u", "\x1b[27;5;92~"}},
      {Job(JobControlKey::kSuspend), {"\x1a", "\x1b[122;5u", "\x1b[27;5;122~"}},
  };
  for (const Case& c : cases)
    for (const std::string& form : c.forms) {
      // PrintToString shows control bytes as escapes, so a failure message does not send raw
      // sequences to the terminal.
      SCOPED_TRACE(testing::PrintToString(form));
      // Comparing with a one-element vector also catches a form that yields an extra event.
      EXPECT_EQ(Events(form), std::vector<TerminalEvent>{c.event});
    }
}

// The job-control keys are the tty's characters as it had them before raw
// mode; a character it did not use is an ordinary key, and NUL never is one.
TEST(KeyParser, JobControlKeysFollowTheTtysCharacters) {
  DecoderOptions none;
  // 0 stands for a character the tty does not use. The NUL case below checks that a real 00h byte
  // is not matched against it.
  none.interrupt = none.quit = none.suspend = 0;
  DecoderOptions intr_x = none;  // stty intr ^X
  intr_x.interrupt = 0x18;
  struct Case {
    const char* name;
    std::string bytes;
    DecoderOptions options;
    TerminalEvent event;
  };
  // In CSI u the letter and Ctrl are first turned into the control byte they stand for: 'x' is
  // 78h, its low five bits are 18h, and that is intr here. With parameter 7, which is 1 + 2 + 4,
  // Alt is held too and the key stays a key.
  const Case cases[] = {
      {"intr ^X", "\x18", intr_x, Job(JobControlKey::kInterrupt)},
      {"Ctrl+X in CSI u with intr ^X", "\x1b[120;5u", intr_x, Job(JobControlKey::kInterrupt)},
      {"03h when intr is elsewhere", "\x03", intr_x, Pressed({Key::kCharacter, 3, {}})},
      {"Ctrl+C in CSI u when intr is elsewhere", "\x1b[99;5u", intr_x,
       Pressed({Key::kCharacter, 'c', kCtrl})},
      {"1Ah with no susp", "\x1a", none, Pressed({Key::kCharacter, 0x1A, {}})},
      {"NUL with every character undefined", std::string("\0", 1), none,
       Pressed({Key::kCharacter, '@', kCtrl})},
      {"Ctrl+Alt+C as ESC 03h: the tty would take the 03h",
       "\x1b\x03",
       {},
       Job(JobControlKey::kInterrupt)},
      {"Ctrl+Alt+C reported whole is no interrupt",
       "\x1b[99;7u",
       {},
       Pressed({Key::kCharacter, 'c', {.alt = true, .ctrl = true}})},
      {"Ctrl+4 in CSI u is no quit", "\x1b[52;5u", {}, Pressed({Key::kCharacter, '4', kCtrl})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Events(c.bytes, c.options), std::vector<TerminalEvent>{c.event});
  }
}

TEST(KeyParser, AltIsAddedToTheKeyAfterEsc) {
  EXPECT_EQ(Events("\x1b\r"), std::vector{Pressed({Key::kEnter, 0, kAlt})});
  EXPECT_EQ(Events("\x1b\x7f"), std::vector{Pressed({Key::kBackspace, 0, kAlt})});
  DecoderOptions h;
  // With 08h as the erase character, 7Fh already means Ctrl+Backspace, so the ESC in front adds
  // Alt to Ctrl.
  h.erase = 0x08;
  EXPECT_EQ(Events("\x1b\x7f", h),
            std::vector{Pressed({Key::kBackspace, 0, {.alt = true, .ctrl = true}})});
}

// CSI Z is back tab, Shift+Tab; a modifier parameter adds to the Shift.
TEST(KeyParser, BackTabKeepsItsModifiers) {
  EXPECT_EQ(Events("\x1b[Z"), std::vector{Pressed({Key::kTab, 0, kShift})});
  EXPECT_EQ(Events("\x1b[1;5Z"),
            std::vector{Pressed({Key::kTab, 0, {.shift = true, .ctrl = true}})});
  // Parameter 6 is 1 + 1 + 4 and names Shift itself, so it gives the same key as parameter 5
  // above.
  EXPECT_EQ(Events("\x1b[1;6Z"),
            std::vector{Pressed({Key::kTab, 0, {.shift = true, .ctrl = true}})});
  EXPECT_EQ(Events("\x1b[1;3Z"),
            std::vector{Pressed({Key::kTab, 0, {.shift = true, .alt = true}})});
}

TEST(KeyParser, SequencesOfNoKeyAreDropped) {
  for (const char* bytes : {"\x1b[I", "\x1b[<0;3;4M", "\x1b[99~", "\x1b[5u", "\x1b[?1;2c"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    // The pause has not passed, so these sequences must be recognised as complete and consumed at
    // once, not given up after a wait.
    ParseResult r = ParseInput(bytes, {}, false);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.consumed, std::string(bytes).size());
  }
}

}  // namespace
}  // namespace glyf
