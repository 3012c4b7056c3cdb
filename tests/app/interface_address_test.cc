/*
 * Runs the program on a simulated PC whose DOS drive is a host folder, and checks how the MIDI
 * card's port address is read from GLYF.CFG, asked for on the welcome screen and kept. A test lays
 * a file in the drive or leaves it out, queues keys, lets the program run to its end, then looks
 * at the exit status, the screen, the file and the trace of card accesses. Where Fresh or Reboot
 * is needed it comes before these preparations, since they act on the new machine. A run that gets
 * an address goes on to the name window, so its keys must end with one more Escape.
 */
#include "app/interface_address.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/glyf.h"
#include "app/program_path.h"
#include "base/version.h"
#include "pc/dos_functions.h"
#include "pc/text_mode.h"
#include "program_run.h"

namespace glyf::testing {
namespace {

// AttributeRows turns colour bytes into these letters: b for the welcome colours, F for an entry
// field, w for the name window, and a dot for cells outside them.
const std::map<std::uint8_t, char> kLegend = {{0x07, '.'}, {0x0F, 'w'}, {0x70, 'F'}, {0x1F, 'b'}};

// Keys without a character are queued as the negative of their PC scan code, 83 for Delete, which
// keeps them apart from typed characters in the same int.
constexpr int kKeyDelete = -83;
constexpr int kKeyCtrlHome = -119;

// The row numbers show what became of the filled screen: r04 stands on row 1, so rows 1-24 have
// scrolled up by three and blanks have come in at columns 77-80 of rows 22-24, while row 25 stays
// put. The frame covers columns 1-76. The version is spliced into two rows with fixed padding, so
// a version string of another length needs other padding here.
const char kWelcomeScreen[] =
    "╔╕───────────────╒═════════════════════════════════════════════════════════╗r04 \n"
    "║│    ▄▄▄▄▄▄▄    │▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║r05 \n"
    "║│  ▄▀       ▀▄  │▒╓───────────────────────────────────────────────────╖▒▒▒║r06 \n"
    "║│  █            │▒║ ▄▄▄▄▄▄▄▄▄▄▄▄        Glyphcaster     ▄▄▄▄▄▄▄▄▄▄▄▄▄ ║▒▒▒║r07 \n"
    "║│  █     ▀▀▀█▀  │▒╟───────────────────────────────────────────────────╢▐▒▒║r08 \n"
    "║│  ▀▄       █   │▒║  A utility for Kurzweil K2000 owners to make      ║▐▒▒║r09 \n"
    "║│    ▀▀▀▀▀▀▀    │▒║             object name entry easy.               ║▐▒▒║r10 \n"
    "║│ ═════════════ │▒╙───────────────────────────────────────────────────╜▐▒▒║r11 \n"
    "║│               │▒▒▒▒▒ ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▒▒║r12 \n"
    "║╘═══════════════╛▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║r13 \n"
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║r14 \n"
    "║▒╒[** Welcome to Glyphcaster " GLYPHCASTER_VERSION
    "! **]══════════════════════════════════╕▒▒║r15 \n"
    "║▒│                                                                     │▒▒║r16 \n"
    "║▒│ You're seeing this screen because Glyphcaster can't find its        │▒▒║r17 \n"
    "║▒│ configuration file.  Enter the hex address of your midi card here   │▒▒║r18 \n"
    "║▒│ to create one.  (It's probably either 330 or 300):  330             │▒▒║r19 \n"
    "║▒│                                                                     │▒▒║r20 \n"
    "║▒│ Glyphcaster " GLYPHCASTER_VERSION
    " is MIT-licensed: free to use, copy, change, share.  │▒▒║r21 \n"
    "║▒│                                                                     │▒▒║r22 \n"
    "║▒│ To choose another address later, delete GLYF.CFG beside GLYF.EXE.   │▒▒║r23 \n"
    "║▒│ Questions and reports: see the README that came with the program.   │▒▒║r24 \n"
    "║▒╘═════════════════════════════════════════════════════════════════════╛▒▒║    \n"
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║    \n"
    "╚══════════════════════════════════════════════════════════════════════════╝    \n"
    "............................................................................r25 \n";

// The colours of the same 25 rows. The three F cells on row 16 are the field, lying over the 330
// it offers. In rows 22-24 the b cells run on to column 80, because the lines scrolled in take the
// welcome colours, while the older rows keep their own at the right edge.
const char kWelcomeAttributes[] =
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbFFFbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
    "................................................................................\n";

class InterfaceAddressTest : public ProgramRunTest {
 protected:
  // A new machine and an empty drive, for the next row of a table.
  void Fresh(pc::sim::MachineOptions options = {}) {
    // Deleting needs write permission on the folder, not on the file, so a file that ReadOnly has
    // locked goes too.
    for (const auto& entry : std::filesystem::directory_iterator(drive()))
      std::filesystem::remove_all(entry.path());
    // A reboot alone leaves the files in the drive, so a test that wants the next start to find
    // them calls Reboot itself.
    Reboot(std::move(options));
  }
  // The screen before the run: dots and a row number at columns 77-79.
  void FillRows() {
    std::string lines;
    // 76 dots and three characters make 79, so column 80 stays blank. The two divisions give two
    // digits, r04 for row 4.
    for (int r = 1; r <= pc::kScreenRows; ++r)
      lines += std::string(76, '.') + "r" + std::to_string(r / 10) + std::to_string(r % 10) + "\n";
    FillScreen(machine(), lines);
    // This is not the cell where the field begins, so a cursor found there later was put there by
    // the program.
    machine().SetCursor(9, 29);
  }
  // Looks at the welcome screen when its field waits for the first key.
  void AtTheFirstKey(std::function<void()> look, std::initializer_list<int> keys) {
    // The list's own storage ends with the caller's statement, before the program runs, so the
    // keys are copied.
    std::vector<int> script(keys);
    // The source is asked for a key while the welcome screen is up. By the end of a run that gets
    // its address, the name window has replaced that screen, so this is the time to look. The done
    // flag lives in the lambda, so look runs once and the script is queued once. What look refers
    // to must live until Run returns.
    host().key_source = [this, look, script, done = false](pc::sim::Machine& m) mutable {
      if (done) return;
      done = true;
      look();
      for (int k : script) m.PushKey(k);
    };
  }
  // Mode 0444 leaves reading and takes writing away, so the program can still open the file to
  // read it, while an open for writing gets error 5.
  void ReadOnly(const std::filesystem::path& p) { ::chmod(p.c_str(), 0444); }
  // Row 12 holds the title, on the line marked r15 before the scroll. It can be checked after a
  // run, because Escape leaves the welcome screen standing.
  bool WelcomeShown() { return Rows(12, 12).find("Welcome to Glyphcaster") != std::string::npos; }
};

// Follows a first start to its end, then a second one on the same drive, so the second reads just
// what the first has written.
TEST_F(InterfaceAddressTest, FirstRunAsksForTheAddressAndKeepsIt) {
  FillRows();
  std::string screen, attributes;
  AtTheFirstKey(
      [&] {
        screen = Rows(1, pc::kScreenRows);
        attributes = AttributeRows(1, pc::kScreenRows, kLegend);
        EXPECT_EQ(machine().Cursor().row, 15);  // in the field's first cell
        EXPECT_EQ(machine().Cursor().column, 56);
        // No file may exist before the answer is given, or giving up at this point would leave
        // one.
        EXPECT_FALSE(std::filesystem::exists(Config()));
      },
      {kKeyEnter, kKeyEscape});
  // Enter takes the 330 on offer, and Escape then closes the name window.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screen, kWelcomeScreen);
  EXPECT_EQ(attributes, kWelcomeAttributes);
  EXPECT_EQ(ReadConfig(), "330\r\n");
  // The card sits at its default base here, so this trace shows that the address was used for the
  // ports as well as written to the file.
  EXPECT_EQ(CardTrace(), ResetTrace());
  // Rows 1-24 cleared in the welcome colours, then the name window on them.
  EXPECT_EQ(Rows(4, 10),
            "                                                                                \n"
            "      ╒[Glyphcaster " GLYPHCASTER_VERSION
            "]═══╕                                                    \n"
            "      │                    │                                                    \n"
            "      │                    │                                                    \n"
            "      │                    │                                                    \n"
            "      ╘════════════════════╛                                                    \n"
            "                                                                                \n");
  // The 16 F cells are the name field, one for each character a name may have. With three w cells
  // on either side they make the window's 22 columns.
  EXPECT_EQ(AttributeRows(4, 10, kLegend),
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbwwwwwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbwwwwwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbwwwFFFFFFFFFFFFFFFFwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbwwwwwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbwwwwwwwwwwwwwwwwwwwwwwbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n"
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n");
  // One row above the name window, one below it, and the last of the cleared rows.
  for (int r : {1, 11, 24}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(RowText(machine(), r), std::string(pc::kScreenColumns, ' '));
    EXPECT_EQ(AttributeRows(r, r, kLegend), std::string(pc::kScreenColumns, 'b') + "\n");
  }
  // Row 25 lies outside the cleared area. Offset 76 is column 77, where the row number starts.
  EXPECT_EQ(RowText(machine(), pc::kScreenRows).substr(76, 3), "r25");

  // The next start reads the file and shows nothing.
  Reboot({});
  FillRows();
  const std::string before = ScreenText(machine());
  machine().PushKey(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  // This run does open the name window, but that doesn't reach row 1, whereas the welcome screen
  // would have covered it.
  EXPECT_EQ(RowText(machine(), 1), before.substr(0, 80));
  EXPECT_EQ(CardTrace(), ResetTrace());
}

// An empty file counts as a missing one and is gone even if the user gives up. A file with a
// refused address stays in that case, which FirstLineOfTheFile checks.
TEST_F(InterfaceAddressTest, EscapeOnTheWelcomeScreenLeavesNoFile) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
  } cases[] = {{"missing", std::nullopt}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.file) WriteConfig(*c.file);
    machine().PushKey(kKeyEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(WelcomeShown());
    EXPECT_FALSE(std::filesystem::exists(Config()));
    // Without an address there are no ports to reset, so the card must not have been touched.
    EXPECT_TRUE(CardTrace().empty());
    EXPECT_EQ(machine().drive().open_handles(), 0);
  }
}

TEST_F(InterfaceAddressTest, EmptyFileIsReplacedAsIfMissing) {
  WriteConfig("");
  Keys({kKeyEnter, kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadConfig(), "330\r\n");
}

// Killed as the welcome screen's answer is written or before its file is
// closed, a run leaves no GLYF.CFG, so that the next one asks again rather
// than reading an empty or half-written file, and no stray file in the drive.
TEST_F(InterfaceAddressTest, ARunKilledWhileKeepingTheAddressLeavesNoFile) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child works in this test's drive
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::uint8_t killed_at;
  } cases[] = {
      {"no file, killed at the write", std::nullopt, pc::kDosFunctionWrite},
      {"no file, killed at the close", std::nullopt, pc::kDosFunctionClose},
      {"an empty file, killed at the write", "", pc::kDosFunctionWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.file) WriteConfig(*c.file);
    disk().KillAt(c.killed_at);
    Keys({kKeyEnter, kKeyEscape});
    // The program runs and dies in a forked child. What it did to the drive stays, but the keys it
    // used up are still queued in this process. The reboot below gives a new machine, so that the
    // Escape is the first key of the next run.
    EXPECT_EXIT(Run(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(std::filesystem::exists(Config()));
    Reboot({});
    machine().PushKey(kKeyEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(WelcomeShown());
    // Checked after the second run, not straight after the kill: a leftover may lie in the drive
    // until then, but must be gone once the next start has ended.
    EXPECT_TRUE(std::filesystem::is_empty(drive()));
  }
}

TEST_F(InterfaceAddressTest, AddressFieldRefusesSystemBoardPorts) {
  struct Case {
    const char* name;
    // The field opens with 330 and the cursor in its first cell, and typing replaces digits. -77
    // steps one cell right, so -77 and 0 turn 330 into 300. A refused entry stays as typed: Delete
    // leaves 30 and a blank, Enter is refused, then two steps right and a 0 complete it to 300.
    std::vector<int> keys;  // after the first Enter the field opens again
    // Refused keys and refused entries each beep once. A, 1 and F are turned down one by one,
    // which makes 3 and leaves 330. Ctrl-Home blanks the field; Enter on the three blanks beeps,
    // and so does -72, which ends an entry as well, before 333 is typed.
    int beeps;
    const char* file;
    std::uint16_t base;
  } cases[] = {
      {"330 as offered", {kKeyEnter}, 0, "330\r\n", 0x330},
      {"300", {-77, '0', kKeyEnter}, 0, "300\r\n", 0x300},
      {"030, then 330", {'0', kKeyEnter, '3', kKeyEnter}, 1, "330\r\n", 0x330},
      {"30 and a blank, kept for the next try",
       {kKeyDelete, kKeyEnter, -77, -77, '0', kKeyEnter},
       1,
       "300\r\n",
       0x300},
      {"303", {-77, '0', '3', kKeyEnter}, 0, "303\r\n", 0x303},
      {"three blanks twice, then 333",
       {kKeyCtrlHome, kKeyEnter, -72, '3', '3', '3', kKeyEnter},
       2,
       "333\r\n",
       0x333},
      {"typed letters beep", {'A', '1', 'F', kKeyEnter}, 3, "330\r\n", 0x330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::sim::MachineOptions options;
    // The card is placed at the address the row should end with, so the trace matches only if the
    // program resets it at the address entered and not at the one first offered.
    options.mpu_base = c.base;
    Fresh(options);
    for (int k : c.keys) machine().PushKey(k);
    machine().PushKey(kKeyEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(ReadConfig(), std::string(c.file));
    EXPECT_EQ(CardTrace(c.base), ResetTrace(c.base));
  }
}

TEST_F(InterfaceAddressTest, FirstLineOfTheFile) {
  // The line is read as a 16-bit hex number, with a sign allowed in front, up to the first
  // character that isn't a hex digit. 3A0G gives 3A0h, but 33G gives 33h, below the lowest port
  // taken, 100h. -330 is 10000h - 330h = FCD0h. FFFFh is refused because the command port, one
  // higher, would wrap to 0, and 10330 because it doesn't fit in 16 bits.
  struct Case {
    const char* name;
    // Two literals are split because a hex escape takes in the hex digits that follow it: \x1A
    // written together with 330 would be read as one number. Those with a NUL inside are given
    // their length, as they would otherwise end at the NUL.
    std::string file;
    std::optional<std::uint16_t> data;  // none: refused, the welcome screen opens
    std::uint16_t command;
  } cases[] = {
      {"330", "330\r\n", 0x330, 0x331},
      {"300", "300\r\n", 0x300, 0x301},
      {"no line end", "300", 0x300, 0x301},
      {"LF only", "2A0\nrest", 0x2A0, 0x2A1},
      {"leading zeros", "00330\r\n", 0x330, 0x331},
      {"plus sign", "+330\r\n", 0x330, 0x331},
      {"digits end at G", "3A0G\r\n", 0x3A0, 0x3A1},
      {"33G gives 33h", "33G\r\n", std::nullopt, 0},
      {"small letters", "abc\r\n", 0xABC, 0xABD},
      {"above 3FFh", "E2A0\r\n", 0xE2A0, 0xE2A1},
      {"minus 330", "-330\r\n", 0xFCD0, 0xFCD1},
      {"7FFF", "7FFF\r\n", 0x7FFF, 0x8000},
      {"FFFE", "FFFE\r\n", 0xFFFE, 0xFFFF},
      {"FFFF wraps to port 0", "FFFF\r\n", std::nullopt, 0},
      {"lowest card port", "100\r\n", 0x100, 0x101},
      {"FF", "FF\r\n", std::nullopt, 0},
      {"1Ah as text", "1Ah\r\n", std::nullopt, 0},
      {"10330 is past FFFFh", "10330\r\n", std::nullopt, 0},
      {"minus 10330", "-10330\r\n", std::nullopt, 0},
      {"leading blank", " 330\r\n", std::nullopt, 0},
      {"empty first line", "\r\n330\r\n", std::nullopt, 0},
      {"lone plus", "+\r\n", std::nullopt, 0},
      {"lone minus", "-\r\n", std::nullopt, 0},
      {"minus zero", "-0\r\n", std::nullopt, 0},
      {"end-of-file mark first",
       "\x1A"
       "330\r\n",
       std::nullopt, 0},
      {"end-of-file mark behind",
       "330\x1A"
       "FF",
       0x330, 0x331},
      {"10 KB of digits", std::string(10240, '3'), std::nullopt, 0},
      {"10 KB of zeros, no line end", std::string(10240, '0'), std::nullopt, 0},
      {"330 and 10 KB more", "330" + std::string(10240, 'x'), 0x330, 0x331},
      {"binary", std::string("\xFF\xFE\x00\x01\x80", 5), std::nullopt, 0},
      {"330 and binary", std::string("330\x00\xFF\x0D", 6), 0x330, 0x331},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    WriteConfig(c.file);
    const std::string before = ScreenText(machine());
    app::ConfigPath path;
    midi::PortSet ports;
    // A refused line opens the welcome screen, which needs a key to be left again.
    if (!c.data) machine().PushKey(kKeyEscape);
    // Calls the address step by itself instead of the whole program, so the ports it fills can be
    // looked at. No name window follows, and rows with a good address need no key.
    EXPECT_EQ(RunProgram([&] { app::GetInterfaceAddress(path, ports); }), 0);
    EXPECT_EQ(std::string(path.data(), path.length()), "C:\\GLYF.CFG");
    EXPECT_EQ(ReadConfig(), c.file);  // read, never changed
    EXPECT_EQ(machine().drive().open_handles(), 0);
    if (c.data) {
      EXPECT_EQ(ports.data, *c.data);
      EXPECT_EQ(ports.command, c.command);
      // The card has one port for both: reading it gives the status, writing it gives a command.
      EXPECT_EQ(ports.status, c.command);
      EXPECT_EQ(ScreenText(machine()), before);
    } else {
      EXPECT_TRUE(WelcomeShown());
    }
  }
}

TEST_F(InterfaceAddressTest, RefusedAddressInTheFileIsReplaced) {
  // 30h is below 100h, so the line is refused. The old file has 304 bytes and the new one 5, so
  // the exact comparison below would show any old text left behind the new line.
  WriteConfig("30\r\n" + std::string(300, '#'));
  Keys({kKeyEnter, kKeyEscape});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadConfig(), "330\r\n");
  EXPECT_EQ(CardTrace(), ResetTrace());
}

// A good address needs no writing, so the file has to be opened for reading alone: an open that
// asked for writing too would be refused here.
TEST_F(InterfaceAddressTest, ReadOnlyFileWithAnAddressServes) {
  pc::sim::MachineOptions options;
  options.mpu_base = 0x300;
  Reboot(options);
  WriteConfig("300\r\n");
  ReadOnly(Config());
  machine().PushKey(kKeyEscape);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(CardTrace(0x300), ResetTrace(0x300));
  EXPECT_EQ(ReadConfig(), "300\r\n");
}

TEST_F(InterfaceAddressTest, ConfigurationBesideTheProgramFile) {
  struct Case {
    const char* program;
    std::filesystem::path folder;  // in the drive
  } cases[] = {{"C:\\TOOLS\\K.EXE", "TOOLS"}, {"C:\\GLYF.EXE", ""}, {"a:\\glyf.exe", "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    pc::sim::MachineOptions options;
    options.program_path = c.program;
    // This address can't come from the welcome screen, which offers 330 and would get just the
    // Escape. A trace at 2E0h therefore means that the file beside the program was found.
    options.mpu_base = 0x2E0;
    Fresh(options);
    // Drive A is a folder inside the one that serves as drive C. The last row creates and fills
    // it, and its lower-case drive letter must still lead there.
    machine().drive().Map('A', drive() / "A");
    std::filesystem::create_directories(drive() / c.folder);
    std::ofstream(drive() / c.folder / app::kConfigFileName, std::ios::binary) << "2E0\r\n";
    machine().PushKey(kKeyEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(CardTrace(0x2E0), ResetTrace(0x2E0));
  }
}

TEST_F(InterfaceAddressTest, RefusedFileCallsStopWithTheReportAndLoseNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // before the run
    bool read_only;
    // With 0 the failure comes from the drive itself, through a read-only file or a lack of space.
    std::uint8_t function;  // refused once; 0 for none
    std::uint16_t error;
    // {} gives no figure, 0 is a full disk, and 3 has room for part of the five bytes of 330 and
    // its line end. In rows with three zeros in a line, the third is this field.
    std::optional<std::uint64_t> disk_free;
    // Follows the message and not the DOS error: errors 5 and 19 both end in 70, Permission
    // denied.
    int status;
    // The offset is the DOS function number followed by the error code, both in hex: open is 3Dh
    // and error 21 is 15h, which gives 3D15. A full disk shows as 4000, since DOS reports no error
    // for it but a write of fewer bytes than asked.
    const char* report;
    // A file with a refused address must survive a failed write whole, so its replacement can't be
    // written over it. Where there was no file, a partly written one must not remain.
    std::optional<std::string> after;
  } cases[] = {
      {"open: drive not ready",
       "330\r\n",
       false,
       pc::kDosFunctionOpen,
       21,
       {},
       71,
       "Disk not ready in module GLYF     at address 0021:3D15",
       "330\r\n"},
      {"open: access denied",
       "330\r\n",
       false,
       pc::kDosFunctionOpen,
       5,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:3D05",
       "330\r\n"},
      {"read refused",
       "330\r\n",
       false,
       pc::kDosFunctionRead,
       21,
       {},
       71,
       "Disk not ready in module GLYF     at address 0021:3F15",
       "330\r\n"},
      {"close refused",
       "330\r\n",
       false,
       pc::kDosFunctionClose,
       6,
       {},
       75,
       "Path/File access error in module GLYF     at address 0021:3E06",
       "330\r\n"},
      {"delete of the empty file refused",
       "",
       false,
       pc::kDosFunctionDelete,
       5,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:4105",
       ""},
      {"create: write-protected",
       std::nullopt,
       false,
       pc::kDosFunctionCreate,
       19,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:3C13",
       std::nullopt},
      {"create: path not found",
       std::nullopt,
       false,
       pc::kDosFunctionCreate,
       3,
       {},
       76,
       "Path not found in module GLYF     at address 0021:3C03",
       std::nullopt},
      {"write refused",
       std::nullopt,
       false,
       pc::kDosFunctionWrite,
       5,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:4005",
       std::nullopt},
      {"disk full", std::nullopt, false, 0, 0, 0, 61,
       "Disk full in module GLYF     at address 0021:4000", std::nullopt},
      {"disk full after three bytes", std::nullopt, false, 0, 0, 3, 61,
       "Disk full in module GLYF     at address 0021:4000", std::nullopt},
      {"read-only file with a refused address",
       "030\r\n",
       true,
       0,
       0,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:3D05",
       "030\r\n"},
      {"file with a refused address, disk full", "030\r\n", false, 0, 0, 0, 61,
       "Disk full in module GLYF     at address 0021:4000", "030\r\n"},
      {"file with a refused address, write refused",
       "030\r\n",
       false,
       pc::kDosFunctionWrite,
       19,
       {},
       70,
       "Permission denied in module GLYF     at address 0021:4013",
       "030\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.file) WriteConfig(*c.file);
    if (c.read_only) ReadOnly(Config());
    if (c.function) disk().FailNext(c.function, c.error);
    disk().SetFreeBytes(c.disk_free);
    // The report is compared as text from stdout_text(), so stdout is made something other than
    // the console before the run.
    machine().instruments().stdout_is_console = false;
    machine().PushKey(kKeyEnter);  // on the welcome screen, if it opens
    EXPECT_EQ(Run(), c.status);
    EXPECT_EQ(stdout_text(), std::string("\r\n") + c.report + "\r\n");
    EXPECT_EQ(ReadConfig(), c.after);
    // These failures stop the program before it resets the card.
    EXPECT_TRUE(CardTrace().empty());
  }
}

}  // namespace
}  // namespace glyf::testing
