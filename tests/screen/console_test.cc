/*
 * Drives the console on the simulated machine and reads the results back from its screen cells,
 * BIOS cursor, standard output and key queue. The fixture starts the console before each test
 * body, and a test that reboots has to start it again. Calls expected to end the program go
 * through RunProgram, which hands back the exit status. Console rows and columns count from 1,
 * those of the machine's Cursor and SetCursor from 0.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include "pc/text_mode.h"
#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

class ConsoleTest : public SimTest {
 protected:
  ConsoleTest() { screen::ConsoleStart(); }

  std::string Rows(int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) text += RowText(machine(), r).substr(0, 8) + "\n";
    return text;
  }
};

TEST_F(ConsoleTest, PrintsInTheCurrentColoursAndMovesOn) {
  screen::ConsoleMoveCursor(3, 5);
  screen::ConsoleSetColours(15, 1);
  screen::ConsolePrint("Hi");
  EXPECT_EQ(RowText(machine(), 3).substr(4, 2), "Hi");
  // With two hex digits per cell, column 5 is at offset 8: 1F twice for "Hi", colour 15 on 1, then
  // 07 for column 7, not yet written.
  EXPECT_EQ(RowAttributes(machine(), 3).substr(8, 6), "1F1F07");
  EXPECT_EQ(screen::ConsoleColumn(), 7);
  screen::ConsolePrintLine("!");
  EXPECT_EQ(screen::ConsoleRow(), 4);
  EXPECT_EQ(screen::ConsoleColumn(), 1);
  EXPECT_EQ(machine().Cursor().row, 3);  // the BIOS cursor follows, 0-based
  EXPECT_EQ(machine().Cursor().column, 0);
}

TEST_F(ConsoleTest, LineEndsScrollOnlyTheTextWindow) {
  // From row 23 the cursor just moves to 24. From 24 or 25 the text in rows 1-24 goes up by one
  // instead, and the cursor ends on 24 as well. Row 25 is outside the window, so its label has to
  // stay.
  struct Case {
    int row;
    bool scrolls;
  } cases[] = {{23, false}, {24, true}, {25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each case needs its own screen: a scroll in the case before would have shifted the row
    // labels.
    Reboot({});
    screen::ConsoleStart();
    std::string lines;
    for (int r = 1; r <= pc::kScreenRows; ++r) lines += "r" + std::to_string(r) + "\n";
    FillScreen(machine(), lines);
    screen::ConsoleMoveCursor(static_cast<std::int16_t>(c.row), 1);
    screen::ConsoleSetColours(15, 1);
    screen::ConsolePrintLine("");
    EXPECT_EQ(RowText(machine(), 1).substr(0, 2), c.scrolls ? "r2" : "r1");
    EXPECT_EQ(RowText(machine(), pc::kScreenRows).substr(0, 3), "r25");
    EXPECT_EQ(screen::ConsoleRow(), 24);
    if (c.scrolls) {
      EXPECT_EQ(machine().Cell(24, 1), 0x1F20);  // the new row in the current colours
    }
  }
}

TEST_F(ConsoleTest, CursorOnTheLastRowAtStartScrollsFirst) {
  FillScreen(machine(), "top\nsecond");
  machine().SetCell(24, 1, 0x4E41);
  // Row 25, column 11 in console terms. ConsoleStart already ran in the fixture's constructor, so
  // the console has to take up this position later, by the call below.
  machine().SetCursor(24, 10);
  screen::ConsoleSetColours(15, 0);
  EXPECT_EQ(RowText(machine(), 1).substr(0, 6), "second");
  // The new blank has attribute 07, not 0F: the scroll comes before the new colours count.
  EXPECT_EQ(machine().Cell(24, 1), 0x0720);
  EXPECT_EQ(machine().Cell(23, 1), 0x4E41);
  EXPECT_EQ(screen::ConsoleRow(), 24);
  EXPECT_EQ(screen::ConsoleColumn(), 11);
}

TEST_F(ConsoleTest, LongTextWrapsToTheNextRow) {
  // A, B and C fill columns 78, 79 and 80, so D is the first character to wrap.
  screen::ConsoleMoveCursor(2, 78);
  screen::ConsolePrint("ABCD");
  EXPECT_EQ(RowText(machine(), 2).substr(77), "ABC");
  EXPECT_EQ(RowText(machine(), 3).substr(0, 2), "D ");
}

TEST_F(ConsoleTest, ClearBlanksRowsOneTo24AndKeepsRow25) {
  FillScreen(machine(), std::string(24, '\n') + "status");
  machine().SetCell(1, 1, 0x0758);
  screen::ConsoleSetColours(15, 1);
  screen::ConsoleClear();
  std::string blue_row;
  for (int c = 0; c < 80; ++c) blue_row += "1F";
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(RowAttributes(machine(), r), blue_row) << r;
  EXPECT_EQ(RowText(machine(), 1), std::string(pc::kScreenColumns, ' '));
  EXPECT_EQ(machine().Cell(24, 80), 0x1F20);
  EXPECT_EQ(RowText(machine(), pc::kScreenRows).substr(0, 6), "status");
  EXPECT_EQ(screen::ConsoleRow(), 1);
  EXPECT_EQ(screen::ConsoleColumn(), 1);
}

TEST_F(ConsoleTest, MonochromeKeepsOnlyReverseVideoBackgrounds) {
  machine().video().SetAdapter(pc::sim::Adapter::kMono);
  // In these cases a background of 7 or 15 shows only where the low three bits of the foreground
  // are 0: 8 on 15 gives 78h, but 1 on 7 gives 01h. Foreground 16 is 0 with the blink bit, hence
  // F0h.
  struct Case {
    std::int16_t fg, bg;
    std::uint8_t attribute;
  } cases[] = {{15, 1, 0x0F}, {0, 7, 0x70}, {8, 15, 0x78}, {1, 7, 0x01}, {16, 7, 0xF0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fg << " on " << c.bg);
    screen::ConsoleSetColours(c.fg, c.bg);
    EXPECT_EQ(screen::ConsoleAttribute(), c.attribute);
  }
}

TEST_F(ConsoleTest, EndLeavesTheBiosCursorAtTheConsoleCursor) {
  int status = RunProgram([] {
    screen::ConsoleMoveCursor(7, 9);
    screen::ConsolePrintLine("");
    pc::BiosSetCursorPosition(0, 0, 0);  // as a field that moved the cursor would
    screen::ConsoleEnd();
  });
  EXPECT_EQ(status, 0);
  // The line end after row 7 leads to row 8, column 1, which is 7 and 0 counted from 0.
  EXPECT_EQ(machine().Cursor().row, 7);
  EXPECT_EQ(machine().Cursor().column, 0);
}

TEST_F(ConsoleTest, ArgumentsOutOfRangeAreAnIllegalFunctionCall) {
  struct Case {
    const char* name;
    std::function<void()> call;
    // Where the report says the error arose: one address for both cursor arguments, but separate
    // ones for foreground and background.
    const char* place;
  } cases[] = {
      {"row 0", [] { screen::ConsoleMoveCursor(0, 1); }, "0000:0100"},
      {"row 26", [] { screen::ConsoleMoveCursor(26, 1); }, "0000:0100"},
      {"column 81", [] { screen::ConsoleMoveCursor(1, 81); }, "0000:0100"},
      {"foreground 32", [] { screen::ConsoleSetColours(32, 0); }, "0000:0201"},
      {"background 16", [] { screen::ConsoleSetColours(7, 16); }, "0000:0202"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    screen::ConsoleStart();
    // Away from the console the report waits for no key, so the run ends by itself and no input
    // flush is expected.
    machine().instruments().stdout_is_console = false;
    EXPECT_EQ(RunProgram(c.call), 5);
    EXPECT_EQ(stdout_text(), std::string("\r\nIllegal function call in module GLYF     "
                                         "at address ") +
                                 c.place + "\r\n");
    EXPECT_EQ(events().input_flushes(), 0);
  }
  // The largest row and column still allowed.
  EXPECT_NO_THROW(screen::ConsoleMoveCursor(25, 80));
}

TEST_F(ConsoleTest, ReportOnTheConsoleWaitsForOneKey) {
  // Row 3 for the console. The report opens with CR LF, which puts its text on row 4, as checked
  // at the end.
  machine().SetCursor(2, 0);
  machine().PushKey('x');  // type-ahead: discarded
  host().key_source = [](pc::sim::Machine& m) { m.PushKey(-59); };
  int status = RunProgram([] {
    screen::ConsoleRunTimeError(screen::RunTimeError::kFileNotFound, {0x21, 0x3D02});
  });
  EXPECT_EQ(status, 53);
  EXPECT_EQ(stdout_text(),
            "\r\nFile not found in module GLYF     at address 0021:3D02\r\n"
            "\r\nHit any key to return to system\r\n");
  EXPECT_EQ(events().input_flushes(), 1);
  EXPECT_EQ(machine().keys_left(), 0u);  // the scan code of the extended key was read too
  EXPECT_EQ(RowText(machine(), 4).substr(0, 14), "File not found");
}

TEST_F(ConsoleTest, ReportToAnotherDeviceWaitsForNoKey) {
  machine().instruments().stdout_is_console = false;
  machine().instruments().stdout_is_nul = true;
  machine().PushKey('x');
  int status = RunProgram([] {
    screen::ConsoleRunTimeError(screen::RunTimeError::kDiskNotReady, {0x21, 0x3D15});
  });
  EXPECT_EQ(status, 71);
  EXPECT_EQ(stdout_text(), "\r\nDisk not ready in module GLYF     at address 0021:3D15\r\n");
  EXPECT_EQ(events().input_flushes(), 0);
  // The key pushed above is still there: neither flushed nor read.
  EXPECT_EQ(machine().keys_left(), 1u);
}

}  // namespace
}  // namespace glyf::testing
