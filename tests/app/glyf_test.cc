/*
 * Runs the whole program on a simulated machine and judges it from outside: exit status, screen
 * text and colours, cursor, beeps, port traffic and MIDI bytes. A test prepares the screen,
 * configuration and keys first, then calls Run, then inspects what is left. Key lists end in
 * Escape where the program is to end normally with status 0; status 2 stands for a silent card and
 * 3 for a failure to find the program's path. Tests that loop over cases reboot before each one,
 * so output and beeps do not add up.
 */
#include "app/glyf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/name_message.h"
#include "base/version.h"
#include "pc/text_mode.h"
#include "program_run.h"

namespace glyf::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the first operand, so calls can be nested to spell out several messages in sending order.
Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Maps attribute bytes to letters for the colour pictures. 70h is 07h with its halves exchanged,
// the reverse video of the edit field.
const std::map<std::uint8_t, char> kLegend = {{0x07, '.'}, {0x0F, 'w'}, {0x70, 'F'}, {0x1F, 'b'}};

class GlyfTest : public ProgramRunTest {
 protected:
  // The number is read as hexadecimal: the card messages below name this port as 330h.
  GlyfTest() { WriteConfig("330\r\n"); }
  // Rows 1-10 hold the same 30 characters, the cursor stands on row 11.
  void FillRows() {
    std::string lines;
    for (int r = 1; r <= 10; ++r) lines += "abcdefghijklmnopqrstuvwxyz0123\n";
    FillScreen(machine(), lines);
    // SetCursor and Cursor count from 0, while Rows and RowText count from 1, so 10 here is row
    // 11.
    machine().SetCursor(10, 0);
  }
};

// Escape leaves the first field without sending, so the card sees the reset and nothing else. The
// window covers rows 5 to 9 and columns 7 to 28; the old text must survive on both sides of it.
TEST_F(GlyfTest, EscapeAtTheFirstPromptOnlyResetsTheCard) {
  FillRows();
  Keys({kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CardTrace(), ResetTrace());
  EXPECT_TRUE(midi_out().empty());
  // The card is left in UART mode when the program ends.
  EXPECT_TRUE(machine().mpu().uart_mode());
  // The system's prompt goes on below the field's row.
  EXPECT_EQ(machine().Cursor().row, 7);
  EXPECT_EQ(machine().Cursor().column, 0);
  EXPECT_EQ(Rows(4, 11),
            "abcdefghijklmnopqrstuvwxyz0123                                                  \n"
            "abcdef╒[Glyphcaster " GLYPHCASTER_VERSION
            "]═══╕23                                                  \n"
            "abcdef│                    │23                                                  \n"
            "abcdef│                    │23                                                  \n"
            "abcdef│                    │23                                                  \n"
            "abcdef╘════════════════════╛23                                                  \n"
            "abcdefghijklmnopqrstuvwxyz0123                                                  \n"
            "                                                                                \n");
  // The field is the run of 16 F cells in columns 10 to 25 of row 7, two blank columns in from
  // each side of the border.
  EXPECT_EQ(AttributeRows(4, 10, kLegend),
            "................................................................................\n"
            "......wwwwwwwwwwwwwwwwwwwwww....................................................\n"
            "......wwwwwwwwwwwwwwwwwwwwww....................................................\n"
            "......wwwFFFFFFFFFFFFFFFFwww....................................................\n"
            "......wwwwwwwwwwwwwwwwwwwwww....................................................\n"
            "......wwwwwwwwwwwwwwwwwwwwww....................................................\n"
            "................................................................................\n");
}

TEST_F(GlyfTest, CursorOnTheLastRowMovesTheScreenUpFirst) {
  std::string lines;
  for (int r = 1; r <= pc::kScreenRows; ++r) lines += "line " + std::to_string(r) + "\n";
  FillScreen(machine(), lines);
  machine().SetCursor(24, 0);
  Keys({kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Rows(1, 10),
            "line 2                                                                          \n"
            "line 3                                                                          \n"
            "line 4                                                                          \n"
            "line 5                                                                          \n"
            "line 6╒[Glyphcaster " GLYPHCASTER_VERSION
            "]═══╕                                                    \n"
            "line 7│                    │                                                    \n"
            "line 8│                    │                                                    \n"
            "line 9│                    │                                                    \n"
            "line 1╘════════════════════╛                                                    \n"
            "line 11                                                                         \n");
  EXPECT_EQ(RowText(machine(), 23).substr(0, 8), "line 24 ");
  EXPECT_EQ(RowText(machine(), 24), std::string(pc::kScreenColumns, ' '));
  EXPECT_EQ(RowText(machine(), pc::kScreenRows).substr(0, 8), "line 25 ");
}

// Enter sends the field and opens a new one. Were the old text kept, typing X over AB would send
// "XB", and the third field, ended by Enter alone, would repeat a name instead of sending an empty
// one.
TEST_F(GlyfTest, NamesGoOutOneAfterAnotherAndTheFieldOpensBlank) {
  Type("AB");
  Keys({kKeyEnter});
  Type("X");
  Keys({kKeyEnter, kKeyEnter});
  Type("Q");
  Keys({kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(midi_out(), Concat(Concat(NameMessage("AB"), NameMessage("X")), NameMessage("")));
  // An empty name still makes a full message, so the third send cannot pass unnoticed in the
  // comparison above.
  EXPECT_EQ(NameMessage("").size(), 105u);
  // Q was typed into the fourth field, which Escape left unsent.
  EXPECT_EQ(Rows(7, 7), "      │  Q                 │" + std::string(52, ' ') + "\n");
}

// A negative key stands for an extended key, which DOS delivers as 0 and then the scan code: -72
// is Up. A positive one is the character code itself. The Escape after each key closes the next
// field and ends the run.
TEST_F(GlyfTest, EveryExitKeyButEscapeSendsTheName) {
  struct Case {
    const char* name;
    int key;
  } cases[] = {
      {"Enter", 13}, {"Ctrl+Enter", 10}, {"Tab", 9},         {"Shift+Tab", -15}, {"Up", -72},
      {"Down", -80}, {"Page Up", -73},   {"Page Down", -81}, {"Ctrl+G", 7},      {"Ctrl+A", 1},
      {"F1", -59},   {"F2", -60},        {"F3", -61},        {"F4", -62},        {"F5", -63},
      {"F6", -64},   {"F7", -65},        {"F8", -66},        {"F9", -67},        {"F10", -68},
  };
  const Bytes expected = NameMessage("Key");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    Type("Key");
    Keys({c.key, kKeyEscape});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(midi_out(), expected);
    EXPECT_EQ(beeps(), 0);
  }
}

// The first name loses its three trailing blanks but keeps the two leading ones and the inner one.
// Sixteen typed blanks fill the field and are cut to nothing, so they send the same message as an
// empty field.
TEST_F(GlyfTest, TrailingBlanksAreCutLeadingAndInnerOnesSent) {
  Type("  A B   ");
  Keys({kKeyEnter});
  Type("                ");
  Keys({kKeyEnter, kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(midi_out(), Concat(NameMessage("  A B"), NameMessage("")));
}

// The shifted, Ctrl and Alt function keys are in the exit-key table but past the last active
// index, so they beep like the refused tilde: four keys, four beeps. AB stays unsent because
// Escape follows.
TEST_F(GlyfTest, KeysOutsideTheActiveTableSendNothing) {
  Type("AB");
  Keys({-84, -94, -104, '~'});  // Shift+F1, Ctrl+F1, Alt+F1, and a tilde
  Keys({kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(beeps(), 4);
  EXPECT_TRUE(midi_out().empty());
  EXPECT_EQ(CardTrace(), ResetTrace());
}

// The field's filter and glyf --send's check are one rule: every character
// code the field takes is a name character, and every other one beeps.
TEST_F(GlyfTest, FieldTakesExactlyTheNameCharacters) {
  // The counter is an int because a byte would wrap from FFh to 0 and never end the loop.
  for (int c = ' '; c <= 0xFF; ++c) {
    if (c == 0x7F) continue;  // Ctrl+Backspace, an editing key
    SCOPED_TRACE(c);
    Reboot({});
    Keys({c, kKeyEnter, kKeyEscape});
    EXPECT_EQ(Run(), 0);
    bool taken = app::IsNameCharacter(static_cast<char>(c));
    EXPECT_EQ(beeps(), taken ? 0 : 1);
    // A blank is accepted without a beep but then cut as a trailing blank, so it sends an empty
    // name just as a refused character does. Only the beep count tells the two apart.
    std::string sent = taken && c != ' ' ? std::string(1, static_cast<char>(c)) : "";
    EXPECT_EQ(midi_out(), NameMessage(sent));
  }
}

// After the sixteenth character the cursor stands past the last cell, where the field refuses
// printable keys, so G beeps and changes nothing.
TEST_F(GlyfTest, SixteenCharactersFillTheField) {
  Type("0123456789ABCDEFG");  // the seventeenth beeps
  Keys({kKeyEnter, kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(midi_out(), NameMessage("0123456789ABCDEF"));
}

// The address is shown as an unsigned 16-bit number: -330h becomes 10000h - 330h = FCD0h.
TEST_F(GlyfTest, CardThatNeverAnswersEndsTheRunWithItsAddress) {
  struct Case {
    const char* config;
    const char* message;
  } cases[] = {
      {"330\r\n", "The MIDI interface at 330h does not respond."},
      {"-330\r\n", "The MIDI interface at FCD0h does not respond."},
      {"100\r\n", "The MIDI interface at 100h does not respond."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    Reboot({});
    // Set after the reboot and before Run, so the card is already missing when the program first
    // addresses it.
    machine().instruments().card_absent = true;
    WriteConfig(c.config);
    test_clock().reads_per_tick = 1;
    machine().SetCursor(2, 0);
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(RowText(machine(), 3),
              c.message + std::string(pc::kScreenColumns - std::strlen(c.message), ' '));
    EXPECT_EQ(machine().Cursor().row, 3);  // the next line, nothing drawn
    // Row 5 would carry the window's top border, so a blank row here shows that the failure came
    // before any drawing.
    EXPECT_EQ(RowText(machine(), 5), std::string(pc::kScreenColumns, ' '));
    EXPECT_EQ(machine().keys_left(), 0u);
  }
}

// The card must answer the reset and fail only later, so it is made busy at the moment Enter is
// supplied, when the window is drawn and AB stands in the field. The report then takes the row
// under the bottom border, wiping what that row held.
TEST_F(GlyfTest, CardThatStopsDuringASendIsReportedBelowTheWindow) {
  Type("AB");
  host().key_source = [this](pc::sim::Machine& m) {
    test_clock().reads_per_tick = 1;
    m.instruments().card_stuck_busy = true;
    m.PushKey(kKeyEnter);
  };
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(Rows(5, 11),
            "      ╒[Glyphcaster " GLYPHCASTER_VERSION
            "]═══╕                                                    \n"
            "      │                    │                                                    \n"
            "      │  AB                │                                                    \n"
            "      │                    │                                                    \n"
            "      ╘════════════════════╛                                                    \n"
            "The MIDI interface at 330h does not respond.                                    \n"
            "                                                                                \n");
  EXPECT_EQ(machine().Cursor().row, 10);
  EXPECT_EQ(midi_out().size(), 1u);  // F0, then nothing more
}

// Both failures end with status 3 before any port is touched. The DOS 2.11 case has a usable path,
// which shows that the DOS version alone is enough to stop the program.
TEST_F(GlyfTest, ProgramPathNotFound) {
  struct Case {
    const char* name;
    // The long path is 3 + 69 + 9 = 81 characters.
    std::uint8_t dos_major;
    std::string program_path;
    const char* message;
  } cases[] = {
      {"DOS 2.11", 2, "C:\\GLYF.EXE", "Glyphcaster needs DOS 3.0 or later."},
      {"path of 81 characters", 5, "C:\\" + std::string(69, 'D') + "\\GLYF.EXE",
       "Glyphcaster cannot find the path of its program file."},
      {"empty path", 5, "", "Glyphcaster cannot find the path of its program file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::sim::MachineOptions options;
    options.dos_major = c.dos_major;
    options.program_path = c.program_path;
    Reboot(options);
    // The fixture has already written a configuration file; it is removed so that the last check
    // can show that the failed run creates none.
    std::filesystem::remove(Config());
    FillScreen(machine(), "C:\\>GLYF\n");
    machine().SetCursor(1, 0);
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(Rows(1, 3), Utf8("C:\\>GLYF" + std::string(72, ' ') + "\n" + c.message +
                               std::string(pc::kScreenColumns - std::strlen(c.message), ' ') +
                               "\n" + std::string(pc::kScreenColumns, ' ') + "\n"));
    EXPECT_TRUE(port_trace().empty());
    EXPECT_FALSE(std::filesystem::exists(Config()));
  }
}

}  // namespace
}  // namespace glyf::testing
