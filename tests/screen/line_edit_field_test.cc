/*
 * Runs the line edit field on a simulated PC with scripted keys, then checks the buffer, the
 * screen cells, the cursor, the beeps and the exit index. Script installs a key source that notes
 * the cursor and hands over one key per request, and Edit runs a field on top of it and gathers
 * the results in an Outcome. Tests that need another position, page or several calls use Script
 * and RunProgram directly. The console is started before a field is opened, and a script has to
 * end with an active exit key: a field that asks for more ends in a MachineFault instead of a
 * hang.
 */
#include "screen/line_edit_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/text_mode.h"
#include "screen/console.h"
#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

using pc::sim::Adapter;

// Key codes as the field reads them: characters, or minus the scan code.
constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kCtrlEnter = 10;
constexpr int kTab = 9;
constexpr int kCtrlC = 3;
constexpr int kBackspace = 8;
// The same code as character 127, so the field has to choose between the two; a key script pins
// down that the editing key wins.
constexpr int kCtrlBackspace = 127;
constexpr int kIns = -82;
constexpr int kDel = -83;
constexpr int kLeft = -75;
constexpr int kRight = -77;
constexpr int kHome = -71;
constexpr int kEnd = -79;
constexpr int kCtrlHome = -119;
constexpr int kCtrlEnd = -117;
constexpr int kUp = -72;
constexpr int kF10 = -68;
constexpr int kShiftF1 = -84;
constexpr int kAltF10 = -113;

// Has no lower case and no punctuation, so 'a' and '-' serve as refused characters in the scripts.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";

// The field the key scripts open: row 5, column 10 (0-based 4 and 9).
constexpr int kRow = 5;
constexpr int kColumn = 10;
// The 0-based column of the first cell. Subtracting it from a cursor column gives the index in the
// field: column 12 is index 3. It is also the offset into a row's text.
constexpr int kOriginColumn = kColumn - 1;

// Zero times gives an empty string, which the cases without any cells rely on.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Outcome {
  std::string buffer;
  // Stays -1 when the field never returns, a value that no exit key produces.
  int exit = -1;
  // The BIOS cursor each time the field asked for a key.
  std::vector<pc::CursorState> at_keys;
  // Set when the field asked for a key after the script had ended.
  bool ran_dry = false;
};

class LineEditFieldTest : public SimTest {
 protected:
  // Feeds the keys one by one, noting the cursor of the page before each.
  void Script(std::vector<int> keys, Outcome& out, int page = 0) {
    // The key source owns the keys and its position in them but refers to out, so out must live as
    // long as the field may still ask for keys. The page must be the one the field is opened on,
    // or at_keys would record the wrong cursor.
    host().key_source = [keys = std::move(keys), next = std::size_t{0}, &out,
                         page](pc::sim::Machine& m) mutable {
      // Returning without a key leaves the queue empty, and the machine then raises a
      // MachineFault.
      if (next == keys.size()) return;
      // Noted before the key is pushed, so entry n shows the cursor as it stood when key n was
      // asked for, after the effects of the keys before it.
      out.at_keys.push_back(m.Cursor(page));
      m.PushKey(keys[next++]);
    };
  }

  // Opens one field on text and returns what it left.
  Outcome Edit(const std::string& text, std::vector<int> keys, std::int16_t count = 20,
               const std::string& allowed = kLetters, std::int16_t colour = 15) {
    Outcome out;
    Script(std::move(keys), out);
    // The field edits this string in place, so its length is the field's width. What was typed is
    // still there if the run ends in a fault.
    out.buffer = text;
    try {
      RunProgram([&] {
        screen::ConsoleStart();
        out.exit = screen::EditField(
            base::TextView(allowed.data(), static_cast<std::uint16_t>(allowed.size())),
            base::TextSpan{out.buffer.data(), static_cast<std::uint16_t>(out.buffer.size())}, kRow,
            kColumn, colour, 0, count);
      });
    } catch (const pc::sim::MachineFault&) {
      // Recorded, not reported, so that a test can name the script that was too short or expect
      // the fault.
      out.ran_dry = true;
    }
    return out;
  }

  // Columns first..last (1-based) of rows top..bottom, one line per row.
  std::string Region(int top, int bottom, int first, int last, int page = 0) {
    // Columns are 1-based and inclusive: first 4 and last 8 give five characters starting at
    // offset 3.
    std::string text;
    for (int r = top; r <= bottom; ++r)
      text += RowText(machine(), r, page).substr(first - 1, last - first + 1) + "\n";
    return text;
  }
  // Same bounds as Region, but a cell takes two hex digits here, so offsets and lengths are
  // doubled.
  std::string RegionAttributes(int top, int bottom, int first, int last, int page = 0) {
    std::string text;
    for (int r = top; r <= bottom; ++r)
      text +=
          RowAttributes(machine(), r, page).substr((first - 1) * 2, (last - first + 1) * 2) + "\n";
    return text;
  }
};

// Foreground and background change places and then bit 7 is cleared: 0x1E becomes 0xE1 and then
// 0x61. Without the clearing, a bright foreground would turn into blinking.
TEST(FieldAttributeTest, SwapsTheHalvesAndClearsBlink) {
  const struct {
    std::int16_t colour;
    std::uint8_t attribute;
  } kCases[] = {
      {0x0F, 0x70}, {0x1E, 0x61}, {0x07, 0x70}, {0x00, 0x00},
      {0xFF, 0x7F}, {0x8F, 0x78}, {0x4A, 0x24}, {0x1F0, 0x0F},  // only the low byte counts
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(screen::FieldAttribute(c.colour), c.attribute);
  }
}

// One field at kRow and kColumn, its keys and the state it must leave. The last key has to be an
// active exit key, or the run ends dry.
struct KeyScript {
  const char* name;
  std::string text;  // its length is the width
  std::vector<int> keys;
  std::string buffer;
  // Ranges from 0 to the width. The width itself is the position past the end, where typing beeps.
  int index;  // cursor index when the exit key was read
  int beeps;
  int exit;
  // The highest active index in the exit-key table, so 20 still includes F10 and 1 leaves just
  // escape and enter. Zero or a negative number activates the whole table, and values above 50
  // count as 50.
  std::int16_t count = 20;
  std::string allowed = kLetters;
};

// Must stay above kKeyScripts, which copies it while the file's globals are initialized in order.
// End goes to the position after the last nonblank, index 2 here, and not to the end of the 16
// cells.
const std::string kAB14 = "AB" + std::string(14, ' ');

// Insert shifts the rest right only while the last cell is blank: X at 2 turns "ABCD " into
// "ABXCD", and the Y after it beeps and leaves the index at 3. Both ctrl+backspace and ctrl+end
// blank the cell under the cursor as well, so at 2 they turn "ABCDE" into "   DE" and "AB   ".
// Neither one shifts text or moves the cursor.
const KeyScript kKeyScripts[] = {
    {"escape first", "HELLO", {kEsc}, "HELLO", 0, 0, 0},
    {"enter first", "HELLO", {kEnter}, "HELLO", 0, 0, 1},
    {"overwrite to the last position and past the end",
     "...",
     {'A', 'B', 'C', 'D', kEnter},
     "ABC",
     3,
     1,
     1},
    {"right to past the end, then a beep",
     "ABC",
     {kRight, kRight, kRight, kRight, kUp},
     "ABC",
     3,
     1,
     5},
    {"left and right within the field",
     "ABC",
     {kRight, kRight, kLeft, 'X', kEnter},
     "AXC",
     2,
     0,
     1},
    {"end on an all-blank field", "    ", {kRight, kEnd, kEnter}, "    ", 0, 0, 1},
    {"end on a full field", "ABCD", {kEnd, kEnter}, "ABCD", 4, 0, 1},
    {"end after AB and blanks", kAB14, {kEnd, kEnter}, kAB14, 2, 0, 1},
    {"home", "ABCD", {kEnd, kHome, 'X', kEnter}, "XBCD", 1, 0, 1},
    {"backspace at 0: nothing", "ABC", {kBackspace, kEnter}, "ABC", 0, 0, 1},
    {"left at 0 beeps", "ABC", {kLeft, kEnter}, "ABC", 0, 1, 1},
    {"del past the end: nothing", "ABC", {kEnd, kDel, kEnter}, "ABC", 3, 0, 1},
    {"backspace past the end", "ABC", {kEnd, kBackspace, kEnter}, "AB ", 2, 0, 1},
    {"del at 1", "ABCDE", {kRight, kDel, kEnter}, "ACDE ", 1, 0, 1},
    {"backspace at 1", "ABCDE", {kRight, kBackspace, kEnter}, "BCDE ", 0, 0, 1},
    {"ctrl+backspace at 2", "ABCDE", {kRight, kRight, kCtrlBackspace, kEnter}, "   DE", 2, 0, 1},
    {"ctrl+backspace past the end", "ABCDE", {kEnd, kCtrlBackspace, kEnter}, "     ", 5, 0, 1},
    {"ctrl+end at 2", "ABCDE", {kRight, kRight, kCtrlEnd, kEnter}, "AB   ", 2, 0, 1},
    {"ctrl+end past the end", "ABCDE", {kEnd, kCtrlEnd, kEnter}, "ABCDE", 5, 0, 1},
    {"ctrl+home", "ABCDE", {kRight, kRight, kCtrlHome, kEnter}, "     ", 0, 0, 1},
    {"insert X at 2", "ABCD ", {kIns, kRight, kRight, 'X', kEnter}, "ABXCD", 3, 0, 1},
    {"insert once the last position is taken",
     "ABCD ",
     {kIns, kRight, kRight, 'X', 'Y', kEnter},
     "ABXCD",
     3,
     1,
     1},
    {"insert on the last position", "ABCD ", {kIns, kEnd, 'X', kEnter}, "ABCDX", 5, 0, 1},
    {"insert on a taken last position",
     "ABCDE",
     {kIns, kRight, kRight, kRight, kRight, 'X', kEnter},
     "ABCDE",
     4,
     1,
     1},
    {"ins twice is overwrite again", "ABC ", {kIns, kIns, 'X', kEnter}, "XBC ", 1, 0, 1},
    {"a character outside the allowed set beeps", "ABC", {'a', '-', 'B', kEnter}, "BBC", 1, 2, 1},
    {"127 is ctrl+backspace even when allowed",
     "ABC",
     {kCtrlBackspace, kEnter},
     " BC",
     0,
     0,
     1,
     20,
     "\x7f"
     "ABC"},
    {"128 to 255 beep even when allowed",
     "ABC",
     {128, 200, 255, kEnter},
     "ABC",
     0,
     3,
     1,
     20,
     "\x80\xc8\xff"
     "A"},
    {"ctrl+c and unknown extended keys beep", "ABC", {kCtrlC, -30, kEnter}, "ABC", 0, 2, 1},
    {"escape keeps what was typed", "ABC", {'X', 'Y', kEsc}, "XYC", 2, 0, 0},
    {"count 20: F10 ends with 20", "A", {kF10}, "A", 0, 0, 20},
    {"count 20: shift+F1 beeps", "A", {kShiftF1, kEsc}, "A", 0, 1, 0},
    {"count 0: shift+F1 ends with 21", "A", {kShiftF1}, "A", 0, 0, 21, 0},
    {"count 0: alt+F10 ends with 50", "A", {kAltF10}, "A", 0, 0, 50, 0},
    {"negative count means all keys", "A", {kAltF10}, "A", 0, 0, 50, -3},
    {"count 1: only escape and enter", "A", {kTab, kCtrlEnter, kUp, kEnter}, "A", 0, 3, 1, 1},
    {"count 50: alt+F10 ends with 50", "A", {kAltF10}, "A", 0, 0, 50, 50},
    {"count 60 counts as 50", "A", {kAltF10}, "A", 0, 0, 50, 60},
    {"count 60: keys past the table beep", "A", {-114, -120, kEnter}, "A", 0, 2, 1, 60},
};

TEST_F(LineEditFieldTest, KeyScripts) {
  for (const KeyScript& s : kKeyScripts) {
    SCOPED_TRACE(s.name);
    Reboot({});
    // The text lands on row 25, after 24 line ends, where scrolling of the screen would move or
    // erase it.
    FillScreen(machine(), std::string(24, '\n') + "under the field", 0x07);
    // Away from the field, so that a cursor left in the field cannot pass for a restored one.
    machine().SetCursor(20, 3);
    pc::CursorState start = machine().Cursor();

    Outcome out = Edit(s.text, s.keys, s.count, s.allowed);

    ASSERT_FALSE(out.ran_dry) << "the field read past the script";
    EXPECT_EQ(machine().keys_left(), 0u);
    // Each request adds one entry, so fewer entries than keys means that an earlier key already
    // ended the field.
    EXPECT_EQ(out.at_keys.size(), s.keys.size()) << "the field ended before the last key";
    EXPECT_EQ(out.buffer, s.buffer);
    EXPECT_EQ(out.exit, s.exit);
    EXPECT_EQ(beeps(), s.beeps);
    // Guards the back() calls below, which need at least one entry.
    ASSERT_FALSE(out.at_keys.empty());
    EXPECT_EQ(out.at_keys.back().row, kRow - 1);
    EXPECT_EQ(out.at_keys.back().column - kOriginColumn, s.index);

    // The cells still show the text in the field attribute; nothing else moved.
    int width = static_cast<int>(s.text.size());
    EXPECT_EQ(RowText(machine(), kRow).substr(kOriginColumn, width), s.buffer);
    // Colour 15 is 0x0F, whose swapped attribute is 0x70.
    EXPECT_EQ(RowAttributes(machine(), kRow).substr(kOriginColumn * 2, width * 2),
              Repeat("70", width));
    // The cursor may rest on this cell when it is past the end, but the field must not write there
    // or recolour it.
    EXPECT_EQ(RowText(machine(), kRow).substr(kOriginColumn + width, 1), " ");
    EXPECT_EQ(RowAttributes(machine(), kRow).substr((kOriginColumn + width) * 2, 2), "07");
    EXPECT_EQ(RowText(machine(), pc::kScreenRows).substr(0, 15), "under the field");
    pc::CursorState end = machine().Cursor();
    EXPECT_EQ(end.row, start.row);
    EXPECT_EQ(end.column, start.column);
    EXPECT_EQ(end.shape, start.shape);
  }
}

// The whole exit-key table, as codes: with every key active, each key ends
// the field with its own index.
TEST_F(LineEditFieldTest, EveryExitKeyEndsWithItsIndex) {
  // The position in this array is the expected exit value, so the order matters: 11 single keys,
  // then four groups of ten. F10 is at 11 + 9 = 20 and Alt+F10 at 50.
  const int kExitKeys[screen::kExitKeyCount] = {
      27,   13,   10,   9,    -15,  -72,  -80,  -73,  -81,  7,    1,  // Esc .. Ctrl+A
      -59,  -60,  -61,  -62,  -63,  -64,  -65,  -66,  -67,  -68,      // F1-F10
      -84,  -85,  -86,  -87,  -88,  -89,  -90,  -91,  -92,  -93,      // Shift+F1-F10
      -94,  -95,  -96,  -97,  -98,  -99,  -100, -101, -102, -103,     // Ctrl+F1-F10
      -104, -105, -106, -107, -108, -109, -110, -111, -112, -113,     // Alt+F1-F10
  };
  for (int index = 0; index < screen::kExitKeyCount; ++index) {
    SCOPED_TRACE(index);
    Reboot({});
    // Count 0 activates the whole table; a count of 20 would make the keys from index 21 on beep
    // and the script run dry.
    Outcome out = Edit("A", {kExitKeys[index]}, 0);
    ASSERT_FALSE(out.ran_dry);
    EXPECT_EQ(out.exit, index);
  }
}

// The other tests depend on this: X does not end the field, so it asks for a second key, and that
// must stop the run instead of blocking it.
TEST_F(LineEditFieldTest, ScriptThatRunsDryFailsInsteadOfWaiting) {
  Outcome out = Edit("ABC", {'X'});
  EXPECT_TRUE(out.ran_dry);
}

// Row 2, column 4 and width 5 cover columns 4 to 8. Those five cells alone change from 0x1E to
// 0x61, and the x on either side keeps its character and colour.
TEST_F(LineEditFieldTest, ScreenOfAFieldInItsColours) {
  FillScreen(machine(), "0123456789012345\nxxxxxxxxxxxxxxxx\n", 0x1E);
  std::string buffer = "AB   ";
  int exit = -1;
  Outcome out;
  Script({'C', kEnter}, out);
  // Edit is bound to kRow and kColumn, so the field is opened directly here.
  RunProgram([&] {
    screen::ConsoleStart();
    exit = screen::EditField("ABC", {buffer.data(), 5}, 2, 4, 0x1E, 0, 20);
  });
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(buffer, "CB   ");
  EXPECT_EQ(Region(1, 3, 1, 12),
            "012345678901\n"
            "xxxCB   xxxx\n"
            "            \n");
  EXPECT_EQ(RegionAttributes(1, 3, 1, 12),
            "1E1E1E1E1E1E1E1E1E1E1E1E\n"
            "1E1E1E61616161611E1E1E1E\n"
            "1E1E1E1E1E1E1E1E1E1E1E1E\n");
}

TEST_F(LineEditFieldTest, CursorShapesFollowTheModeAndComeBack) {
  const struct {
    const char* name;
    Adapter adapter;
    std::uint16_t overwrite;
    std::uint16_t insert;
  } kAdapters[] = {
      {"colour", Adapter::kColour, 0x0607, 0x0407},
      {"monochrome", Adapter::kMono, 0x0B0C, 0x090C},
  };
  for (const auto& a : kAdapters) {
    SCOPED_TRACE(a.name);
    Reboot({});
    machine().video().SetAdapter(a.adapter);
    pc::BiosSetCursorShape(0x2000);  // hidden, as a caller might leave it
    machine().SetCursor(7, 40);
    std::vector<std::uint16_t> drawing_shapes;
    // Notes the cursor shape at each character written, which shows what shape is set while the
    // cells are being drawn and not just while the field waits for a key.
    machine().instruments().on_teletype = [&](std::uint8_t) {
      drawing_shapes.push_back(machine().Cursor().shape);
    };

    // X overwrites A, giving "XB ". Y then goes in at index 1 and pushes B into the blank last
    // cell, giving "XYB".
    Outcome out = Edit("AB ", {'X', kIns, 'Y', kIns, kEnter});

    ASSERT_FALSE(out.ran_dry);
    EXPECT_EQ(out.buffer, "XYB");
    std::vector<std::uint16_t> shapes;
    for (const auto& c : out.at_keys) shapes.push_back(c.shape);
    // One shape per key request. A shape follows the Ins before it, so the request for Y is the
    // first to show the insert shape and the one for Enter is back to overwrite.
    EXPECT_EQ(shapes, (std::vector<std::uint16_t>{a.overwrite, a.overwrite, a.insert, a.insert,
                                                  a.overwrite}));
    // Three cells drawn at the start, three more when Y is inserted; typed
    // characters go out in the mode's shape.
    EXPECT_EQ(drawing_shapes, (std::vector<std::uint16_t>{0x0B0C, 0x0B0C, 0x0B0C, a.overwrite,
                                                          0x0B0C, 0x0B0C, 0x0B0C, a.insert}));
    // The hidden shape must come back as it was, not be replaced by a default cursor.
    EXPECT_EQ(machine().Cursor().shape, 0x2000);
    EXPECT_EQ(machine().Cursor().row, 7);
    EXPECT_EQ(machine().Cursor().column, 40);
    EXPECT_EQ(RowAttributes(machine(), kRow).substr(kOriginColumn * 2, 6), "707070");
  }
}

TEST_F(LineEditFieldTest, EachCallStartsInOverwriteModeAtPositionZero) {
  std::string first = "ABCD ";
  std::string second = "ABCD ";
  Outcome out;
  // The first three keys belong to the first field and leave it in insert mode at index 4. X and
  // Enter go to the second.
  Script({kIns, kEnd, kEnter, 'X', kEnter}, out);
  RunProgram([&] {
    screen::ConsoleStart();
    screen::EditField(kLetters, {first.data(), 5}, 3, 1, 15, 0, 20);
    screen::EditField(kLetters, {second.data(), 5}, 4, 1, 15, 0, 20);
  });
  // Insert mode carried over would give "XABCD", and a cursor left at index 4 would give "ABCDX".
  EXPECT_EQ(second, "XBCD ");
  ASSERT_EQ(out.at_keys.size(), 5u);
  // Entry 3 is the second field's first request. Its row and column are 0-based, so row 4, column
  // 1 reads as 3 and 0.
  EXPECT_EQ(out.at_keys[3].row, 3);
  EXPECT_EQ(out.at_keys[3].column, 0);
  EXPECT_EQ(out.at_keys[3].shape, 0x0607);
}

// The field starts at the prompt's column plus its length plus one: "Name:" at column 3 gives 3 +
// 5 + 1 = 9, and an empty prompt gives 4. The blank cell between them keeps the normal attribute.
TEST_F(LineEditFieldTest, PromptFieldOpensOneColumnRightOfThePrompt) {
  const struct {
    const char* name;
    const char* prompt;
    std::int16_t column;
    const char* text;
    const char* attributes;
  } kCases[] = {
      {"prompt", "Name:", 3,
       "            \n"
       "  Name: AB  \n"
       "            \n",
       "070707070707070707070707\n"
       "070707070707070770707007\n"
       "070707070707070707070707\n"},
      {"empty prompt", "", 3,
       "            \n"
       "   AB       \n"
       "            \n",
       "070707070707070707070707\n"
       "070707707070070707070707\n"
       "070707070707070707070707\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    std::string buffer = "AB ";
    std::int16_t result = -1;
    std::uint8_t console_row = 0;
    std::uint8_t console_column = 0;
    Outcome out;
    // Tab has index 3 in the exit-key table, which is the result expected below.
    Script({kTab}, out);
    RunProgram([&] {
      screen::ConsoleStart();
      std::int16_t row = 2;
      std::int16_t column = c.column;
      std::int16_t colour = 15;
      std::int16_t count = 20;
      screen::PromptField(
          base::TextView(c.prompt, static_cast<std::uint16_t>(std::strlen(c.prompt))), row, column,
          result, kLetters, {buffer.data(), 3}, colour, count);
      console_row = screen::ConsoleRow();
      console_column = screen::ConsoleColumn();
    });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(Region(1, 3, 1, 12), c.text);
    EXPECT_EQ(RegionAttributes(1, 3, 1, 12), c.attributes);
    // The line end after the prompt leaves the console on the next row.
    EXPECT_EQ(console_row, 3);
    EXPECT_EQ(console_column, 1);
    // The BIOS cursor counts from 0, so this is the same place as console row 3, column 1.
    EXPECT_EQ(machine().Cursor().row, 2);
    EXPECT_EQ(machine().Cursor().column, 0);
  }
}

// The prompt goes out on row 24, and its line end scrolls the console window up by one, leaving
// "Go" on row 23. The field still opens on row 24, at column 1 + 2 + 1 = 4, so it must be drawn
// after the scroll or it would move up with the prompt. Row 25 takes no part in the scroll.
TEST_F(LineEditFieldTest, PromptOnTheLastWindowRowScrollsBeforeTheFieldOpens) {
  FillScreen(machine(), "top\nsecond\n", 0x07);
  std::string buffer = "AB";
  std::int16_t result = -1;
  Outcome out;
  Script({kEnter}, out);
  RunProgram([&] {
    screen::ConsoleStart();
    std::int16_t row = 24, column = 1, colour = 15, count = 20;
    screen::PromptField("Go", row, column, result, kLetters, {buffer.data(), 2}, colour, count);
  });
  EXPECT_EQ(result, 1);
  // The old second row is now the first, which shows that the window moved by exactly one row.
  EXPECT_EQ(Region(1, 1, 1, 6), "second\n");
  EXPECT_EQ(Region(23, 25, 1, 6),
            "Go    \n"
            "   AB \n"
            "      \n");
  EXPECT_EQ(RegionAttributes(24, 24, 1, 6), "070707707007\n");
}

// Arguments past the field's limits are brought onto the screen: rows and
// columns into range, the width cut so that the column past the end stays on
// the row, pages without a cursor slot taken as 0. Nothing outside the cells
// and the buffer's edited part may change.
TEST_F(LineEditFieldTest, ArgumentsPastTheLimitsStayOnTheScreenAndInTheBuffer) {
  // The used values are where the field must end up. The number of cells is the smaller of the
  // width and 80 minus the used column, so that the cursor still fits on the row past the end:
  // column 65 leaves 15 cells and column 1 leaves 79, even for a buffer of 300.
  const struct {
    const char* name;
    std::int16_t row;
    std::int16_t column;
    int width;
    std::int16_t page;
    Adapter adapter;
    int used_row;  // where the cells end up, 1-based
    int used_column;
    int cells;
  } kCases[] = {
      {"row 0 taken as 1", 0, 10, 5, 0, Adapter::kColour, 1, 10, 5},
      {"row 30 taken as 25", 30, 10, 5, 0, Adapter::kColour, 25, 10, 5},
      {"column 0 taken as 1", 3, 0, 5, 0, Adapter::kColour, 3, 1, 5},
      {"negative column taken as 1", 3, -7, 5, 0, Adapter::kColour, 3, 1, 5},
      {"field on the last row up to column 80", 25, 65, 16, 0, Adapter::kColour, 25, 65, 15},
      {"column 80 leaves no cells", 25, 80, 3, 0, Adapter::kColour, 25, 80, 0},
      {"column past the screen", 12, 200, 3, 0, Adapter::kColour, 12, 80, 0},
      {"width 0", 12, 10, 0, 0, Adapter::kColour, 12, 10, 0},
      {"buffer wider than the row", 12, 1, 300, 0, Adapter::kColour, 12, 1, 79},
      {"page 9 taken as 0", 3, 10, 3, 9, Adapter::kColour, 3, 10, 3},
      {"negative page taken as 0", 3, 10, 3, -1, Adapter::kColour, 3, 10, 3},
      {"monochrome has page 0 only", 3, 10, 3, 1, Adapter::kMono, 3, 10, 3},
      {"monochrome on the last row", 25, 70, 30, 0, Adapter::kMono, 25, 70, 10},
  };
  // More than the 79 cells a row can offer, so typing runs into the end of the field in each case.
  std::vector<int> keys(90, 'X');
  // Mixes inserting, deleting and blanking at both ends, where a wrong bound would reach outside
  // the buffer.
  for (int k : std::initializer_list<int>{kIns, kHome, 'Y', 'Y', kEnd, kBackspace, kDel, kRight,
                                          kRight, kLeft, kCtrlEnd, kHome, kCtrlBackspace, kCtrlHome,
                                          'Z', kIns, 'Z', kEnd, kRight})
    keys.push_back(k);
  // Brings the cursor past the end from any index, so the three Q that follow must be refused.
  keys.insert(keys.end(), 90, kRight);
  keys.insert(keys.end(), 3, 'Q');
  keys.push_back(kEnter);

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    // Set before the screen is filled, so that the # cells go to the memory of the adapter under
    // test.
    machine().video().SetAdapter(c.adapter);
    for (int r = 1; r <= pc::kScreenRows; ++r)
      for (int col = 1; col <= 80; ++col) machine().SetCell(r, col, 0x0723);  // '#'
    machine().SetCursor(10, 10);
    const std::string guard = "<guard>";
    // The guards on both sides show writes outside the buffer. K is not among the keys typed, so a
    // K that is still there marks a position the field left alone.
    std::string storage = guard + std::string(c.width, 'K') + guard;
    int exit = -1;
    Outcome out;
    Script(keys, out);
    try {
      RunProgram([&] {
        screen::ConsoleStart();
        exit = screen::EditField(
            kLetters, {storage.data() + guard.size(), static_cast<std::uint16_t>(c.width)}, c.row,
            c.column, 15, c.page, 20);
      });
    } catch (const pc::sim::MachineFault& fault) {
      // The script ends with Enter, so a fault here means that the field did not take it as the
      // exit key. The checks below would have no finished field to look at.
      ADD_FAILURE() << fault.what();
      continue;
    }
    EXPECT_EQ(exit, 1);
    EXPECT_EQ(storage.substr(0, guard.size()), guard);
    EXPECT_EQ(storage.substr(guard.size() + c.width), guard);
    std::string buffer = storage.substr(guard.size(), c.width);
    // Positions cut off by the edge of the screen are not edited either, even though they belong
    // to the caller's buffer.
    EXPECT_EQ(buffer.substr(c.cells), std::string(c.width - c.cells, 'K'));

    std::string expected;
    for (int r = 1; r <= pc::kScreenRows; ++r) {
      std::string line(80, '#');
      // The expected cells are taken from the edited buffer, so the test demands that screen and
      // buffer agree without spelling out the result of the long script. With 0 cells the line
      // stays as it is.
      if (r == c.used_row) line.replace(c.used_column - 1, c.cells, buffer.substr(0, c.cells));
      expected += line + "\n";
    }
    EXPECT_EQ(ScreenText(machine()), expected);
    std::string attributes;
    for (int r = 1; r <= pc::kScreenRows; ++r) {
      std::string line = Repeat("07", pc::kScreenColumns);
      if (r == c.used_row)
        line.replace((c.used_column - 1) * 2, c.cells * 2, Repeat("70", c.cells));
      attributes += line + "\n";
    }
    EXPECT_EQ(ScreenAttributes(machine()), attributes);
    EXPECT_EQ(machine().Cursor().row, 10);
    EXPECT_EQ(machine().Cursor().column, 10);
  }
}

// Bell, line feed, carriage return and backspace must be drawn as cells. Acted on instead, they
// would beep, move the cursor or scroll from row 24. Del at index 0 shifts the text left, so the
// remaining characters are drawn at new places too.
TEST_F(LineEditFieldTest, ControlCharactersInTheTextShowAsGlyphs) {
  std::string buffer = "A\aB\nC\rD\b";
  Outcome out;
  Script({kDel, kEnter}, out);
  RunProgram([&] {
    screen::ConsoleStart();
    screen::EditField(kLetters, {buffer.data(), 8}, 24, 1, 15, 0, 20);
  });
  EXPECT_EQ(buffer, "\aB\nC\rD\b ");
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(Region(23, 25, 1, 9),
            "         \n"
            "\aB\nC\rD\b  \n"
            "         \n");
  EXPECT_EQ(RegionAttributes(24, 24, 1, 9), "707070707070707007\n");
}

// A field on another page keeps to that page, whichever page is shown.
TEST_F(LineEditFieldTest, FieldOnAnotherPage) {
  for (std::uint8_t shown : {0, 1}) {
    SCOPED_TRACE(shown);
    Reboot({});
    // Writes the active page byte directly, so the page on display and the field's page can be set
    // apart: the field is on page 1 in both rounds.
    machine().memory().WriteByte(pc::kBiosDataSegment, pc::kBdaActivePage, shown);
    machine().SetCursor(4, 4, 0);
    // The two pages get different cursors, so that restoring the wrong one or mixing them up is
    // noticed.
    machine().SetCursor(20, 30, 1);
    std::string buffer = "AB ";
    Outcome out;
    // X overwrites A, two moves reach the end, and Z beeps there. With insert on, Y at index 0
    // pushes "XB" right into the blank, which gives "YXB". The last argument makes the script
    // record the cursor of page 1.
    Script({'X', kRight, kRight, 'Z', kIns, kHome, 'Y', kEnter}, out, 1);
    RunProgram([&] {
      screen::ConsoleStart();
      screen::EditField(kLetters, {buffer.data(), 3}, 3, 5, 15, 1, 20);
    });
    EXPECT_EQ(buffer, "YXB");
    EXPECT_EQ(Region(2, 4, 1, 9, 1),
              "         \n"
              "    YXB  \n"
              "         \n");
    EXPECT_EQ(RegionAttributes(3, 3, 1, 9, 1), "070707077070700707\n");
    // Page 0 must keep its blanks and attributes, also in the round where it is the page on
    // display.
    EXPECT_EQ(ScreenText(machine(), 0),
              Repeat(std::string(pc::kScreenColumns, ' ') + "\n", pc::kScreenRows));
    EXPECT_EQ(ScreenAttributes(machine(), 0),
              Repeat(Repeat("07", pc::kScreenColumns) + "\n", pc::kScreenRows));
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(machine().Cursor(0).row, 4);
    EXPECT_EQ(machine().Cursor(0).column, 4);
    EXPECT_EQ(machine().Cursor(1).row, 20);
    EXPECT_EQ(machine().Cursor(1).column, 30);
    ASSERT_FALSE(out.at_keys.empty());
    // Row 3, column 5 in 0-based terms, read from page 1.
    EXPECT_EQ(out.at_keys[0].row, 2);
    EXPECT_EQ(out.at_keys[0].column, 4);
  }
}

}  // namespace
}  // namespace glyf::testing
