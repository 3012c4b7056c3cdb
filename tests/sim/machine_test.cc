/*
 * Drives the simulated PC through the pc:: calls for memory, ports, BIOS and DOS, then checks the
 * outcome either through the same calls or from outside, through machine() and the fixture's
 * records of video stores, port accesses, MIDI bytes and standard output. Tests that need other
 * hardware call Reboot with new options first and set the instruments afterwards. Screen positions
 * are counted from 1 in machine().Cell and SetCell but from 0 in the BIOS calls. The MIDI card
 * needs a fixed order: a reset, its acknowledge read, the UART command, that acknowledge read, and
 * then data.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "app/program_path.h"
#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "pc/text_mode.h"
#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

using pc::sim::PortAccess;

class MachineTest : public SimTest {};

// A freshly started machine must already hold what a BIOS leaves behind after setting the text
// mode. The last check reads 0720h in the top left cell: a space (20h) in attribute 07h.
TEST_F(MachineTest, BiosDataAreaDescribesAColour80x25Screen) {
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaScreenColumns), pc::kScreenColumns);
  EXPECT_EQ(pc::PeekByte(pc::kBiosDataSegment, pc::kBdaScreenRowsMinusOne), pc::kScreenRows - 1);
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment) & pc::kEquipmentVideoMask, 0x20);
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaCrtcPort), 0x3D4);
  EXPECT_EQ(pc::BiosReadCursor(0).shape, 0x0607);
  EXPECT_EQ(machine().Cell(1, 1), 0x0720);
}

// Switching the adapter must change three things together: the equipment bits, the CRTC port and
// the segment the screen is read from. Cell then finds what was poked at B000:0000.
TEST_F(MachineTest, MonochromeAdapterMovesVideoMemoryAndCrtc) {
  machine().video().SetAdapter(pc::sim::Adapter::kMono);
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment) & pc::kEquipmentVideoMask, 0x30);
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaCrtcPort), 0x3B4);
  pc::PokeWord(0xB000, 0, 0x7041);
  EXPECT_EQ(machine().Cell(1, 1), 0x7041);
}

// FFFF:000F is FFFF0h + Fh = FFFFFh, the last byte of the megabyte. One byte further on is a
// fault, not a wrap to address 0. The word store begins on the last valid byte and faults because
// its second byte lies outside.
TEST_F(MachineTest, AccessOutsideTheMegabyteIsRefused) {
  EXPECT_NO_THROW(pc::PeekByte(0xFFFF, 0x000F));
  EXPECT_THROW(pc::PeekByte(0xFFFF, 0x0010), pc::sim::MachineFault);
  EXPECT_THROW(pc::PokeWord(0xFFFF, 0x000F, 0), pc::sim::MachineFault);
}

// One word store makes one record, with the interrupt flag as it stood at that moment. Offsets 2
// and 4 are the second and third cells of the first row, so column 1 stays blank in front of AB.
TEST_F(MachineTest, VideoStoresRecordTheInterruptFlag) {
  pc::DisableInterrupts();
  pc::PokeWord(0xB800, 2, 0x1F41);
  pc::EnableInterrupts();
  pc::PokeWord(0xB800, 4, 0x1F42);
  ASSERT_EQ(video_stores().size(), 2u);
  EXPECT_FALSE(video_stores()[0].interrupts_enabled);
  EXPECT_TRUE(video_stores()[1].interrupts_enabled);
  EXPECT_EQ(RowText(machine(), 1).substr(0, 3), " AB");
}

// The cell holds attribute 4Eh and the call passes 07h: the result 4E58h shows that the character
// (58h) changes and the attribute does not. After the last column the cursor goes to column 0 of
// the next row. Character 7 sounds the beep.
TEST_F(MachineTest, TeletypeKeepsTheCellAttributeAndWraps) {
  machine().SetCell(1, pc::kScreenColumns, 0x4E20);
  pc::BiosSetCursorPosition(0, 0, pc::kScreenColumns - 1);
  pc::BiosTeletype('X', 0, 0x07);
  EXPECT_EQ(machine().Cell(1, pc::kScreenColumns), 0x4E58);
  EXPECT_EQ(pc::BiosReadCursor(0).row, 1);
  EXPECT_EQ(pc::BiosReadCursor(0).column, 0);
  pc::BiosTeletype(7, 0, 0);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(MachineTest, TeletypeLineFeedOnLastRowScrollsTheScreen) {
  FillScreen(machine(), "top\nsecond\n");
  // Gives the cell under the cursor an attribute unlike the rest of the screen, so that the check
  // at column 5 can tell where the new line took its colour from.
  machine().SetCell(pc::kScreenRows, 1, 0x1720);
  pc::BiosSetCursorPosition(0, pc::kScreenRows - 1, 0);
  pc::BiosTeletype(10, 0, 0);
  EXPECT_EQ(RowText(machine(), 1).substr(0, 6), "second");
  EXPECT_EQ(machine().Cell(pc::kScreenRows, 5),
            0x1720);  // the new line in the attribute under the cursor
  // The text has moved up, not the cursor: it stays on the last row.
  EXPECT_EQ(pc::BiosReadCursor(0).row, pc::kScreenRows - 1);
}

// The arguments after the attribute are top, left, bottom and right, counted from 0 with both ends
// included. Columns 1 to 3 therefore lose "bcd" and leave "a   ef". The attribute text has two hex
// digits a cell: 07, three times 70, then 07 twice. The second call scrolls two whole rows by one
// line, which brings "ghijkl" to the top.
TEST_F(MachineTest, ScrollWithZeroLinesBlanksTheWindowInTheGivenAttribute) {
  FillScreen(machine(), "abcdef\nghijkl\n");
  pc::BiosScrollUp(0, 0x70, 0, 1, 0, 3);
  EXPECT_EQ(RowText(machine(), 1).substr(0, 6), "a   ef");
  EXPECT_EQ(RowAttributes(machine(), 1).substr(0, 12), "077070700707");
  pc::BiosScrollUp(1, 0x07, 0, 0, 1, 79);
  EXPECT_EQ(RowText(machine(), 1).substr(0, 6), "ghijkl");
}

// A host repaints only what the BIOS says it wrote: every byte a service
// changes in video memory lies in a range it reported.
TEST_F(MachineTest, BiosServicesReportTheVideoMemoryTheyChange) {
  struct Case {
    const char* what;
    std::function<void()> service;
  };
  const Case cases[] = {
      {"a cell set", [&] { machine().SetCell(3, 7, 0x1E41); }},
      {"a character and attribute run",
       [] {
         // The run of 30 starts ten cells before the end of the last row, so the first ten fall
         // within the bytes compared below.
         pc::BiosSetCursorPosition(0, 24, 70);
         pc::BiosWriteCharAttribute('*', 0, 0x4F, 30);
       }},
      {"teletype text with a wrap",
       [] {
         // Starts at column 78, so x and y fill the row and z has to land on the next one.
         pc::BiosSetCursorPosition(0, 10, 78);
         for (char c : std::string("xyz")) pc::BiosTeletype(static_cast<std::uint8_t>(c), 0, 0);
       }},
      {"teletype scrolling on the last row",
       [] {
         pc::BiosSetCursorPosition(0, 24, 0);
         pc::BiosTeletype(10, 0, 0);
       }},
      {"a window scrolled", [] { pc::BiosScrollUp(2, 0x70, 4, 6, 9, 27); }},
      {"a window blanked",
       [] { pc::BiosScrollUp(0, 0x17, 0, 0, pc::kScreenRows - 1, pc::kScreenColumns - 1); }},
  };
  constexpr std::uint32_t kColourMemory = 0xB8000;
  constexpr std::uint32_t kBytes = pc::kScreenColumns * pc::kScreenRows * 2;
  for (const Case& c : cases) {
    FillScreen(machine(), "line one\nline two\nline three\n");
    // Gives rows 12 to 25 different characters, 0Ch to 19h, in their first cell. Blank rows
    // scrolled over blank rows would change no byte there, and a missing report for them would go
    // unseen.
    for (int r = 12; r <= pc::kScreenRows; ++r)
      machine().SetCell(r, 1, static_cast<std::uint16_t>(0x2000 + r));
    std::vector<std::uint8_t> before(kBytes);
    for (std::uint32_t i = 0; i < kBytes; ++i) before[i] = machine().memory().At(kColourMemory + i);
    std::vector<bool> reported(kBytes, false);
    // Installed after the screen is filled, so that the preparation is not counted as the
    // service's own report. Ranges are clipped to the first page, because a report may reach
    // beyond the bytes compared.
    machine().video().on_cells_written = [&](std::uint32_t linear, std::uint32_t bytes) {
      for (std::uint32_t i = linear; i < linear + bytes; ++i)
        if (i >= kColourMemory && i < kColourMemory + kBytes) reported[i - kColourMemory] = true;
    };
    c.service();
    // The callback refers to this round's vector, so it has to go before the vector does and
    // before the next round fills the screen.
    machine().video().on_cells_written = nullptr;
    int changed = 0;
    for (std::uint32_t i = 0; i < kBytes; ++i) {
      // The rule runs one way: a changed byte must be reported, but a reported byte need not have
      // changed.
      if (machine().memory().At(kColourMemory + i) == before[i]) continue;
      ++changed;
      EXPECT_TRUE(reported[i]) << c.what << ": byte " << i << " changed unreported";
    }
    // A service that changed nothing would pass the loop above without testing anything.
    EXPECT_GT(changed, 0) << c.what;
  }
}

// The trace keeps the accesses in order, and a read is recorded with the value it returned, here
// the FFh of an empty port.
TEST_F(MachineTest, UnmappedPortsReadFFAndEveryAccessIsTraced) {
  pc::PortWrite(0x300, 0x12);
  EXPECT_EQ(pc::PortRead(0x301), 0xFF);
  EXPECT_EQ(port_trace(), (std::vector<PortAccess>{{PortAccess::kWrite, 0x300, 0x12},
                                                   {PortAccess::kRead, 0x301, 0xFF}}));
}

// In the status port, bit 7 clear means that a byte waits to be read, and bit 6 clear means that
// the card can take a write. The 90h sent at the start must not turn up in the MIDI output, which
// holds just the two bytes sent after UART mode was acknowledged.
TEST_F(MachineTest, MpuAcknowledgesResetAndUartModeThenSendsData) {
  pc::PortWrite(0x330, 0x90);  // not in UART mode yet: dropped
  pc::PortWrite(0x331, 0xFF);
  EXPECT_EQ(pc::PortRead(0x331) & 0x80, 0);  // a byte waits
  EXPECT_EQ(pc::PortRead(0x330), 0xFE);
  EXPECT_EQ(pc::PortRead(0x331) & 0xC0, 0x80);  // ready, nothing waiting
  pc::PortWrite(0x331, 0x3F);
  EXPECT_EQ(pc::PortRead(0x330), 0xFE);
  pc::PortWrite(0x330, 0xF0);
  pc::PortWrite(0x330, 0xF7);
  EXPECT_EQ(midi_out(), (std::vector<std::uint8_t>{0xF0, 0xF7}));
  EXPECT_TRUE(machine().mpu().uart_mode());
}

// Commands beyond reset and UART mode are answered as the card does (an
// acknowledge in intelligent mode, nothing in UART mode) and reported.
TEST_F(MachineTest, MpuUnknownCommandsAreAnsweredAsTheCardDoesAndReported) {
  pc::PortWrite(0x331, 0xFF);
  // Takes the reset's acknowledge away, so that the byte seen waiting below belongs to the ACh
  // command.
  pc::PortRead(0x330);
  pc::PortWrite(0x331, 0xAC);  // intelligent mode: request version
  EXPECT_EQ(pc::PortRead(0x331) & 0x80, 0);
  EXPECT_EQ(pc::PortRead(0x330), 0xFE);
  pc::PortWrite(0x331, 0x3F);
  pc::PortRead(0x330);
  pc::PortWrite(0x331, 0x3F);  // UART mode again: ignored
  EXPECT_EQ(pc::PortRead(0x331) & 0x80, 0x80);
  // The first 3Fh is missing from the list because it did its work; the second came when the card
  // was already in UART mode.
  EXPECT_EQ(events().unknown_mpu_commands(), (std::vector<std::uint8_t>{0xAC, 0x3F}));
  EXPECT_TRUE(machine().mpu().uart_mode());
}

// Busy time is counted in status reads: with 2 set, bit 6 is up for two reads and down on the
// third.
TEST_F(MachineTest, MpuBusyForPollsAfterEachWrite) {
  machine().instruments().card_busy_polls = 2;
  pc::PortWrite(0x331, 0xFF);
  EXPECT_TRUE(pc::PortRead(0x331) & 0x40);
  EXPECT_TRUE(pc::PortRead(0x331) & 0x40);
  EXPECT_FALSE(pc::PortRead(0x331) & 0x40);
}

// Pinned or jumperless, a card that is not there answers nowhere.
TEST_F(MachineTest, AbsentMpuReadsLikeAnEmptyBus) {
  for (bool pinned : {true, false}) {
    pc::sim::MachineOptions options;
    options.mpu_pinned = pinned;
    Reboot(options);
    machine().instruments().card_absent = true;
    pc::PortWrite(0x331, 0xFF);
    EXPECT_EQ(pc::PortRead(0x331), 0xFF) << "pinned " << pinned;
    EXPECT_EQ(pc::PortRead(0x330), 0xFF) << "pinned " << pinned;
    // Even a reset sent to the usual port does not count as having reached the card.
    EXPECT_FALSE(machine().mpu().addressed()) << "pinned " << pinned;
  }
}

// Unpinned, the card settles where the program sends its first reset, as a
// jumperless card would, and the rest of the bus stays empty; the CRT status
// register keeps its port. Pinned, a program looking elsewhere meets an
// empty bus.
TEST_F(MachineTest, AJumperlessCardAnswersWhereTheProgramResetsIt) {
  struct Row {
    bool pinned;
    std::uint16_t reset_base;  // where the program looks
    std::uint8_t acknowledge;  // read back from its data port
    // Read after the acknowledge has been taken. An idle card then shows BFh: bit 7 set for
    // nothing waiting, bit 6 clear for ready, the other bits ones. FFh means that no card is at
    // 330h.
    std::uint8_t at_330;       // the status port at the default address after that
    bool addressed;
  } rows[] = {
      {false, 0x300, 0xFE, 0xFF, true},
      {false, 0x330, 0xFE, 0x3F | 0x80, true},
      {false, 0x220, 0xFE, 0xFF, true},
      {true, 0x300, 0xFF, 0x3F | 0x80, false},
      {true, 0x330, 0xFE, 0x3F | 0x80, true},
      // The highest base the program takes: its command port is FFFFh.
      {false, 0xFFFE, 0xFE, 0xFF, true},
  };
  for (const Row& row : rows) {
    pc::sim::MachineOptions options;
    options.mpu_pinned = row.pinned;
    Reboot(options);
    // Until its first reset an unpinned card answers nowhere, not even at 330h. Just the pinned
    // card at its own address shows the idle status BFh.
    EXPECT_EQ(pc::PortRead(static_cast<std::uint16_t>(row.reset_base + 1)),
              row.pinned && row.reset_base == 0x330 ? 0xBF : 0xFF)
        << "before the reset, at " << row.reset_base;
    pc::PortWrite(static_cast<std::uint16_t>(row.reset_base + 1), 0xFF);
    EXPECT_EQ(pc::PortRead(row.reset_base), row.acknowledge) << row.reset_base;
    EXPECT_EQ(machine().mpu().addressed(), row.addressed) << row.reset_base;
    EXPECT_EQ(pc::PortRead(0x331), row.at_330) << row.reset_base;
    // The mask leaves out bits 0 and 3, the retrace bits, which may differ from read to read. An
    // empty port would give FFh & F6h = F6h, so 0 shows that the register is still there.
    EXPECT_EQ(pc::PortRead(0x3DA) & 0xF6, 0) << "the CRT status register, " << row.reset_base;
    // Goes on to UART mode and sends one byte. It reaches the MIDI output if the card was found
    // and is lost on the empty bus otherwise.
    pc::PortWrite(static_cast<std::uint16_t>(row.reset_base + 1), 0x3F);
    pc::PortRead(row.reset_base);
    pc::PortWrite(row.reset_base, 0xF8);
    EXPECT_EQ(midi_out().size(), row.addressed ? 1u : 0u) << row.reset_base;
  }
}

// The devices cover 300h to 303h and 302h to 305h, so they share 302h and 303h. The later one wins
// there, and once it is removed the earlier one answers again: 302h goes from 22h back to 11h.
// Port 305h belonged to the later device alone and falls back to FFh, and 306h lies past both.
TEST_F(MachineTest, ALaterDeviceTakesOverSharedPortsUntilItIsRemoved) {
  auto answer = [](std::uint8_t value) { return [value](std::uint16_t) { return value; }; };
  pc::sim::PortBus& bus = machine().bus();
  bus.Install(0x300, 4, answer(0x11), nullptr);
  auto later = bus.Install(0x302, 4, answer(0x22), nullptr);
  struct Row {
    std::uint16_t port;
    std::uint8_t with_both;
    std::uint8_t after_removal;
  } rows[] = {{0x300, 0x11, 0x11}, {0x302, 0x22, 0x11}, {0x305, 0x22, 0xFF}, {0x306, 0xFF, 0xFF}};
  for (const Row& row : rows) EXPECT_EQ(pc::PortRead(row.port), row.with_both) << row.port;
  bus.Remove(later);
  for (const Row& row : rows) EXPECT_EQ(pc::PortRead(row.port), row.after_removal) << row.port;
}

// An ISA I/O cycle takes about a microsecond; the clock is handed the sum.
TEST_F(MachineTest, EveryPortAccessCostsBusTimeThatTheClockIsHanded) {
  // Starts at zero, so the final check can pass only if the clock was called with the sum.
  pc::sim::BusTime handed{};
  machine().SetClock([&](pc::sim::BusTime bus_time) {
    handed = bus_time;
    return 0u;
  });
  pc::PortWrite(0x300, 0);
  pc::PortRead(0x330);
  pc::PortRead(0x3DA);
  EXPECT_EQ(machine().bus().elapsed(), std::chrono::microseconds(3));
  // The value read is ignored. Reading the tick count is what has the clock consulted, and it must
  // come after the three port accesses for their sum to be complete.
  pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount);
  EXPECT_EQ(handed, std::chrono::microseconds(3));
}

// The bit changes from one read to the next, so a program that waits for either level gets it
// within two reads.
TEST_F(MachineTest, CrtStatusRetraceBitAlternates) {
  EXPECT_EQ(pc::PortRead(0x3DA) & 1, 0);
  EXPECT_EQ(pc::PortRead(0x3DA) & 1, 1);
  EXPECT_EQ(pc::PortRead(0x3DA) & 1, 0);
}

TEST_F(MachineTest, TickCountFollowsTheTestClock) {
  test_clock().ticks = 0x1234;
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount), 0x1234);
  // With 2 reads to a tick, the first read below is spent without a check and the second finds the
  // count moved on from 1234h to 1235h.
  test_clock().reads_per_tick = 2;
  pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount);
  EXPECT_EQ(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount), 0x1235);
}

// A negative key is one entry in the queue but takes two reads: -72 comes as 0 and then 72. With
// the queue empty the read faults instead of waiting, so a script short of keys fails rather than
// hangs.
TEST_F(MachineTest, KeysComeFromTheQueueAndADryScriptFaults) {
  machine().PushKey('A');
  machine().PushKey(-72);
  EXPECT_EQ(pc::DosReadKey(), 'A');
  EXPECT_EQ(pc::DosReadKey(), 0);
  EXPECT_EQ(pc::DosReadKey(), 72);
  EXPECT_THROW(pc::DosReadKey(), pc::sim::MachineFault);
}

// DosTerminate leaves the function from wherever it is called and Run returns its status. A
// function that simply returns counts as status 0.
TEST_F(MachineTest, TerminateEndsTheRunWithItsStatus) {
  EXPECT_EQ(machine().Run([] { pc::DosTerminate(3); }), 3);
  EXPECT_EQ(machine().Run([] {}), 0);
}

TEST_F(MachineTest, EnvironmentEndsWithCountAndProgramPath) {
  // The word at offset 2Ch of the PSP is the segment of the environment. Its strings end with a
  // zero byte each, another zero closes the list, and then come a count word of 1 and the
  // program's path.
  std::uint16_t env = pc::PeekWord(pc::DosGetPspSegment(), 0x2C);
  std::string block;
  for (std::uint16_t i = 0; i < 64; ++i) block += static_cast<char>(pc::PeekByte(env, i));
  // The length has to be given, since the text would otherwise end at its first zero, after
  // COMMAND.COM. The literal spells out 47 bytes, and its own closing zero is the 48th, so the
  // byte after the path's end must be zero as well.
  std::string expected =
      std::string("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0\0\x01\0C:\\GLYF.EXE\0", 48);
  EXPECT_EQ(block.substr(0, expected.size()), expected);
  // The paragraph before the environment is its memory control block: the mark M, and at offset 3
  // the size in paragraphs, here 16, or 256 bytes.
  EXPECT_EQ(pc::PeekByte(env - 1, 0), 'M');
  EXPECT_EQ(pc::PeekWord(env - 1, 3), 16);
}

TEST_F(MachineTest, FilesLiveInTheDriveFolder) {
  // Created in small letters, but found on the host under the program's own file name and opened
  // again in capitals: DOS names ignore case. The host size is checked after the close, since the
  // file gets its name there.
  auto created = pc::DosCreate("C:\\glyf.cfg");
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(pc::DosWrite(created.value, "330\r\n", 5).value, 5);
  EXPECT_EQ(pc::DosClose(created.value).error, 0);
  EXPECT_EQ(std::filesystem::file_size(drive() / app::kConfigFileName), 5u);

  auto opened = pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead);
  ASSERT_EQ(opened.error, 0);
  char buffer[8] = {};
  // Asks for 8 bytes of a 5-byte file: the end of the file gives a shorter count.
  EXPECT_EQ(pc::DosRead(opened.value, buffer, sizeof buffer).value, 5);
  EXPECT_EQ(std::string(buffer, 5), "330\r\n");
  pc::DosClose(opened.value);
  EXPECT_EQ(pc::DosDelete("C:\\GLYF.CFG").error, 0);
  EXPECT_EQ(pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead).error, pc::kDosErrorFileNotFound);
}

// A missing folder or an unknown drive is a path error, while a name with a wildcard in an
// existing folder is a file not found. Handle 42 lies beyond the process's 20 handles.
TEST_F(MachineTest, DosErrorsFollowDos) {
  struct Case {
    const char* path;
    std::uint16_t error;
  } cases[] = {
      {"C:\\NOPE\\GLYF.CFG", pc::kDosErrorPathNotFound},
      {"C:\\..\\GLYF.CFG", pc::kDosErrorPathNotFound},
      {"C:\\/etc/passwd", pc::kDosErrorPathNotFound},  // stays inside C:
      {"D:\\GLYF.CFG", pc::kDosErrorPathNotFound},
      {"C:\\A?B", pc::kDosErrorFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(pc::DosOpen(c.path, pc::kDosOpenRead).error, c.error);
  }
  EXPECT_EQ(pc::DosClose(42).error, pc::kDosErrorBadHandle);
}

TEST_F(MachineTest, LinksInTheDriveLeadNowhereOutsideIt) {
  // A folder beside the drive's own, so that whatever a link reaches there has left the drive.
  std::filesystem::path outside = drive().string() + "-outside";
  std::filesystem::create_directories(outside);
  { std::ofstream(outside / "TAKEN") << "secret"; }
  std::filesystem::create_symlink(outside / "TAKEN", drive() / "TAKEN");
  std::filesystem::create_symlink(outside / "MADE", drive() / "MADE");  // dangling
  std::filesystem::create_symlink(outside, drive() / "DIR");
  struct Case {
    const char* name;
    std::function<pc::DosResult()> call;
  } cases[] = {
      {"open through a link", [] { return pc::DosOpen("C:\\TAKEN", pc::kDosOpenRead); }},
      {"create through a link", [] { return pc::DosCreate("C:\\TAKEN"); }},
      {"create through a dangling link", [] { return pc::DosCreate("C:\\MADE"); }},
      {"create in a linked folder", [] { return pc::DosCreate("C:\\DIR\\NEW"); }},
      {"delete through a link", [] { return pc::DosDelete("C:\\TAKEN"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any error will do here; what matters is that the call does not succeed and that the checks
    // below find the outside folder as it was.
    EXPECT_NE(c.call().error, 0);
  }
  EXPECT_EQ(machine().drive().open_handles(), 0);
  // Creating through the dangling link would have made this file, because the host follows links
  // when it creates.
  EXPECT_FALSE(std::filesystem::exists(outside / "MADE"));
  EXPECT_FALSE(std::filesystem::exists(outside / "NEW"));
  std::ifstream kept(outside / "TAKEN");
  // The old content shows that the refused create did not empty the file and that the refused
  // delete did not remove it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "secret");
  std::filesystem::remove_all(outside);
}

TEST_F(MachineTest, OnlyPlainFilesInTheDriveAreFiles) {
  // An open of a pipe for reading waits for a writer: the test keeps one on
  // it, so that an open that gets that far cannot hang the test.
  ASSERT_EQ(::mkfifo((drive() / app::kConfigFileName).c_str(), 0644), 0);
  // Opened for reading and writing, since on Linux such an open of a pipe does not wait for the
  // other end.
  int writer = ::open((drive() / app::kConfigFileName).c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead).error, pc::kDosErrorAccessDenied);
  EXPECT_EQ(pc::DosCreate("C:\\GLYF.CFG").error, pc::kDosErrorAccessDenied);
  EXPECT_EQ(machine().drive().open_handles(), 0);
  ::close(writer);
}

TEST_F(MachineTest, HandlesFollowTheirOpenModeAndTheProcessTable) {
  { std::ofstream(drive() / app::kConfigFileName) << "330\r\n"; }
  auto reading = pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead);
  auto writing = pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenWrite);
  ASSERT_EQ(reading.error, 0);
  ASSERT_EQ(writing.error, 0);
  char buffer[4] = {};
  EXPECT_EQ(pc::DosWrite(reading.value, "x", 1).error, pc::kDosErrorAccessDenied);
  EXPECT_EQ(pc::DosWrite(reading.value, "", 0).error, pc::kDosErrorAccessDenied);  // no cut
  EXPECT_EQ(pc::DosRead(writing.value, buffer, sizeof buffer).error, pc::kDosErrorAccessDenied);
  // A process has 20 handles, the first five for the standard devices.
  std::vector<std::uint16_t> handles = {reading.value, writing.value};
  // Two handles are open already, so 13 more make 15, and with the five standard ones the table of
  // 20 is full. The last number is therefore 19.
  for (int i = 0; i < 13; ++i) {
    auto r = pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead);
    ASSERT_EQ(r.error, 0) << i;
    handles.push_back(r.value);
  }
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead).error, pc::kDosErrorTooManyFiles);
  EXPECT_EQ(pc::DosCreate("C:\\OTHER").error, pc::kDosErrorTooManyFiles);
  // A create refused for want of a handle must not leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(drive() / "OTHER"));
  EXPECT_EQ(pc::DosClose(handles[3]).error, 0);
  // The closed handle is the one free place in the table, so the next open has to return its
  // number.
  EXPECT_EQ(pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead).value, handles[3]);
}

TEST_F(MachineTest, AMachineLeftWithFilesOpenClosesThem) {
  // Listing the folder takes a descriptor too, but it does so in both counts, so the comparison
  // still holds.
  auto count_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
  };
  auto before = count_descriptors();
  {
    pc::sim::MachineOptions options;
    options.drive_c = drive();
    pc::sim::Machine other(options);
    // Makes the pc:: calls below act on the second machine. Declared after it, the scope ends
    // first, while that machine still exists.
    pc::sim::Machine::Current scope(other);
    // The handles are not closed by hand: the end of the block has to release them.
    ASSERT_EQ(pc::DosCreate("C:\\A").error, 0);
    ASSERT_EQ(pc::DosCreate("C:\\B").error, 0);
  }
  EXPECT_EQ(count_descriptors(), before);
}

// Pages are numbered from 0, so 8 is the first one out of range. The last check reads page 7
// itself, which shows that the character went there.
TEST_F(MachineTest, VideoPagesBeyondTheEighthAreRefused) {
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"teletype", [] { pc::BiosTeletype('X', 8, 0); }},
      {"teletype far out", [] { pc::BiosTeletype('X', 200, 0); }},
      {"character and attribute", [] { pc::BiosWriteCharAttribute('X', 255, 0x07, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.call(), pc::sim::MachineFault);
  }
  pc::BiosTeletype('X', 7, 0);  // the last of the eight
  EXPECT_EQ(machine().Cell(1, 1, 7) & 0xFF, 'X');
}

// The host lets root write regardless of permission bits, so the drive has to judge by the bits
// themselves. Deleting is refused too, although the host would look at the folder's permissions
// for that and not at the file's.
TEST_F(MachineTest, ReadOnlyFilesRefuseWritingEvenForRoot) {
  { std::ofstream(drive() / app::kConfigFileName) << "300\r\n"; }
  std::filesystem::permissions(drive() / app::kConfigFileName, std::filesystem::perms::owner_read);
  EXPECT_EQ(pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenReadWrite).error, pc::kDosErrorAccessDenied);
  EXPECT_EQ(pc::DosCreate("C:\\GLYF.CFG").error, pc::kDosErrorAccessDenied);
  EXPECT_EQ(pc::DosDelete("C:\\GLYF.CFG").error, pc::kDosErrorAccessDenied);
  auto opened = pc::DosOpen("C:\\GLYF.CFG", pc::kDosOpenRead);
  EXPECT_EQ(opened.error, 0);
}

// The injected error is used up by one create: the same call succeeds right after it. A full disk
// shows up as a short count, 3 of the 5 bytes asked for.
TEST_F(MachineTest, InjectedFaultsAndAFullDisk) {
  disk().FailNext(pc::kDosFunctionCreate, pc::kDosErrorWriteProtected);
  EXPECT_EQ(pc::DosCreate("C:\\X").error, pc::kDosErrorWriteProtected);
  auto created = pc::DosCreate("C:\\X");
  ASSERT_EQ(created.error, 0);
  disk().SetFreeBytes(3);
  EXPECT_EQ(pc::DosWrite(created.value, "330\r\n", 5).value, 3);
}

TEST_F(MachineTest, MultiplexAnswerIsSetByTheTest) {
  EXPECT_EQ(pc::Multiplex(pc::kWindowsInstallCheck), 0x1600);
  machine().instruments().multiplex_answer = 0x0A03;
  EXPECT_EQ(pc::Multiplex(pc::kWindowsInstallCheck), 0x0A03);
  // With its vector at 0000:0000 the interrupt has no handler, so the call faults even though an
  // answer is set.
  machine().memory().SetVector(pc::kMultiplexInterrupt, {0, 0});
  EXPECT_THROW(pc::Multiplex(pc::kWindowsInstallCheck), pc::sim::MachineFault);
}

// The text record receives both characters, but just the first reaches the screen. Once
// redirected, handle 1 must also stop describing itself as a device, which is how a program can
// tell.
TEST_F(MachineTest, StdoutGoesToTheScreenOrToTheRedirection) {
  pc::DosWriteChar('H');
  EXPECT_EQ(machine().Cell(1, 1) & 0xFF, 'H');
  machine().instruments().stdout_is_console = false;
  pc::DosWriteChar('i');
  EXPECT_EQ(machine().Cell(1, 2) & 0xFF, ' ');
  EXPECT_EQ(stdout_text(), "Hi");
  EXPECT_EQ(pc::DosGetDeviceInfo(1).value & pc::kDosDeviceInfoIsDevice, 0);
}

}  // namespace
}  // namespace glyf::testing
