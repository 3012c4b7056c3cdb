// The parser alone: one key's many terminal dialects come out as one
// canonical key, before any PC key code is involved.
#include "host/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrl{.ctrl = true};

// Parses the bytes in one call and keeps the key events. Events of other kinds are passed over, so
// a comparison with the result says nothing about them. The third argument is true here because a
// lone ESC has to come out as the Escape key, with nothing after it that could complete a
// sequence.
std::vector<TerminalKey> Keys(std::string_view bytes, DecoderOptions options = {}) {
  std::vector<TerminalKey> keys;
  for (const TerminalEvent& e : ParseInput(bytes, options, true).events)
    if (e.kind == TerminalEvent::Kind::kKey) keys.push_back(e.key);
  return keys;
}

TEST(KeyParser, EachDialectGivesTheSameCanonicalKey) {
  struct Case {
    TerminalKey key;
    std::vector<std::string> forms;
  };
  // In the forms with parameters the modifier number is one more than a sum of shift 1, alt 2 and
  // ctrl 4: in \x1b[1;5F the 5 is 1 + 4, so End with Ctrl. The letter a after \x1b stands in a
  // literal of its own, since C++ would read \x1ba as one hex escape, and the NUL form needs an
  // explicit length. Byte 01h stays character 1 without modifiers; it is not turned into Ctrl+A.
  const Case cases[] = {
      {{Key::kUp, 0, {}}, {"\x1b[A", "\x1bOA", "\x1b[1;1A"}},
      {{Key::kHome, 0, {}}, {"\x1b[H", "\x1b[1~", "\x1b[7~", "\x1bOH"}},
      {{Key::kEnd, 0, kCtrl}, {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8;5~"}},
      {{Key::kF1, 0, {}}, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
      {{Key::kF1, 0, kShift}, {"\x1b[1;2P", "\x1bO2P", "\x1b[11;2~"}},
      {{Key::kF3, 0, kCtrl}, {"\x1b[1;5R", "\x1b[13;5~"}},
      {{Key::kEnter, 0, {}}, {"\r", "\x1bOM", "\x1b[13u"}},
      {{Key::kEnter, 0, kCtrl}, {"\x1b[13;5u", "\x1b[27;5;13~"}},
      {{Key::kTab, 0, kShift}, {"\x1b[Z", "\x1b[9;2u", "\x1b[27;2;9~"}},
      {{Key::kBackspace, 0, {}}, {"\x7f", "\x1b[127u"}},
      {{Key::kBackspace, 0, kCtrl}, {"\x08", "\x1b[127;5u", "\x1b[27;5;127~"}},
      {{Key::kCharacter, 'a', kAlt},
       {"\x1b"
        "a",
        "\x1b[97;3u", "\x1b[27;3;97~"}},
      {{Key::kCharacter, 'a', kCtrl}, {"\x1b[97;5u"}},
      {{Key::kCharacter, 1, {}}, {"\x01"}},
      {{Key::kCharacter, '@', kCtrl}, {std::string("\0", 1)}},
      {{Key::kCharacter, U'\u00e9', {}}, {"\xc3\xa9", "\x1b[233u"}},
      {{Key::kEscape, 0, {}}, {"\x1b", "\x1b[27u"}},
      {{Key::kInterrupt, 0, {}}, {"\x03", "\x1b[99;5u", "\x1b[67;6u", "\x1b[27;5;99~"}},
      {{Key::kQuit, 0, {}}, {"\x1c", "\x1b[92;5u", "\x1b[124;6u", "\x1b[27;5;92~"}},
      {{Key::kSuspend, 0, {}}, {"\x1a", "\x1b[122;5u", "\x1b[27;5;122~"}},
  };
  for (const Case& c : cases)
    for (const std::string& form : c.forms) {
      SCOPED_TRACE(testing::PrintToString(form));
      // Comparing whole lists also fails a form that gives no key, or two.
      EXPECT_EQ(Keys(form), std::vector<TerminalKey>{c.key});
    }
}

// The job-control keys are the tty's characters as it had them before raw
// mode; a character it did not use is an ordinary key, and NUL never is one.
TEST(KeyParser, JobControlKeysFollowTheTtysCharacters) {
  DecoderOptions none;
  // Zero stands for a character the tty does not use. The NUL row below checks that byte 00h is
  // not matched against these zeros.
  none.interrupt = none.quit = none.suspend = 0;
  DecoderOptions intr_x = none;  // stty intr ^X
  // Ctrl keeps the low five bits of a letter: x is 78h, which leaves 18h.
  intr_x.interrupt = 0x18;
  struct Case {
    const char* name;
    std::string bytes;
    DecoderOptions options;
    TerminalKey key;
  };
  const Case cases[] = {
      {"intr ^X", "\x18", intr_x, {Key::kInterrupt, 0, {}}},
      {"Ctrl+X in CSI u with intr ^X", "\x1b[120;5u", intr_x, {Key::kInterrupt, 0, {}}},
      {"03h when intr is elsewhere", "\x03", intr_x, {Key::kCharacter, 3, {}}},
      {"Ctrl+C in CSI u when intr is elsewhere",
       "\x1b[99;5u",
       intr_x,
       {Key::kCharacter, 'c', kCtrl}},
      {"1Ah with no susp", "\x1a", none, {Key::kCharacter, 0x1A, {}}},
      {"NUL with every character undefined",
       std::string("\0", 1),
       none,
       {Key::kCharacter, '@', kCtrl}},
      {"Ctrl+Alt+C as ESC 03h: the tty would take the 03h",
       "\x1b\x03",
       {},
       {Key::kInterrupt, 0, kAlt}},
      {"Ctrl+Alt+C reported whole is no interrupt",
       "\x1b[99;7u",
       {},
       {Key::kCharacter, 'c', {.alt = true, .ctrl = true}}},
      {"Ctrl+4 in CSI u is no quit", "\x1b[52;5u", {}, {Key::kCharacter, '4', kCtrl}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Keys(c.bytes, c.options), std::vector<TerminalKey>{c.key});
  }
}

TEST(KeyParser, AltIsAddedToTheKeyAfterEsc) {
  EXPECT_EQ(Keys("\x1b\r"), (std::vector<TerminalKey>{{Key::kEnter, 0, kAlt}}));
  EXPECT_EQ(Keys("\x1b\x7f"), (std::vector<TerminalKey>{{Key::kBackspace, 0, kAlt}}));
  DecoderOptions h;
  // With 08h as the erase character, 7Fh reads as Ctrl+Backspace, and the ESC before it adds Alt.
  h.erase = 0x08;
  EXPECT_EQ(Keys("\x1b\x7f", h),
            (std::vector<TerminalKey>{{Key::kBackspace, 0, {.alt = true, .ctrl = true}}}));
}

TEST(KeyParser, SequencesOfNoKeyAreDropped) {
  for (const char* bytes : {"\x1b[I", "\x1b[<0;3;4M", "\x1b[99~", "\x1b[5u", "\x1b[?1;2c"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    ParseResult r = ParseInput(bytes, {}, false);
    EXPECT_TRUE(r.events.empty());
    // A dropped sequence must still be consumed to its last byte, or the rest would be read next
    // as typed characters.
    EXPECT_EQ(r.consumed, std::string(bytes).size());
  }
}

}  // namespace
}  // namespace host
