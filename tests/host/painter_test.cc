/*
 * Checks that changes on the simulated PC's text screen reach a terminal as the right output, and
 * that the terminal's own text survives around them. Tests change the machine's cells, cursor or
 * video memory, let the painter write its bytes into a string, and feed that string to a fake
 * terminal whose text, attributes and cursor are then compared. The painter remembers what it has
 * sent, so the order of writes, paints and invalidations within a test matters. Colours, cursor
 * shapes and the character table are also checked directly, without a screen.
 */
#include "host/terminal/painter.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "fake_terminal.h"
#include "host/terminal/cp437.h"

namespace host {
namespace {

using testing::FakeTerminal;

constexpr TerminalSize kFull{25, 80};

// A screen as the front end starts it: every cell unknown to the program.
class PainterTest : public ::testing::Test {
 protected:
  // The cells are filled before Adopt, which takes them as the starting state: a later Paint
  // leaves them alone, and the text shown on the terminal afterwards stays visible. Filling them
  // after Adopt would make them look like the program's own writes.
  PainterTest() : terminal_(25, 80) {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) machine_.SetCell(r, c, 0x0700);
    painter_.Adopt(machine_);
    terminal_.Show({"$ ls", "notes.txt  songs", "$ glyf", std::string(80, '#'),
                    std::string(80, '#'), std::string(80, '#'), std::string(80, '#'),
                    std::string(80, '#'), std::string(80, '#'), std::string(80, '#')});
  }

  // Row and column count from 1 here, while SetCursor and the fake terminal's positions count from
  // 0. The character goes through an unsigned byte first, since a signed char such as D5h would
  // spread its sign bits over the attribute. An x (78h) with attribute 1Fh becomes the cell 1F78h.
  void Write(int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
      machine_.SetCell(
          row, column + static_cast<int>(i),
          static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[i]) | attribute << 8));
  }

  // Feeds the output to the fake terminal and also returns it, so a test can check the exact bytes
  // as well as the picture. Each call advances the state of both the painter and the terminal.
  std::string Paint(TerminalSize size = kFull) {
    std::string out;
    painter_.Paint(machine_, size, out);
    terminal_.Feed(out);
    return out;
  }

  pc::sim::Machine machine_;
  ScreenPainter painter_;
  FakeTerminal terminal_;
};

TEST_F(PainterTest, PaintsOnlyWhatTheProgramWroteAndKeepsTheTerminalsText) {
  Write(5, 7, "\xD5[Box]\xCD\xCD\xB8", 0x0F);
  Write(6, 7, "\xB3    \xB3", 0x0F);
  Write(7, 9, "  ", 0x07);  // grey blanks are the program's too, and clear what was there
  machine_.SetCursor(6, 9);
  Paint();
  EXPECT_EQ(terminal_.Text(8),
            "$ ls\n"
            "notes.txt  songs\n"
            "$ glyf\n" +
                std::string(80, '#') + "\n" + "######╒[Box]══╕" + std::string(65, '#') + "\n" +
                "######│    │" + std::string(68, '#') + "\n" + "########  " + std::string(70, '#') +
                "\n" + std::string(80, '#') + "\n");
  // Row 4 and columns 4 to 16, both ends included, two characters a cell. The nine cells of the
  // box's top edge begin at column 6, and the dots are cells the painter did not touch.
  EXPECT_EQ(terminal_.Attributes(4, 4, 16), "....0F0F0F0F0F0F0F0F0F....");
  EXPECT_EQ(terminal_.Attributes(6, 7, 10), "..0707..");
  EXPECT_EQ(terminal_.cursor_row(), 6);
  EXPECT_EQ(terminal_.cursor_column(), 9);
  EXPECT_TRUE(terminal_.cursor_visible());
}

TEST_F(PainterTest, SendsOnlyTheCellsThatChanged) {
  Write(1, 1, "HELLO", 0x1E);
  Paint();
  EXPECT_EQ(Paint(), "");  // nothing changed, cursor already in place
  Write(1, 2, "A", 0x1E);
  std::string out = Paint();
  EXPECT_EQ(terminal_.Text(1), "HALLO\n");
  // One cell: move there, the glyph, the cursor back, no colour change.
  EXPECT_EQ(out, "\x1b[?25l\x1b[1;2HA\x1b[1;1H\x1b[?25h");
}

TEST(Painter, ColoursFollowThePcPaletteWithBlink) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  // The PC counts blue as 1 and red as 4, the terminal the other way round, so the two bits swap.
  // In 1Eh the foreground Eh is bright red plus green, giving 93, and the background 1 is blue,
  // giving 44. Bit 7 adds the 5 for blink, as in 8Ch. The leading 0 clears what the previous
  // colour had set.
  const Case cases[] = {
      {0x07, "0;37;40"}, {0x0F, "0;97;40"},   {0x70, "0;30;47"},   {0x1E, "0;93;44"},
      {0x4A, "0;92;41"}, {0x8C, "0;5;91;40"}, {0xF1, "0;5;34;47"}, {0x63, "0;36;43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(SgrFor(c.attribute), c.sgr);
  }
}

TEST_F(PainterTest, AttributesReachTheTerminal) {
  const std::uint8_t attributes[] = {0x07, 0x0F, 0x70, 0x1E, 0x4A, 0x8C, 0xF1, 0x63};
  for (int i = 0; i < 8; ++i) Write(12, 1 + i, "x", attributes[i]);
  Paint();
  EXPECT_EQ(terminal_.Attributes(11, 0, 7), "070F701E4A8CF163");
}

TEST_F(PainterTest, ControlCodesShowAsPcGlyphsNeverAsControls) {
  std::string codes;
  // Code 0 is included, which is why the string is built by appending characters rather than from
  // a literal.
  for (int c = 0; c < 32; ++c) codes += static_cast<char>(c);
  codes += "\x7F\xFF";
  Write(20, 1, codes, 0x07);
  Paint();
  EXPECT_EQ(terminal_.control_bytes(), 0);
  EXPECT_EQ(terminal_.bells(), 0);
  // Cutting off the first 19 rows leaves row 20 alone. Code 00h shows as the leading blank; FFh is
  // blank too and is missing at the row's end.
  EXPECT_EQ(terminal_.Text(20).substr(terminal_.Text(19).size()),
            " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂\n");
}

TEST(Cp437, MatchesTheSystemCodecFrom20hUp) {
  // The LE form writes no byte order mark, so one character fills exactly the four bytes of out on
  // a little-endian host.
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;  // the codec keeps DEL; the PC shows a house
    SCOPED_TRACE(b);
    char in = static_cast<char>(b);
    char32_t out = 0;
    // iconv moves these pointers and counts forward, so they are set afresh for each byte.
    char* in_p = &in;
    char* out_p = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1, out_left = 4;
    ASSERT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1));
    EXPECT_EQ(kCp437[b], out);
    // The way back must give the same byte, so no two codes in this range may share a character.
    EXPECT_EQ(Cp437FromUnicode(out), b);
  }
  iconv_close(cd);
}

TEST(Painter, CursorStyleFollowsTheBiosShape) {
  struct Case {
    // The high byte is the first scan line and the low byte the last: 0607h is a thin line at the
    // bottom, style 3, and 0407h a taller block, style 1. Bit 5 of the high byte hides the cursor,
    // as in 2607h, and 0706h starts below its end; both give 0.
    std::uint16_t shape;
    int style;
  };
  // Overwrite and insert shapes of the colour and monochrome adapters.
  const Case cases[] = {{0x0607, 3}, {0x0407, 1}, {0x0B0C, 3}, {0x090C, 1},
                        {0x0007, 1}, {0x2607, 0}, {0x0706, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(CursorStyle(c.shape), c.style);
  }
}

TEST_F(PainterTest, CursorMovesAndChangesShapeAndHides) {
  machine_.SetCursor(6, 10);
  machine_.video().SetCursorShape(0x0407);
  Paint();
  EXPECT_EQ(terminal_.cursor_row(), 6);
  EXPECT_EQ(terminal_.cursor_column(), 10);
  EXPECT_EQ(terminal_.cursor_style(), 1);
  EXPECT_TRUE(terminal_.cursor_visible());
  machine_.video().SetCursorShape(0x2000);
  Paint();
  EXPECT_FALSE(terminal_.cursor_visible());
}

TEST_F(PainterTest, AScrollMovesTheTerminalsTextWithTheProgramsRows) {
  std::vector<std::string> lines;
  for (int r = 1; r <= 25; ++r) lines.push_back("line " + std::to_string(r));
  terminal_.Clear();
  terminal_.Show(lines);
  Write(3, 20, "OURS", 0x1F);
  Paint();
  // The painter is told of the scroll while it happens, so the terminal can move its own text
  // along with the program's rows.
  machine_.on_scroll = [&](int, int top, int, int bottom, int, int lines_up) {
    std::string out;
    painter_.Scroll(machine_, top, bottom, lines_up, kFull, out);
    terminal_.Feed(out);
  };
  Write(4, 20, "NEXT", 0x1F);  // written but not yet painted when the scroll comes
  machine_.video().ScrollUp(1, 0x07, 0, 0, 23, 79);
  Paint();
  std::string text = terminal_.Text();
  EXPECT_EQ(text.substr(0, text.find("line 5")),
            "line 2\n"
            "line 3             OURS\n"
            "line 4             NEXT\n");
  EXPECT_NE(text.find("line 24\n\nline 25\n"), std::string::npos);
  EXPECT_TRUE(terminal_.margins_reset());
  EXPECT_EQ(terminal_.Attributes(1, 19, 22), "1F1F1F1F");
  EXPECT_EQ(Paint(), "");  // the terminal matches the scrolled screen already
}

TEST_F(PainterTest, AfterAResizeTheProgramsCellsArePaintedAgainAndNothingElse) {
  Write(2, 2, "WINDOW", 0x0F);
  Paint();
  terminal_.Clear();  // a resize that lost everything
  terminal_.Show({"", "", "kept"});
  // Without this the painter would take WINDOW as still on the terminal and send nothing.
  painter_.Invalidate();
  Paint();
  EXPECT_EQ(terminal_.Text(3), "\n WINDOW\nkept\n");
}

TEST_F(PainterTest, ASmallTerminalGetsWhatFitsAndTheRestWhenItGrows) {
  Write(1, 70, "RIGHT", 0x0F);
  Write(24, 1, "LOW", 0x0F);
  Paint({20, 72});
  // RIGHT starts at column 70, so 72 columns have room for three letters; row 24 lies below the 20
  // rows.
  EXPECT_EQ(terminal_.Text(1), "$ ls" + std::string(65, ' ') + "RIG\n");
  painter_.Invalidate();
  Paint();
  EXPECT_EQ(terminal_.Text(1), "$ ls" + std::string(65, ' ') + "RIGHT\n");
  EXPECT_EQ(terminal_.Text(24).substr(terminal_.Text(23).size()), "LOW\n");
}

// The program writes video memory itself (word stores), not only through the
// BIOS: those cells are painted too, and stores elsewhere paint nothing.
TEST_F(PainterTest, TheProgramsOwnStoresArePaintedAndOthersAreNot) {
  Paint();
  machine_.memory().WriteWord(0xB800, (2 * 80 + 3) * 2, 0x1F41);  // row 3, column 4
  machine_.memory().WriteWord(0xB900, 0, 0x1F42);                 // page 1, not shown
  machine_.memory().WriteWord(0x2000, 0, 0x1F43);                 // ordinary memory
  std::string out = Paint();
  EXPECT_EQ(terminal_.Text(3), "$ ls\nnotes.txt  songs\n$ gAyf\n");
  // This searches the raw output, so it relies on the escape sequences sent here containing no B
  // or C.
  EXPECT_EQ(out.find('B'), std::string::npos);
  EXPECT_EQ(out.find('C'), std::string::npos);
  // A narrow terminal keeps the columns it could not show for when it widens.
  machine_.memory().WriteWord(0xB800, 79 * 2, 0x1F44);
  Paint({25, 70});
  EXPECT_EQ(terminal_.Text(1), "$ ls\n");
  // No Invalidate comes before this call: the painter itself has to remember that column 80 is
  // still owed.
  Paint();
  EXPECT_EQ(terminal_.Text(1), "$ ls" + std::string(75, ' ') + "D\n");
}

TEST_F(PainterTest, LeavingPutsTheCursorAtThePromptAndTheTerminalBack) {
  Write(5, 5, "X", 0x1F);
  machine_.video().SetCursorShape(0x2000);
  machine_.SetCursor(7, 0);
  std::string out;
  // No Paint comes first, so Leave must also send the X still waiting; the last check of this test
  // looks for it.
  painter_.Leave(machine_, kFull, out);
  terminal_.Feed(out);
  EXPECT_EQ(terminal_.cursor_row(), 7);
  EXPECT_EQ(terminal_.cursor_column(), 0);
  EXPECT_TRUE(terminal_.cursor_visible());
  // Style 0 hands the cursor's shape back to the terminal's default, though the program had left
  // it hidden.
  EXPECT_EQ(terminal_.cursor_style(), 0);
  EXPECT_EQ(terminal_.attribute(), -1);
  EXPECT_EQ(terminal_.Attributes(4, 4, 4), "1F");
}

}  // namespace
}  // namespace host
