// How the window reaches the screen: the adapters, the retrace waits and
// their bound, display pages, the screen width, and arguments that reach
// past the screen.
#include <optional>
#include <string>
#include <vector>

#include "base/version.h"
#include "framed_window_support.h"
#include "pc/pc.h"
#include "pc/text_mode.h"

namespace glyf::testing {
namespace {

using pc::sim::Adapter;
using pc::sim::PortAccess;

// Adds a snapshot of memory and control over the CRT status register to the window fixture. The
// simulated register alternates between 0x00 (display) and 0x09 (retrace) from one read to the
// next, which is why the tests can state the exact number of port reads a call makes.
class FramedWindowVideoTest : public WindowTest {
 protected:
  // Splits each linear address into segment a >> 4 and offset a & 15, so 0xB8001 is read as
  // B800:0001. The segment fits in sixteen bits for addresses below 1 MB.
  std::vector<std::uint8_t> Memory() {
    std::vector<std::uint8_t> bytes(pc::sim::Memory::kBytes);
    for (std::uint32_t a = 0; a < bytes.size(); ++a)
      bytes[a] = machine().ReadByte(static_cast<std::uint16_t>(a >> 4),
                                    static_cast<std::uint16_t>(a & 15));
    return bytes;
  }

  // Brings the toggling status register back to reading 0 next.
  void AlignStatusRegister() {
    // A read of 0 means the next one would report a retrace, so a second read uses that up; a
    // nonzero first read already leaves 0 as the next value. The trace is cleared last, so these
    // reads stay out of a test's counts.
    if (pc::PortRead(0x3DA) == 0) pc::PortRead(0x3DA);
    ClearPortTrace();
  }

  // A dead register in place of the CRT status register: every read gives value.
  void StickStatusRegister(std::uint8_t value) {
    // The range covers a single port and has no write handler. The handle is kept because
    // UnstickStatusRegister needs it to take the handler off the bus.
    stuck_register_ = machine().bus().Install(
        0x3DA, 1, [value](std::uint16_t) { return value; }, nullptr);
  }
  void UnstickStatusRegister() { machine().bus().Remove(stuck_register_); }

  // Meaningful from StickStatusRegister until UnstickStatusRegister. A second stick in between
  // would overwrite the first handle.
  pc::sim::PortBus::Installation stuck_register_ = 0;

  // Counts from the last ClearPortTrace. When the result equals port_trace().size(), the call
  // touched no other port and wrote to none.
  std::size_t StatusReads(std::uint16_t port) {
    std::size_t n = 0;
    for (const PortAccess& a : port_trace())
      if (a.kind == PortAccess::kRead && a.port == port) ++n;
    return n;
  }
};

// A cell may be stored only once the register has been seen to go from display to retrace, so a
// call that begins inside a retrace must let that one pass. Later cells take two reads each,
// because the register toggles on every read.
TEST_F(FramedWindowVideoTest, ColourCellsWaitForTheStartOfARetraceWithInterruptsMasked) {
  struct Row {
    const char* name;
    // With 0 the call's first read gives 0x00. With 1 the 0x00 is already used up, so the call
    // starts on 0x09 and needs a third read for its first cell.
    int reads_before;  // status reads made before the call
    std::vector<PortAccess> first_cell;
  };
  const Row rows[] = {
      {"display active at the call",
       0,
       {{PortAccess::kRead, 0x3DA, 0x00}, {PortAccess::kRead, 0x3DA, 0x09}}},
      {"in a retrace at the call: wait for the next one",
       1,
       {{PortAccess::kRead, 0x3DA, 0x09},
        {PortAccess::kRead, 0x3DA, 0x00},
        {PortAccess::kRead, 0x3DA, 0x09}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reboot({});
    for (int i = 0; i < row.reads_before; ++i) pc::PortRead(0x3DA);
    ClearPortTrace();
    // The read made above happens outside the call, so the counter is compared with this baseline
    // and not with zero.
    std::uint32_t reads_unmasked = crt_status_reads_with_interrupts();
    Draw(kNameWindow);

    const auto& stores = video_stores();
    const auto& trace = port_trace();
    ASSERT_EQ(stores.size(), 240u);
    std::size_t first = row.first_cell.size();
    // The first cell takes two or three reads and the other 239 take two each, giving 480 or 481.
    // The exact size also keeps the iterators and indexes below within the trace.
    ASSERT_EQ(trace.size(), first + 2 * 239);
    EXPECT_EQ(std::vector<PortAccess>(trace.begin(), trace.begin() + first), row.first_cell);
    // Stops at the first bad cell, as one lost read would shift the expectations of all the cells
    // after it.
    for (std::size_t i = 0; i < stores.size() && !HasFailure(); ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      // The number of reads due by the time cell i is stored: with two reads for the first cell,
      // cell 3 must come after exactly 8.
      std::size_t end = first + 2 * i;
      EXPECT_FALSE(stores[i].interrupts_enabled);
      EXPECT_EQ(stores[i].port_accesses, end);
      if (i > 0) {
        EXPECT_EQ(trace[end - 2], (PortAccess{PortAccess::kRead, 0x3DA, 0x00}));
        EXPECT_EQ(trace[end - 1], (PortAccess{PortAccess::kRead, 0x3DA, 0x09}));
      }
    }
    // An unchanged counter shows that the waits themselves ran masked, not just the stores that
    // follow them.
    EXPECT_EQ(crt_status_reads_with_interrupts(), reads_unmasked);
    EXPECT_EQ(events().interrupt_enables(), 240u);  // once after every cell
    EXPECT_TRUE(machine().interrupts_enabled());
  }
}

// The colour screen drawn first is the reference. The monochrome adapter must end up with the same
// characters and attributes, but with no port reads and without touching the interrupt flag.
TEST_F(FramedWindowVideoTest, MonochromeStoresFollowEachOtherUntouchedByInterruptsOrPorts) {
  Draw(kNameWindow);
  std::string colour_chars = ScreenText(machine());
  std::string colour_attributes = ScreenAttributes(machine());

  machine().video().SetAdapter(Adapter::kMono);
  // The second drawing needs the same background as the first for the screens to compare equal.
  // The traces are cleared after the fill, so that what they hold comes from the call.
  Dots(0);
  ClearVideoStores();
  ClearPortTrace();
  std::uint32_t enables = events().interrupt_enables();
  Draw(kNameWindow);

  EXPECT_EQ(ScreenText(machine()), colour_chars);
  EXPECT_EQ(ScreenAttributes(machine()), colour_attributes);
  EXPECT_EQ(TraceLines(port_trace()), std::vector<std::string>{});
  EXPECT_EQ(events().interrupt_enables(), enables);
  ASSERT_EQ(video_stores().size(), 240u);
  for (const auto& s : video_stores()) {
    EXPECT_TRUE(s.interrupts_enabled);
    EXPECT_GE(s.address, 0xB0000u);
    // One screen is 80 * 25 cells of two bytes, or 4000 bytes.
    EXPECT_LT(s.address, 0xB0000u + 4000);
  }
}

// Equipment list, CRTC port and screen width are read on every call.
TEST_F(FramedWindowVideoTest, AdapterAndStatusPortComeFromTheBiosDataAreaEachCall) {
  // The steps run in order on one machine without a reboot, and an empty optional keeps what the
  // step before it left. The status port lies 6 above the CRTC port: 0x3B4 gives 0x3BA. The last
  // step sets no port yet expects 0x3DA, so it relies on SetAdapter to restore the colour port.
  struct Step {
    const char* name;
    std::optional<Adapter> adapter;
    std::optional<std::uint16_t> crtc_port;
    std::uint32_t video_start;
    std::uint16_t status_port;  // 0: no reads
  };
  const Step steps[] = {
      {"colour", std::nullopt, std::nullopt, 0xB8000, 0x3DA},
      {"colour with the CRTC at 3B4h", std::nullopt, 0x3B4, 0xB8000, 0x3BA},
      {"monochrome", Adapter::kMono, std::nullopt, 0xB0000, 0},
      {"colour again", Adapter::kColour, std::nullopt, 0xB8000, 0x3DA},
  };
  // The coordinates name the interior, and the frame lies one cell outside it. Columns 10 to 12
  // and row 3 become columns 9 to 13 and rows 2 to 4, which is 5 * 3 cells starting at 0-based row
  // 1, column 8.
  const Window window{10, 3, 12, 3, "", 1};  // 15 cells
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.adapter) machine().video().SetAdapter(*step.adapter);
    if (step.crtc_port) pc::PokeWord(pc::kBiosDataSegment, pc::kBdaCrtcPort, *step.crtc_port);
    // Makes the first cell take two reads like the others, so 15 cells give exactly 30.
    AlignStatusRegister();
    ClearVideoStores();
    Draw(window);
    ASSERT_EQ(video_stores().size(), 15u);
    EXPECT_EQ(video_stores()[0].address, step.video_start + (1 * 80 + 8) * 2);
    EXPECT_EQ(port_trace().size(), step.status_port ? 30u : 0u);
    if (step.status_port) {
      EXPECT_EQ(StatusReads(step.status_port), 30u);
    }
  }
}

// Colour pages are 0x1000 bytes apart and the low byte of the page counts, so 0x0101 means page 1
// at 0xB9000. Monochrome ignores the page, even at 200.
TEST_F(FramedWindowVideoTest, PageMovesTheWindowOnColourOnly) {
  struct Row {
    Adapter adapter;
    std::int16_t page;
    std::uint32_t base;
  };
  const Row rows[] = {
      {Adapter::kColour, 0, 0xB8000}, {Adapter::kColour, 1, 0xB9000},
      {Adapter::kColour, 7, 0xBF000}, {Adapter::kColour, 0x0101, 0xB9000},
      {Adapter::kMono, 0, 0xB0000},   {Adapter::kMono, 1, 0xB0000},
      {Adapter::kMono, 7, 0xB0000},   {Adapter::kMono, 200, 0xB0000},
  };
  Window window = kNameWindow;
  window.options = 0;
  Draw(window);
  std::string expected_chars = ScreenText(machine());
  std::string expected_attributes = ScreenAttributes(machine());
  std::string dots;
  for (int r = 0; r < pc::kScreenRows; ++r) dots += std::string(pc::kScreenColumns, '.') + "\n";

  for (const Row& row : rows) {
    SCOPED_TRACE((row.adapter == Adapter::kMono ? "mono page " : "colour page ") +
                 std::to_string(row.page));
    pc::sim::MachineOptions options;
    options.adapter = row.adapter;
    Reboot(options);
    int pages = row.adapter == Adapter::kMono ? 1 : 8;
    // Each page is filled first, so that a window drawn on the wrong one shows up against the
    // dots.
    for (int p = 0; p < pages; ++p) Dots(p);
    window.page = row.page;
    Draw(window);
    for (const auto& s : video_stores()) {
      EXPECT_GE(s.address, row.base);
      EXPECT_LT(s.address, row.base + 4000);
    }
    // Turns the expected base back into a page number: (0xB9000 - 0xB8000) / 0x1000 is 1.
    // Monochrome rows give 0.
    int drawn =
        static_cast<int>((row.base - machine().video().VideoBase(0)) / pc::kColourPageBytes);
    for (int p = 0; p < pages; ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      EXPECT_EQ(ScreenText(machine(), p), p == drawn ? expected_chars : dots);
      if (p == drawn) {
        EXPECT_EQ(ScreenAttributes(machine(), p), expected_attributes);
      }
    }
  }
}

// Rows are 80 bytes apart; the high byte of the column word does not count.
TEST_F(FramedWindowVideoTest, FortyColumnScreen) {
  // Both words have the low byte 0x28, which is 40. Taking the whole of 0x0128 would give 296
  // columns and a wrong row distance.
  for (std::uint16_t columns_word : {0x0028, 0x0128}) {
    SCOPED_TRACE("columns word " + std::to_string(columns_word));
    Reboot({});
    machine().video().SetScreenSize(40, 25);
    // Poked after SetScreenSize, so that the word under test is the one the call finds.
    pc::PokeWord(pc::kBiosDataSegment, pc::kBdaScreenColumns, columns_word);
    Dots(0);
    Window window = kNameWindow;
    window.options = 0;
    Draw(window);
    EXPECT_EQ(video_stores()[0].address, 0xB8000u + (4 * 40 + 6) * 2);
    // The frame is 22 cells wide, 20 inside and two borders, so store 22 is the first cell of the
    // second row. It must lie 80 bytes after store 0.
    EXPECT_EQ(video_stores()[22].address, 0xB8000u + (5 * 40 + 6) * 2);
    // The fill after the title is written out as three characters, so the top row is 40 columns
    // wide only while the version string has three characters.
    EXPECT_EQ(Chars(Screen(), {1, 1, 10, 40}),
              "........................................\n"
              "........................................\n"
              "........................................\n"
              "........................................\n"
              "......╒[Glyphcaster " GLYPHCASTER_VERSION
              "]═══╕............\n"
              "......│                    │............\n"
              "......│                    │............\n"
              "......│                    │............\n"
              "......╘════════════════════╛............\n"
              "........................................\n");
  }
}

// A register whose retrace bit never changes would hold the machine with
// interrupts masked: the wait gives up, the cell is stored anyway, and the
// rest of the call stores without waiting. The next call waits again.
TEST_F(FramedWindowVideoTest, DeadStatusRegisterCostsOneBoundedWait) {
  // Bit 0 alone decides which state the wait sees, so 0x01 acts like 0xFF and 0x08 like 0x00.
  // Stuck in retrace, the wait for display uses up the bound. Stuck in display, one read ends that
  // first wait and the wait for a retrace then uses up the bound, hence the extra read.
  struct Row {
    const char* name;
    std::uint8_t value;
    std::size_t reads;
  };
  const Row rows[] = {
      {"stuck in retrace", 0xFF, screen::kRetraceWaitReads},
      {"stuck in retrace, vertical bit clear", 0x01, screen::kRetraceWaitReads},
      {"stuck in display", 0x00, screen::kRetraceWaitReads + 1},
      {"stuck in display, vertical bit set", 0x08, screen::kRetraceWaitReads + 1},
  };
  Draw(kNameWindow);
  std::string expected_chars = ScreenText(machine());
  std::string expected_attributes = ScreenAttributes(machine());

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reboot({});
    Dots(0);
    StickStatusRegister(row.value);
    Draw(kNameWindow);
    EXPECT_EQ(ScreenText(machine()), expected_chars);
    EXPECT_EQ(ScreenAttributes(machine()), expected_attributes);
    EXPECT_EQ(port_trace().size(), row.reads);
    EXPECT_EQ(StatusReads(0x3DA), row.reads);
    ASSERT_EQ(video_stores().size(), 240u);
    for (const auto& s : video_stores()) EXPECT_FALSE(s.interrupts_enabled);
    // Interrupts are still masked and enabled again around each cell after the wait has been given
    // up.
    EXPECT_EQ(events().interrupt_enables(), 240u);
    EXPECT_TRUE(machine().interrupts_enabled());

    UnstickStatusRegister();
    // Without this the call might begin inside a retrace, and its 240 cells would take 481 reads
    // instead of 480.
    AlignStatusRegister();
    Draw(kNameWindow);
    EXPECT_EQ(port_trace().size(), 480u);
  }
}

// Outside the caller's limits the window is cut at the screen's edges, or
// not drawn at all; nothing outside the screen changes.
TEST_F(FramedWindowVideoTest, WindowReachingPastTheScreenIsCutAtItsEdges) {
  // Must outlive the rows, since the title in the table is a view of these characters.
  const std::string wide_title(253, 'x');
  // The defaults describe a window that is not drawn: no stores, and an empty region that reads as
  // an empty string.
  struct Row {
    const char* name;
    Window window;
    int columns = 80;
    int rows = 25;
    std::size_t stores = 0;
    Box region = {1, 1, 0, 0};
    const char* screen = "";
  };
  // The store counts follow from the clipped frame. Interior {1, 3, 3, 4} has its frame on columns
  // 0 to 4 and rows 2 to 5; column 0 is cut, which leaves 4 * 4 = 16. A shadow adds just the cells
  // outside the frame: the one past the left edge adds 3 + 4 to a frame of 20, giving 27.
  const Row rows[] = {
      {"left past right", {10, 5, 5, 8}},
      {"top past bottom", {5, 10, 20, 5}},
      {"right of the screen", {100, 5, 120, 6}},
      {"below the screen", {5, 30, 10, 31}},
      {"colour page 8, past the adapter's memory", {8, 6, 27, 8, "", 1, 0, 15, 0, 8}},
      {"colour page 15", {8, 6, 27, 8, "", 1, 0, 15, 0, 15}},
      {"colour page 255", {8, 6, 27, 8, "", 1, 0, 15, 0, 255}},
      {"no columns", {8, 6, 27, 8}, 0},
      {"left border off the screen",
       {1, 3, 3, 4},
       80,
       25,
       16,
       {1, 1, 6, 6},
       "......\n"
       "───┐..\n"
       "   │..\n"
       "   │..\n"
       "───┘..\n"
       "......\n"},
      {"right border off the screen: no wrap into the next row",
       {78, 3, 80, 4},
       80,
       25,
       16,
       {1, 75, 6, 80},
       "......\n"
       "..┌───\n"
       "..│   \n"
       "..│   \n"
       "..└───\n"
       "......\n"},
      {"top border off the screen",
       {3, 1, 5, 2},
       80,
       25,
       15,
       {1, 1, 4, 7},
       ".│   │.\n"
       ".│   │.\n"
       ".└───┘.\n"
       ".......\n"},
      {"bottom border off the screen",
       {3, 24, 5, 25},
       80,
       25,
       15,
       {22, 1, 25, 7},
       ".......\n"
       ".┌───┐.\n"
       ".│   │.\n"
       ".│   │.\n"},
      {"shadow past the left edge",
       {3, 3, 5, 4, "", 1, 2},
       80,
       25,
       27,
       {1, 1, 7, 8},
       "........\n"
       ".┌───┐..\n"
       " │   │..\n"
       " │   │..\n"
       " └───┘..\n"
       "    ....\n"
       "........\n"},
      {"shadow below the last row",
       {5, 23, 7, 24, "", 1, 2},
       80,
       25,
       26,
       {21, 1, 25, 9},
       ".........\n"
       "...┌───┐.\n"
       ".  │   │.\n"
       ".  │   │.\n"
       ".  └───┘.\n"},
      {"interior of 256 columns",
       {0, 3, 255, 3},
       80,
       25,
       240,
       {1, 1, 5, 5},
       ".....\n"
       "─────\n"
       "     \n"
       "─────\n"
       ".....\n"},
      {"longest title of the widest window",
       {0, 3, 255, 3, base::TextView(wide_title.data(), 253)},
       80,
       25,
       240,
       {1, 1, 3, 5},
       ".....\n"
       "xxxxx\n"
       "     \n"},
      {"forty columns, right border past the edge",
       {38, 3, 42, 4},
       40,
       25,
       16,
       {1, 35, 6, 40},
       "......\n"
       "..┌───\n"
       "..│   \n"
       "..│   \n"
       "..└───\n"
       "......\n"},
      {"43 rows: the rows below 25 are on the screen",
       {5, 40, 10, 42},
       80,
       43,
       40,
       {38, 3, 43, 13},
       "...........\n"
       ".┌──────┐..\n"
       ".│      │..\n"
       ".│      │..\n"
       ".│      │..\n"
       ".└──────┘..\n"},
      {"growing with a shadow from the corner",
       {1, 1, 10, 3, "", 1, 3},
       80,
       25,
       101,
       {1, 1, 6, 13},
       "          │..\n"
       "          │..\n"
       "          │..\n"
       "──────────┘..\n"
       "         ....\n"
       ".............\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reboot({});
    machine().video().SetScreenSize(row.columns, row.rows);
    Dots(0);
    // Taken after the fill, so that the dots do not count as changes made by the call.
    std::vector<std::uint8_t> before = Memory();
    Draw(row.window);

    EXPECT_EQ(video_stores().size(), row.stores);
    EXPECT_EQ(Chars(Screen(), row.region), row.screen);
    // When nothing should be drawn the range is empty, so the comparison below covers the whole of
    // memory, the screen included.
    std::uint32_t screen_start = row.stores ? machine().video().VideoBase(0) : 0;
    std::uint32_t screen_end =
        row.stores ? screen_start + static_cast<std::uint32_t>(row.columns * row.rows * 2) : 0;
    for (const auto& s : video_stores()) {
      EXPECT_GE(s.address, screen_start);
      EXPECT_LT(s.address, screen_end);
    }
    std::vector<std::uint8_t> after = Memory();
    for (std::uint32_t a = 0; a < after.size(); ++a) {
      if (a >= screen_start && a < screen_end) continue;
      if (after[a] != before[a]) {
        ADD_FAILURE() << "memory at " << std::hex << a << " changed";
        // One changed address is enough to report; a stray fill could otherwise print thousands of
        // lines.
        break;
      }
    }
  }
}

}  // namespace
}  // namespace glyf::testing
