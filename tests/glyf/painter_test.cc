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
    ++i;
    if (i < out.size() && out[i] != '[') continue;  // ESC and one character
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
  painter_.Leave(screen_, {20, 60}, 0, out);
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

TEST_F(PainterTest, LeavingGivesTheTerminalItsColoursAndCursorBack) {
  Write(5, 5, "X", 0x1F);
  machine_.video().SetCursorShape(0x2000);
  machine_.SetCursor(7, 0);
  std::string out;
  painter_.Leave(screen_, kFull, 0, out);
  terminal_.Feed(out);
  EXPECT_EQ(terminal_.cursor_column(), 0);
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.cursor_style(), 0);
  EXPECT_EQ(terminal_.attribute(), -1);
  EXPECT_EQ(terminal_.Attributes(4, 4, 4), "1F");
}

// A machine whose screen a painter shows on a terminal of some rows, every
// cell unknown to the program at the start, as the run has them.
struct Stage {
  explicit Stage(int rows) : size{rows, pc::kScreenColumns}, terminal(rows, pc::kScreenColumns) {
    machine.Attach(host);
    host.on_stored = [this](std::uint32_t linear, std::uint32_t bytes) {
      changes.Stored(linear, bytes);
    };
    host.on_scroll = [this](int, int top, int, int bottom, int, int lines) {
      std::string out;
      painter.Scroll(screen, top, bottom, lines, size, out);
      terminal.Feed(out);
    };
    for (int r = 1; r <= pc::kScreenRows; ++r)
      for (int c = 1; c <= pc::kScreenColumns; ++c) machine.SetCell(r, c, 0x0700);
    painter.Adopt(screen);
  }
  void Write(int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      machine.SetCell(row, 1 + static_cast<int>(i),
                      static_cast<std::uint16_t>(0x1F00 | static_cast<std::uint8_t>(text[i])));
  }
  std::string Paint() {
    std::string out;
    changes.FollowLayout();
    painter.Paint(screen, size, out);
    terminal.Feed(out);
    return out;
  }
  // Row (1-based) of the terminal as text, its trailing blanks cut.
  std::string Row(int row) const {
    return terminal.Text(row).substr(terminal.Text(row - 1).size(),
                                     terminal.Text(row).size() - terminal.Text(row - 1).size() - 1);
  }

  TerminalSize size;
  pc::sim::Machine machine;
  testing::StandInHost host;
  ScreenPainter painter;
  frontend::ScreenView screen{machine};
  frontend::ScreenChanges changes{
      machine, [this](int row, int first, int last) { painter.Changed(row, first, last); }};
  FakeTerminal terminal;
};

TEST(Painter, LeavingPutsTheCursorOnAFreshLineBelowTheScreenAndTheTerminalsText) {
  struct Case {
    const char* what;
    int rows;         // the terminal's
    int lowest;       // the lowest row the program writes (1-based)
    int keep_row;     // where the terminal's own text ends, 0 for none
    int cursor_row;   // the terminal's (1-based) after Leave
    const char* top;  // what the terminal's first row shows then
  };
  const Case cases[] = {
      {"the name window on a cleared terminal", 25, 9, 1, 10, "shell"},
      {"the name window above the shell's text", 25, 9, 23, 24, "shell"},
      {"the shell's text below the cursor's row", 25, 5, 12, 13, "shell"},
      {"the welcome screen's rows", 25, 24, 1, 25, "shell"},
      {"all 25 rows: the terminal scrolls", 25, 25, 1, 25, "row 2"},
      {"all 25 rows and a status row below", 30, 25, 0, 26, "shell"},
      {"the shell's text below the PC's screen", 30, 9, 29, 30, "shell"},
      {"24 rows, the welcome screen's", 24, 24, 0, 24, "row 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage(c.rows);
    stage.terminal.Show({"shell"});
    for (int r = 2; r <= c.lowest; ++r) stage.Write(r, "row " + std::to_string(r));
    stage.machine.SetCursor(7, 0);  // the name window leaves it inside
    stage.Paint();
    std::string out;
    stage.painter.Leave(stage.screen, stage.size, c.keep_row, out);
    stage.terminal.Feed(out);
    EXPECT_EQ(stage.terminal.cursor_row() + 1, c.cursor_row);
    EXPECT_EQ(stage.terminal.cursor_column(), 0);
    EXPECT_EQ(stage.Row(1), c.top);
    EXPECT_EQ(stage.Row(c.cursor_row), "") << "a fresh line";
  }
}

TEST(Painter, AClearTakesTheTerminalsTextAndTheRowToKeepWithIt) {
  Stage stage(pc::kScreenRows);
  stage.Write(5, "WINDOW");
  stage.Paint();
  stage.painter.Redraw();
  stage.Paint();
  std::string out;
  stage.painter.Leave(stage.screen, stage.size, 20, out);
  stage.terminal.Feed(out);
  EXPECT_EQ(stage.terminal.cursor_row(), 5);
}

TEST(Painter, TheRowsShownAreTheHighestThatHoldTheCursor) {
  struct Case {
    int terminal_rows;
    int cursor_row;  // 0-based
    ShownRows shown;
  };
  const Case cases[] = {
      {25, 0, {0, 25}},  {25, 24, {0, 25}}, {40, 24, {0, 25}}, {24, 0, {0, 24}},
      {24, 23, {0, 24}}, {24, 24, {1, 24}}, {20, 24, {5, 20}}, {20, 10, {0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.terminal_rows) + " rows, cursor on " +
                 std::to_string(c.cursor_row));
    ShownRows shown = RowsShown(c.terminal_rows, c.cursor_row);
    EXPECT_EQ(shown.first, c.shown.first);
    EXPECT_EQ(shown.count, c.shown.count);
  }
}

// The cursor goes to row 25 of a 24-row terminal and back: the terminal
// scrolls a row each way, its own text with the program's, and only the row
// that comes into view is painted.
TEST(Painter, A24RowTerminalFollowsTheCursorToRow25AndBack) {
  Stage stage(kLeastTerminalRows);
  stage.terminal.Show({"shell line 1", "shell line 2"});
  stage.Write(3, "ROW 3");
  stage.Write(25, "ROW 25");
  stage.machine.SetCursor(23, 0);
  stage.Paint();
  EXPECT_EQ(stage.Row(1), "shell line 1");
  EXPECT_EQ(stage.Row(3), "ROW 3");

  stage.machine.SetCursor(24, 6);
  std::string out = stage.Paint();
  EXPECT_EQ(Glyphs(out), "ROW 25");
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "no clear";
  EXPECT_EQ(stage.Row(1), "shell line 2");
  EXPECT_EQ(stage.Row(2), "ROW 3");
  EXPECT_EQ(stage.Row(24), "ROW 25");
  EXPECT_EQ(stage.terminal.cursor_row(), 23);
  EXPECT_EQ(stage.terminal.cursor_column(), 6);
  EXPECT_EQ(stage.Paint(), "") << "no scroll while the cursor stays";

  stage.machine.SetCursor(10, 0);
  out = stage.Paint();
  EXPECT_EQ(Glyphs(out), "") << "row 1 holds nothing of the program's";
  EXPECT_EQ(stage.Row(1), "");  // the shell's first line went with the row above the view
  EXPECT_EQ(stage.Row(2), "shell line 2");
  EXPECT_EQ(stage.Row(3), "ROW 3");
  EXPECT_EQ(stage.terminal.cursor_row(), 10);
}

// A run-time error report on a 24-row terminal: the BIOS scrolls all 25
// rows, row 25 hidden until the cursor stays there, whether the program
// waited for a key before (a paint) or not.
TEST(Painter, AScrollOfAll25RowsOnA24RowTerminal) {
  for (bool painted_before : {true, false}) {
    SCOPED_TRACE(painted_before ? "painted before" : "first paint in the scroll");
    Stage stage(kLeastTerminalRows);
    // The terminal's own text moves with the program's rows.
    std::vector<std::string> shell;
    for (int r = 1; r <= 23; ++r) shell.push_back("row " + std::to_string(r));
    stage.terminal.Show(shell);
    stage.Write(24, "row 24");
    stage.machine.SetCursor(23, 0);
    if (painted_before) stage.Paint();
    stage.Write(25, "report");
    stage.machine.SetCursor(24, 0);
    stage.machine.video().ScrollUp(1, 0x07, 0, 0, 24, 79);
    stage.Write(25, "hit a key");
    stage.Paint();
    std::vector<std::string> want;
    for (int r = 3; r <= 24; ++r) want.push_back("row " + std::to_string(r));
    want.push_back("report");
    want.push_back("hit a key");
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(stage.Row(r), want[static_cast<std::size_t>(r - 1)]);
    EXPECT_EQ(stage.terminal.cursor_row(), 23);
  }
}

}  // namespace
}  // namespace glyf
