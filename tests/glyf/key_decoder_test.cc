/*
 * Checks how terminal bytes become PC key codes, signals and cursor reports. One table of byte
 * strings and expected keys serves two tests: the first decodes each string at once, the second
 * cuts it in two and carries the unconsumed bytes over, as a reader of a slow terminal must. The
 * last argument of DecodeInput says whether the pause after the bytes has passed, which settles
 * what an unfinished sequence means. The remaining tests cover the tty's own characters, the
 * length limit and cursor reports.
 */
#include "glyf/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

namespace glyf {
namespace {

// Signals and cursor reports are left out, which is why the table can expect an empty list for
// Ctrl+C although it produces an event.
std::vector<pc::KeyCode> Keys(const DecodeResult& r) {
  std::vector<pc::KeyCode> keys;
  for (const InputEvent& e : r.events)
    if (e.kind == InputEvent::Kind::kKey) keys.push_back(e.key);
  return keys;
}

struct KeyCase {
  const char* name;
  // A std::string can hold the NUL of Ctrl+Space when built with a length. Some literals in the
  // table are split because a hex escape takes in the hex digits after it: unsplit, ESC and "a"
  // would read as the one escape \x1ba.
  std::string bytes;
  std::vector<pc::KeyCode> keys;
  // False where one key is expected but other input comes before it. The focus report ahead of
  // 'q', for instance, is consumed as soon as it is complete, so a cut behind it does not leave
  // consumed at 0.
  bool one_sequence = true;  // the bytes are one key's sequence and nothing else
};

// Every key of the line edit field's tables, in tmux's and xterm's forms, and
// a few from rxvt and the Linux console.
const KeyCase kKeyCases[] = {
    {"Escape after the wait", "\x1b", {27}},
    {"Enter", "\r", {13}},
    {"Ctrl+J", "\n", {10}},
    {"Ctrl+Enter tmux modifyOtherKeys", "\x1b[13;5u", {10}},
    {"Ctrl+Enter xterm modifyOtherKeys", "\x1b[27;5;13~", {10}},
    {"Tab", "\t", {9}},
    {"Shift+Tab", "\x1b[Z", {-15}},
    {"Ctrl+Shift+Tab is Ctrl+Tab, as the BIOS lets Ctrl win", "\x1b[9;6u", {-148}},
    {"Ctrl+Shift+Tab as back tab with Ctrl", "\x1b[1;5Z", {-148}},
    {"Up", "\x1b[A", {-72}},
    {"Down", "\x1b[B", {-80}},
    {"Right", "\x1b[C", {-77}},
    {"Left", "\x1b[D", {-75}},
    {"Up in keypad mode", "\x1bOA", {-72}},
    {"Left in keypad mode", "\x1bOD", {-75}},
    {"Page Up", "\x1b[5~", {-73}},
    {"Page Down", "\x1b[6~", {-81}},
    {"Home tmux", "\x1b[1~", {-71}},
    {"End tmux", "\x1b[4~", {-79}},
    {"Home xterm", "\x1b[H", {-71}},
    {"End xterm", "\x1b[F", {-79}},
    {"Home rxvt", "\x1b[7~", {-71}},
    {"End rxvt", "\x1b[8~", {-79}},
    {"Home SS3", "\x1bOH", {-71}},
    {"Ins", "\x1b[2~", {-82}},
    {"Del", "\x1b[3~", {-83}},
    {"Ctrl+Home", "\x1b[1;5H", {-119}},
    {"Ctrl+End", "\x1b[1;5F", {-117}},
    {"Ctrl+Home tilde form", "\x1b[1;5~", {-119}},
    {"Backspace is the erase character", "\x7f", {8}},
    {"Ctrl+Backspace xterm", "\x08", {127}},
    {"Ctrl+Backspace tmux modifyOtherKeys", "\x1b[127;5u", {127}},
    {"Ctrl+Backspace xterm modifyOtherKeys", "\x1b[27;5;127~", {127}},
    {"Ctrl+G", "\x07", {7}},
    {"Ctrl+A", "\x01", {1}},
    {"Ctrl+C is the tty's interrupt, no PC key", "\x03", {}},
    {"F1", "\x1bOP", {-59}},
    {"F4", "\x1bOS", {-62}},
    {"F5", "\x1b[15~", {-63}},
    {"F6", "\x1b[17~", {-64}},
    {"F10", "\x1b[21~", {-68}},
    {"F11", "\x1b[23~", {-133}},
    {"F12", "\x1b[24~", {-134}},
    {"F1 rxvt", "\x1b[11~", {-59}},
    {"F1 Linux console", "\x1b[[A", {-59}},
    {"F5 Linux console", "\x1b[[E", {-63}},
    {"Shift+F1", "\x1b[1;2P", {-84}},
    {"Shift+F10", "\x1b[21;2~", {-93}},
    {"Ctrl+F1", "\x1b[1;5P", {-94}},
    {"Ctrl+F5", "\x1b[15;5~", {-98}},
    {"Ctrl+F3 is not a cursor report", "\x1b[1;5R", {-96}},
    {"Alt+F1", "\x1b[1;3P", {-104}},
    {"Alt+F10", "\x1b[21;3~", {-113}},
    {"Ctrl+Alt+F1 counts as Alt", "\x1b[1;7P", {-104}},
    {"Shift+F1 in the old SS3 form", "\x1bO2P", {-84}},
    {"Ctrl+Up", "\x1b[1;5A", {-141}},
    {"Shift+Up is Up", "\x1b[1;2A", {-72}},
    {"Alt+Left", "\x1b[1;3D", {-155}},
    {"Ctrl+Del", "\x1b[3;5~", {-147}},
    {"Alt+letter",
     "\x1b"
     "a",
     {-30}},
    {"Alt+capital", "\x1bQ", {-16}},
    {"Alt+digit",
     "\x1b"
     "1",
     {-120}},
    {"Alt+Enter", "\x1b\r", {-28}},
    {"keypad Enter", "\x1bOM", {13}},
    {"keypad digit", "\x1bOq", {'1'}},
    {"printable ASCII", "Az ~}", {'A', 'z', ' ', '~', '}'}},
    {"Ctrl+Space", std::string("\0", 1), {-3}},
    {"UTF-8 letter in code page 437", "\xc3\xa9", {0x82}},
    {"UTF-8 box drawing", "\xe2\x95\x90", {0xCD}},
    {"UTF-8 with no PC glyph is no key",
     "\xe2\x82\xac"
     "x",
     {'x'}},
    {"CSI u letter with Ctrl", "\x1b[97;5u", {1}},
    {"CSI u plain", "\x1b[97u", {'a'}},
    {"kitty sub-parameters", "\x1b[97:65;2u", {'A'}},
    {"modifyOtherKeys Shift+Tab", "\x1b[27;2;9~", {-15}},
    {"focus and mouse reports are dropped", "\x1b[I\x1b[<0;3;4Mq", {'q'}, false},
    {"an unknown CSI is dropped", "\x1b[99~x", {'x'}, false},
    {"Escape twice", "\x1b\x1b", {27, 27}},
    {"stray UTF-8 continuation dropped",
     "\x80"
     "a",
     {'a'}},
    {"control byte breaks a CSI", "\x1b[1\r", {13}, false},
    {"several keys in one read", "ab\x1b[A\x1b[3~\x1bOP\r", {'a', 'b', -72, -83, -59, 13}},
    {"Escape then a key in one read", "\x1b\x1b[A", {27, -72}},
};

TEST(KeyDecoder, EveryKeyInItsTerminalForms) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // With the pause passed, a lone ESC is the Escape key and not the start of something longer.
    DecodeResult r = DecodeInput(c.bytes, DecoderOptions{}, true);
    EXPECT_EQ(Keys(r), c.keys);
    // Input that gives no key must still be used up, or it would be decoded again with the next
    // read.
    EXPECT_EQ(r.consumed, c.bytes.size());
  }
}

// The job-control keys come out as the signals the tty would have raised,
// in order with the keys around them; a tty with other characters has them.
TEST(KeyDecoder, JobControlKeysAreSignalsInTheirPlace) {
  using Kind = InputEvent::Kind;
  // With these options 18h raises SIGINT and 03h is plain key 3. A quit of 0 means the tty has no
  // such character, so 1Ch becomes a key as well.
  DecoderOptions stty_intr_x;  // stty intr ^X quit undef
  stty_intr_x.interrupt = 0x18;
  stty_intr_x.quit = 0;
  struct Case {
    const char* name;
    std::string bytes;
    DecoderOptions options;
    std::vector<InputEvent> events;
  };
  // The initializers give kind, key code, the row and column of a cursor report, and the signal
  // number; fields that do not belong to the kind are 0.
  const Case cases[] = {
      {"Ctrl+C between keys",
       "a\x03"
       "b",
       {},
       {{Kind::kKey, 'a', 0, 0, 0}, {Kind::kSignal, 0, 0, 0, SIGINT}, {Kind::kKey, 'b', 0, 0, 0}}},
      {"Ctrl+Z", "\x1a", {}, {{Kind::kSignal, 0, 0, 0, SIGTSTP}}},
      {"Ctrl+\\", "\x1c", {}, {{Kind::kSignal, 0, 0, 0, SIGQUIT}}},
      {"Ctrl+C in CSI u", "\x1b[99;5u", {}, {{Kind::kSignal, 0, 0, 0, SIGINT}}},
      {"Ctrl+Alt+C as ESC 03h", "\x1b\x03", {}, {{Kind::kSignal, 0, 0, 0, SIGINT}}},
      {"the tty's own intr", "\x18", stty_intr_x, {{Kind::kSignal, 0, 0, 0, SIGINT}}},
      {"03h once intr is elsewhere", "\x03", stty_intr_x, {{Kind::kKey, 3, 0, 0, 0}}},
      {"1Ch with quit undefined", "\x1c", stty_intr_x, {{Kind::kKey, 0x1C, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole events are compared, unlike in the tests that use Keys, so a signal that changes
    // places with a neighbouring key fails here.
    EXPECT_EQ(DecodeInput(c.bytes, c.options, true).events, c.events);
  }
}

TEST(KeyDecoder, KeysSplitAnywhereAcrossReadsComeOutWhole) {
  // Each key's bytes cut at every point: the first part leaves the sequence
  // unfinished without the pause, and the two parts together give the key.
  for (const KeyCase& c : kKeyCases) {
    // A string of n bytes has n - 1 cuts: ESC [ A is cut after 1 and after 2 bytes, and one-byte
    // cases run no round at all.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      std::string first = c.bytes.substr(0, cut);
      DecodeResult a = DecodeInput(first, DecoderOptions{}, false);
      // The caller's part of the contract: bytes not consumed go in front of the next read. For
      // "ab" ESC [ A and so on, cut at 3, the first call consumes 2 and the ESC is decoded again
      // together with "[A".
      std::string rest = first.substr(a.consumed) + c.bytes.substr(cut);
      DecodeResult b = DecodeInput(rest, DecoderOptions{}, true);
      std::vector<pc::KeyCode> keys = Keys(a);
      for (pc::KeyCode k : Keys(b)) keys.push_back(k);
      // The stricter check needs a string that is a single escape sequence. With several keys, or
      // input dropped ahead of the key, the first part may rightly consume something.
      if (c.one_sequence && c.keys.size() == 1 && c.bytes[0] == '\x1b') {
        // Before the wait, a cut-off sequence is neither a key nor dropped.
        EXPECT_EQ(a.consumed, 0u);
        EXPECT_TRUE(a.events.empty());
      }
      // Wherever the cut falls, the keys of both calls joined must equal those of the uncut
      // string.
      EXPECT_EQ(keys, c.keys);
    }
  }
}

TEST(KeyDecoder, UnfinishedSequencesWaitForTheirRestUntilThePause) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<pc::KeyCode> keys_before_pause;
    std::size_t consumed_before_pause;
    std::vector<pc::KeyCode> keys_at_pause;
  };
  // At the pause, ESC [ and ESC O turn out to be Alt with '[' and Alt with 'O', giving -26 and
  // -24. Half a CSI or half a UTF-8 character has no such reading and is dropped without a key.
  const Case cases[] = {
      {"lone ESC", "\x1b", {}, 0, {27}},
      {"ESC [", "\x1b[", {}, 0, {-26}},
      {"ESC O", "\x1bO", {}, 0, {-24}},
      {"half a CSI", "\x1b[1;5", {}, 0, {}},
      {"a key then a lone ESC", "x\x1b", {'x'}, 1, {'x', 27}},
      {"half a UTF-8 character", "\xc3", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult before = DecodeInput(c.bytes, DecoderOptions{}, false);
    EXPECT_EQ(Keys(before), c.keys_before_pause);
    EXPECT_EQ(before.consumed, c.consumed_before_pause);
    // This call gets the full bytes again and not the unconsumed rest, so 'x' is expected in both
    // key lists of its case.
    DecodeResult at = DecodeInput(c.bytes, DecoderOptions{}, true);
    EXPECT_EQ(Keys(at), c.keys_at_pause);
    EXPECT_EQ(at.consumed, c.bytes.size());
  }
}

TEST(KeyDecoder, AnEndlessSequenceIsDroppedOnceTooLong) {
  // The string is kMaxSequenceBytes + 2 bytes long and has no final byte, so it stays unfinished
  // however much of it is read.
  std::string endless = "\x1b[" + std::string(kMaxSequenceBytes, '1');
  // The pause has not passed, so it is the length alone that makes the decoder give up the
  // sequence.
  DecodeResult r = DecodeInput(endless, DecoderOptions{}, false);
  EXPECT_EQ(r.consumed, endless.size());
  EXPECT_TRUE(r.events.empty());
}

TEST(KeyDecoder, TheEraseCharacterDecidesWhichByteIsBackspace) {
  DecoderOptions h;
  // The erase character is Backspace, key 8, and the other byte of the pair is Ctrl+Backspace, key
  // 127. Setting erase to 08h therefore swaps the two results.
  h.erase = 0x08;
  EXPECT_EQ(Keys(DecodeInput("\x08\x7f", h, true)), (std::vector<pc::KeyCode>{8, 127}));
  EXPECT_EQ(Keys(DecodeInput("\x08\x7f", DecoderOptions{}, true)),
            (std::vector<pc::KeyCode>{127, 8}));
}

TEST(KeyDecoder, CursorReportOnlyWhileOneIsAwaited) {
  DecoderOptions awaiting;
  awaiting.expect_cursor_report = true;
  // The same bytes have two readings: a report of row 25, column 1, or F3 with modifiers. The
  // option decides, and the keys on both sides must keep their places.
  DecodeResult r = DecodeInput("a\x1b[25;1Rb", awaiting, false);
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_EQ(r.events[0], (InputEvent{InputEvent::Kind::kKey, 'a', 0, 0, 0}));
  EXPECT_EQ(r.events[1], (InputEvent{InputEvent::Kind::kCursorReport, 0, 25, 1, 0}));
  EXPECT_EQ(r.events[2], (InputEvent{InputEvent::Kind::kKey, 'b', 0, 0, 0}));
  EXPECT_EQ(Keys(DecodeInput("\x1b[25;1R", DecoderOptions{}, false)),
            (std::vector<pc::KeyCode>{-61}));  // F3 in xterm's modified form
}

}  // namespace
}  // namespace glyf
