#include "glyf/terminal/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_terminal.h"
#include "frontend/screen_changes.h"
#include "frontend/screen_view.h"
#include "pc/sim/machine.h"
#include "pc/text_mode.h"
#include "support/stand_in_host.h"

namespace glyf {
namespace {

using pc::sim::Adapter;
using testing::FakeTerminal;

constexpr TerminalSize kFull{pc::kScreenRows, pc::kScreenColumns};

// What the painter sent without its escape sequences: the glyphs it wrote.
std::string Glyphs(const std::string& out) {
  std::string glyphs;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      glyphs += out[i];
      continue;
    }
    ++i;  // '['
    while (i + 1 < out.size() && !(out[i + 1] >= 0x40 && out[i + 1] <= 0x7E)) ++i;
    ++i;
  }
  return glyphs;
}

// The numbers of every SGR sequence in out.
std::vector<int> SgrNumbers(const std::string& out) {
  std::vector<int> numbers;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
    if (end == out.size() || out[end] != 'm') continue;
    std::string parameters = out.substr(at + 2, end - at - 2);
    for (std::size_t p = 0; p <= parameters.size();) {
      std::size_t next = std::min(parameters.find(';', p), parameters.size());
      numbers.push_back(std::stoi("0" + parameters.substr(p, next - p)));
      p = next + 1;
    }
  }
  return numbers;
}

// A screen as the front end starts it: every cell unknown to the program.
class PainterTest : public ::testing::Test {
 protected:
  PainterTest() : terminal_(pc::kScreenRows, pc::kScreenColumns) {
    machine_.Attach(host_);
    host_.on_stored = [this](std::uint32_t linear, std::uint32_t bytes) {
      changes_.Stored(linear, bytes);
    };
    for (int r = 1; r <= pc::kScreenRows; ++r)
      for (int c = 1; c <= pc::kScreenColumns; ++c) machine_.SetCell(r, c, 0x0700);
    painter_.Adopt(screen_);
    terminal_.Show({"$ ls", "notes.txt  songs", "$ glyf", std::string(pc::kScreenColumns, '#'),
                    std::string(pc::kScreenColumns, '#'), std::string(pc::kScreenColumns, '#'),
                    std::string(pc::kScreenColumns, '#'), std::string(pc::kScreenColumns, '#'),
                    std::string(pc::kScreenColumns, '#'), std::string(pc::kScreenColumns, '#')});
  }

  void Write(int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
      machine_.SetCell(
          row, column + static_cast<int>(i),
          static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[i]) | attribute << 8));
  }

  std::string Paint(TerminalSize size = kFull) {
    std::string out;
    changes_.FollowLayout();
    painter_.Paint(screen_, size, out);
    terminal_.Feed(out);
    return out;
  }

  pc::sim::Machine machine_;
  testing::StandInHost host_;
  ScreenPainter painter_;
  frontend::ScreenView screen_{machine_};
  // The run's own: the machine's video stores as cells the painter repaints.
  frontend::ScreenChanges changes_{
      machine_, [this](int row, int first, int last) { painter_.Changed(row, first, last); }};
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
                std::string(pc::kScreenColumns, '#') + "\n" + "######╒[Box]══╕" +
                std::string(65, '#') + "\n" + "######│    │" + std::string(68, '#') + "\n" +
                "########  " + std::string(70, '#') + "\n" + std::string(pc::kScreenColumns, '#') +
                "\n");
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
  const Case cases[] = {
      {0x07, "0;37;40"}, {0x0F, "0;97;40"},   {0x70, "0;30;47"},   {0x1E, "0;93;44"},
      {0x4A, "0;92;41"}, {0x8C, "0;5;91;40"}, {0xF1, "0;5;34;47"}, {0x63, "0;36;43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(SgrFor(c.attribute, Adapter::kColour), c.sgr);
  }
}

TEST(Painter, MonochromeAttributesAreRenditionsWithoutColour) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "0"},     {0x0F, "0;1"},   {0x01, "0;4"}, {0x09, "0;1;4"}, {0x70, "0;7"},
      {0x78, "0;1;7"}, {0xF0, "0;5;7"}, {0x87, "0;5"}, {0x00, "0;8"},   {0x08, "0;8"},
      {0x80, "0;8"},   {0x88, "0;8"},   {0x1E, "0;1"}, {0x77, "0"},     {0x71, "0;4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(SgrFor(c.attribute, Adapter::kMono), c.sgr);
  }
  for (int a = 0; a < 256; ++a) {
    SCOPED_TRACE(a);
    for (int n : SgrNumbers("\x1b[" + SgrFor(static_cast<std::uint8_t>(a), Adapter::kMono) + "m"))
      EXPECT_TRUE(n == 0 || n == 1 || n == 4 || n == 5 || n == 7 || n == 8) << n;
  }
}

// The same table the page's painter is held to (tests/web/monochrome_test.js).
TEST(Painter, MonochromeAttributesAsTheSharedTableStates) {
  std::ifstream in(GLYF_SOURCE_DIR "/tests/cases/monochrome_attributes.txt");
  ASSERT_TRUE(in) << "the table of monochrome attributes";
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string hex, word, expected;
    fields >> hex;
    while (fields >> word) expected += (expected.empty() ? "" : " ") + word;
    auto attribute = static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16));
    std::vector<int> numbers = SgrNumbers("\x1b[" + SgrFor(attribute, Adapter::kMono) + "m");
    auto has = [&](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
    // The renditions in the table's words.
    std::string shown = has(8)             ? "nothing"
                        : has(7) && has(1) ? "intense reverse"
                        : has(7)           ? "reverse"
                        : has(1)           ? "intense"
                                           : "normal";
    if (!has(8) && has(4)) shown += " underline";
    if (!has(8) && has(5)) shown += " blink";
    EXPECT_EQ(shown, expected) << "attribute " << hex << "h";
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

TEST(Painter, AMonochromeMachineIsPaintedWithoutColour) {
  pc::sim::MachineOptions options;
  options.adapter = Adapter::kMono;
  pc::sim::Machine machine(options);
  ScreenPainter painter;
  frontend::ScreenView screen(machine);
  frontend::ScreenChanges changes(
      machine, [&](int row, int first, int last) { painter.Changed(row, first, last); });
  testing::StandInHost host;
  host.on_stored = [&](std::uint32_t linear, std::uint32_t bytes) {
    changes.Stored(linear, bytes);
  };
  machine.Attach(host);
  painter.Adopt(screen);
  const std::uint8_t attributes[] = {0x07, 0x0F, 0x70, 0x01, 0x1E, 0x4A, 0x8C, 0xF1};
  for (int i = 0; i < 8; ++i)
    machine.SetCell(3, 1 + i, static_cast<std::uint16_t>(attributes[i] << 8 | 'x'));
  std::string out;
  painter.Paint(screen, kFull, out);
  EXPECT_EQ(Glyphs(out), "xxxxxxxx");
  for (int n : SgrNumbers(out)) EXPECT_TRUE(n < 30) << n;
  EXPECT_NE(out.find("\x1b[0;7mx\x1b[0;4mx"), std::string::npos);
}

TEST_F(PainterTest, AttributesReachTheTerminal) {
  const std::uint8_t attributes[] = {0x07, 0x0F, 0x70, 0x1E, 0x4A, 0x8C, 0xF1, 0x63};
  for (int i = 0; i < 8; ++i) Write(12, 1 + i, "x", attributes[i]);
  Paint();
  EXPECT_EQ(terminal_.Attributes(11, 0, 7), "070F701E4A8CF163");
}

TEST_F(PainterTest, ControlCodesShowAsPcGlyphsNeverAsControls) {
  std::string codes;
  for (int c = 0; c < 32; ++c) codes += static_cast<char>(c);
  codes += "\x7F\xFF";
  Write(20, 1, codes, 0x07);
  Paint();
  EXPECT_EQ(terminal_.control_bytes(), 0);
  EXPECT_EQ(terminal_.bells(), 0);
  EXPECT_EQ(terminal_.Text(20).substr(terminal_.Text(19).size()),
            " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂\n");
}

TEST(Painter, CursorStyleFollowsTheBiosShape) {
  struct Case {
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
  for (int r = 1; r <= pc::kScreenRows; ++r) lines.push_back("line " + std::to_string(r));
  terminal_.Clear();
  terminal_.Show(lines);
  Write(3, 20, "OURS", 0x1F);
  Paint();
  host_.on_scroll = [&](int, int top, int, int bottom, int, int lines_up) {
    std::string out;
    painter_.Scroll(screen_, top, bottom, lines_up, kFull, out);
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

TEST_F(PainterTest, ARedrawClearsTheTerminalAndPaintsOnlyTheProgramsCellsAgain) {
  Write(2, 2, "WINDOW", 0x0F);
  Paint();
  terminal_.Show({"", "$ fg", "[1]+ Stopped"});  // the shell wrote while glyf was stopped
  painter_.Redraw();
  std::string out = Paint();
  EXPECT_EQ(terminal_.Text(4), "\n WINDOW\n\n\n");
  EXPECT_EQ(Glyphs(out), "WINDOW");  // the cells the program never wrote stay the terminal's
  EXPECT_EQ(Paint(), "");
}

// A resize as tmux does it: the terminal keeps what fits, the painter sees
// the new size at its next paint.
TEST_F(PainterTest, ASmallTerminalShowsTheNoticeAndAllOfTheScreenWhenItGrows) {
  Write(1, 70, "RIGHT", 0x0F);
  Write(24, 1, "LOW", 0x0F);
  Paint();
  int clears = painter_.clears();

  terminal_.Resize(20, 60);
  Paint({20, 60});
  EXPECT_EQ(terminal_.Text(), std::string(kTooSmallNotice) + "\n" + std::string(19, '\n'));
  EXPECT_FALSE(terminal_.cursor_visible());
  Write(2, 1, "NEW", 0x0F);
  EXPECT_EQ(Paint({20, 60}), "");  // the notice stays, the program's cells wait
  terminal_.Resize(20, 20);
  Paint({20, 20});
  EXPECT_EQ(terminal_.Text(1), std::string(kTooSmallNotice.substr(0, 20)) + "\n");

  terminal_.Resize(30, 100);
  Paint({30, 100});
  std::vector<std::string> want(30);
  want[0] = std::string(69, ' ') + "RIGHT";
  want[1] = "NEW";
  want[23] = "LOW";
  std::string text;
  for (const std::string& line : want) text += line + "\n";
  EXPECT_EQ(terminal_.Text(), text);  // no piece of the notice or an old frame, rows 26-30 blank
  EXPECT_EQ(painter_.clears(), clears + 3);
  EXPECT_EQ(Paint({30, 100}), "");
}

TEST_F(PainterTest, AScrollOnASmallTerminalWaitsForTheRepaint) {
  Write(3, 1, "ROW3", 0x0F);
  Paint();
  terminal_.Resize(20, 60);
  Paint({20, 60});
  std::string out;
  painter_.Scroll(screen_, 0, 24, 1, {20, 60}, out);
  machine_.video().ScrollUp(1, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(out, "");
  terminal_.Resize(pc::kScreenRows, pc::kScreenColumns);
  Paint();
  EXPECT_EQ(terminal_.Text(3), "\nROW3\n\n");
}

TEST_F(PainterTest, LeavingASmallTerminalTakesTheNoticeAwayAndPaintsWhatFits) {
  Write(1, 1, "FIRST", 0x0F);
  Write(22, 1, "GONE", 0x0F);
  machine_.SetCursor(1, 0);
  Paint();
  terminal_.Resize(20, 60);
  Paint({20, 60});
  std::string out;
  painter_.Leave(screen_, {20, 60}, out);
  terminal_.Feed(out);
  EXPECT_EQ(terminal_.Text(2), "FIRST\n\n");
  EXPECT_EQ(terminal_.cursor_row(), 1);
  EXPECT_TRUE(terminal_.cursor_visible());
}

// The program writes video memory itself (word stores), not only through the
// BIOS: those cells are painted too, and stores elsewhere paint nothing.
TEST_F(PainterTest, TheProgramsOwnStoresArePaintedAndOthersAreNot) {
  Paint();
  machine_.memory().WriteWord(0xB800, (2 * pc::kScreenColumns + 3) * 2, 0x1F41);  // row 3, column 4
  machine_.memory().WriteWord(0xB900, 0, 0x1F42);  // page 1, not shown
  machine_.memory().WriteWord(0x2000, 0, 0x1F43);  // ordinary memory
  std::string out = Paint();
  EXPECT_EQ(terminal_.Text(3), "$ ls\nnotes.txt  songs\n$ gAyf\n");
  EXPECT_EQ(out.find('B'), std::string::npos);
  EXPECT_EQ(out.find('C'), std::string::npos);
  // A store made while a narrow terminal shows the notice is painted once
  // the terminal is back at 80x25 (the clear took the shell's text away).
  machine_.memory().WriteWord(0xB800, 79 * 2, 0x1F44);
  Paint({25, 70});
  Paint();
  EXPECT_EQ(terminal_.Text(1), std::string(79, ' ') + "D\n");
}

TEST_F(PainterTest, LeavingPutsTheCursorAtThePromptAndTheTerminalBack) {
  Write(5, 5, "X", 0x1F);
  machine_.video().SetCursorShape(0x2000);
  machine_.SetCursor(7, 0);
  std::string out;
  painter_.Leave(screen_, kFull, out);
  terminal_.Feed(out);
  EXPECT_EQ(terminal_.cursor_row(), 7);
  EXPECT_EQ(terminal_.cursor_column(), 0);
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.cursor_style(), 0);
  EXPECT_EQ(terminal_.attribute(), -1);
  EXPECT_EQ(terminal_.Attributes(4, 4, 4), "1F");
}

}  // namespace
}  // namespace glyf
