// What the window draws: the two windows of the program cell by cell and
// frame by frame, titles, border styles, options, the growing frames and the
// attributes.
#include <string>
#include <vector>

#include "base/version.h"
#include "framed_window_support.h"
#include "pc/text_mode.h"

namespace glyf::testing {
namespace {

// The base constructor has filled page 0 with dots before a test body runs. A test that draws
// several windows calls Dots again where it compares the screen, and ClearVideoStores where it
// compares stores, or the earlier drawing would count too.
class FramedWindowTest : public WindowTest {};

TEST_F(FramedWindowTest, NameWindowGrowsInThreeFramesAndShowsItsTitleOnlyInTheLast) {
  // Taken before drawing, because Replay lays the first stores over this copy to show the screen
  // as it was between frames.
  std::vector<std::uint16_t> before = Snapshot();
  Draw(kNameWindow);

  std::vector<std::size_t> sizes;
  for (const Frame& f : Frames()) sizes.push_back(f.size());
  // Five rows of 10, 16 and 22 cells. The interior 8-27 starts from its middle columns 17-18 and
  // gains three on each side per frame: 14-21, 11-24, 8-27. The interior rows 6-8 are complete in
  // the first frame.
  ASSERT_EQ(sizes, (std::vector<std::size_t>{50, 80, 110}));

  const Box region{4, 5, 10, 30};
  // The title has 15 characters, while interiors 8 and 14 columns wide have room for 5 and 11 at
  // most, so the first two frames show a bare edge. The last is 20 wide and has room for 17.
  EXPECT_EQ(Chars(Replay(before, 50), region),
            "..........................\n"
            "........╒════════╕........\n"
            "........│        │........\n"
            "........│        │........\n"
            "........│        │........\n"
            "........╘════════╛........\n"
            "..........................\n");
  // The first two frames together: 50 + 80 stores.
  EXPECT_EQ(Chars(Replay(before, 130), region),
            "..........................\n"
            ".....╒══════════════╕.....\n"
            ".....│              │.....\n"
            ".....│              │.....\n"
            ".....│              │.....\n"
            ".....╘══════════════╛.....\n"
            "..........................\n");
  EXPECT_EQ(Chars(Screen(), region),
            "..........................\n"
            "..╒[Glyphcaster " GLYPHCASTER_VERSION
            "]═══╕..\n"
            "..│                    │..\n"
            "..│                    │..\n"
            "..│                    │..\n"
            "..╘════════════════════╛..\n"
            "..........................\n");
  // The blanks inside are written too, in the window's own attribute 0F, so the whole box is F and
  // not only its border.
  EXPECT_EQ(Attributes(Screen(), region, {{0x07, '.'}, {0x0F, 'F'}}),
            "..........................\n"
            "..FFFFFFFFFFFFFFFFFFFFFF..\n"
            "..FFFFFFFFFFFFFFFFFFFFFF..\n"
            "..FFFFFFFFFFFFFFFFFFFFFF..\n"
            "..FFFFFFFFFFFFFFFFFFFFFF..\n"
            "..FFFFFFFFFFFFFFFFFFFFFF..\n"
            "..........................\n");
}

TEST_F(FramedWindowTest, WelcomeWindowIsOneFrameOf781Cells) {
  Draw(kWelcomeWindow);
  // Border included, columns 3-73 by rows 12-22: 71 * 11 = 781, so no cell is stored twice.
  EXPECT_EQ(video_stores().size(), 781u);
  // Frames starts a new frame wherever an address does not rise. One frame therefore also means
  // that the stores run strictly upwards through memory.
  EXPECT_EQ(Frames().size(), 1u);
  // clang-format off
  EXPECT_EQ(Chars(Screen(), {11, 1, 23, 80}),
      "................................................................................\n"
      "..╒[** Welcome to Glyphcaster " GLYPHCASTER_VERSION "! **]══════════════════════════════════╕.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..│                                                                     │.......\n"
      "..╘═════════════════════════════════════════════════════════════════════╛.......\n"
      "................................................................................\n");
  EXPECT_EQ(Attributes(Screen(), {11, 1, 23, 80}, {{0x07, '.'}, {0x1F, 'W'}}),
      "................................................................................\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.......\n"
      "................................................................................\n");
  // clang-format on
  std::string untouched;
  // The region above begins at row 11, so the rows over it are checked here for stray stores.
  for (int r = 1; r <= 10; ++r) untouched += std::string(pc::kScreenColumns, '.') + "\n";
  EXPECT_EQ(Chars(Screen(), {1, 1, 10, 80}), untouched);
}

// A window of interior width 10 (columns 11-20, rows 3-4): titles of up to
// W - 3 characters fit, with one top-edge character left before the corner.
TEST_F(FramedWindowTest, TitleIsShownLeftAlignedOnlyWhenItFitsWhole) {
  struct Row {
    const char* name;
    base::TextView title;
    const char* top_row;  // columns 9 to 22
  };
  // With W = 10, "Seventh" and its brackets take 9 columns and leave one of the edge. "Eighth!!"
  // would take all 10, so it is left out whole rather than cut short.
  const Row rows[] = {
      {"empty", "", ".┌──────────┐."},
      {"one character", "x", ".┌[x]───────┐."},
      {"W - 3 characters", "Seventh", ".┌[Seventh]─┐."},
      {"W - 2 characters", "Eighth!!", ".┌──────────┐."},
      {"W characters", "Tenth12345", ".┌──────────┐."},
      {"longer than the row", "a title far wider than the window", ".┌──────────┐."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Wipes the previous window, so that a title left over from it cannot pass for one just drawn.
    Dots(0);
    Draw({11, 3, 20, 4, row.title});
    EXPECT_EQ(Chars(Screen(), {2, 9, 2, 22}), std::string(row.top_row) + "\n");
    EXPECT_EQ(Chars(Screen(), {3, 9, 5, 22}),
              ".│          │.\n"
              ".│          │.\n"
              ".└──────────┘.\n");
  }
}

TEST_F(FramedWindowTest, TitleBytesShowAsTheyAre) {
  // The length 3 given below keeps the closing zero byte out of the title.
  const char bytes[] = {'\x01', '\xB0', '\xFF', '\0'};
  Draw({11, 3, 20, 4, base::TextView(bytes, 3), 2});
  std::vector<std::uint8_t> top;
  // Reads the raw character bytes instead of using Chars, whose conversion to UTF-8 would hide
  // which byte was stored.
  for (int c = 10; c <= 21; ++c) top.push_back(machine().Cell(2, c) & 0xFF);
  // Twelve cells: corner 201, the five of the bracketed title, five of the double edge 205, and
  // corner 187.
  EXPECT_EQ(top, (std::vector<std::uint8_t>{201, '[', 0x01, 0xB0, 0xFF, ']', 205, 205, 205, 205,
                                            205, 187}));
}

TEST_F(FramedWindowTest, BorderStyles) {
  struct Row {
    std::int16_t style;
    base::TextView title;
    const char* screen;  // rows 1-6, columns 1-8
  };
  // The low byte selects the border: 0 blank, 1 single, 2 double, 3 double at the sides, 4 double
  // at top and bottom. The larger values tried, 5 and 255, look like 4. So 256 counts as 0, 0x0102
  // as 2, and -1 as 255. A blank border still carries a title that fits: with W = 4 that is one
  // character.
  const Row rows[] = {
      {0, "", "........\n.      .\n.      .\n.      .\n.      .\n........\n"},
      {0, "a", "........\n. [a]  .\n.      .\n.      .\n.      .\n........\n"},
      {1, "", "........\n.┌────┐.\n.│    │.\n.│    │.\n.└────┘.\n........\n"},
      {2, "", "........\n.╔════╗.\n.║    ║.\n.║    ║.\n.╚════╝.\n........\n"},
      {3, "", "........\n.╓────╖.\n.║    ║.\n.║    ║.\n.╙────╜.\n........\n"},
      {4, "", "........\n.╒════╕.\n.│    │.\n.│    │.\n.╘════╛.\n........\n"},
      {5, "", "........\n.╒════╕.\n.│    │.\n.│    │.\n.╘════╛.\n........\n"},
      {255, "", "........\n.╒════╕.\n.│    │.\n.│    │.\n.╘════╛.\n........\n"},
      {256, "", "........\n.      .\n.      .\n.      .\n.      .\n........\n"},
      {0x0102, "", "........\n.╔════╗.\n.║    ║.\n.║    ║.\n.╚════╝.\n........\n"},
      {-1, "", "........\n.╒════╕.\n.│    │.\n.│    │.\n.╘════╛.\n........\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("style " + std::to_string(row.style) + " title \"" +
                 std::string(row.title.data, row.title.length) + "\"");
    Dots(0);
    Draw({3, 3, 6, 4, row.title, row.style, 0, 14, 2});
    EXPECT_EQ(Chars(Screen(), {1, 1, 6, 8}), row.screen);
    // Attribute 2E is 14 on 2. It covers the outermost cells under style 0 as well, which shows
    // that a blank border is written and not skipped.
    EXPECT_EQ(Attributes(Screen(), {1, 1, 6, 8}, {{0x07, '.'}, {0x2E, 'Y'}}),
              "........\n"
              ".YYYYYY.\n"
              ".YYYYYY.\n"
              ".YYYYYY.\n"
              ".YYYYYY.\n"
              "........\n");
  }
}

// Foreground 20 on background 9: the frame blinks red on blue (94h), the
// shadow is plain red on black (04h).
TEST_F(FramedWindowTest, ShadowLiesTwoColumnsLeftAndOneRowDown) {
  Draw({10, 5, 30, 8, "", 1, screen::kWindowShadow, 20, 9});
  const Box region{3, 5, 11, 33};
  // The frame spans rows 4-9 and columns 9-31; moved two left and one down it gives rows 5-10 and
  // columns 7-29. Only the part outside the frame shows: columns 7-8 and row 10. The dots there
  // turn into blanks, so the shadow replaces the text beneath instead of darkening it.
  EXPECT_EQ(Chars(Screen(), region),
            ".............................\n"
            "....┌─────────────────────┐..\n"
            "..  │                     │..\n"
            "..  │                     │..\n"
            "..  │                     │..\n"
            "..  │                     │..\n"
            "..  └─────────────────────┘..\n"
            "..                       ....\n"
            ".............................\n");
  EXPECT_EQ(Attributes(Screen(), region, {{0x07, '.'}, {0x94, 'W'}, {0x04, 's'}}),
            ".............................\n"
            "....WWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..ssWWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..ssWWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..ssWWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..ssWWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..ssWWWWWWWWWWWWWWWWWWWWWWW..\n"
            "..sssssssssssssssssssssss....\n"
            ".............................\n");
}

TEST_F(FramedWindowTest, AttributesFromTheLowBytesOfTheColourNumbers) {
  struct Row {
    std::int16_t foreground;
    std::int16_t background;
    std::uint8_t frame;
    std::uint8_t shadow;
  };
  // The frame's attribute takes the low four bits of the foreground, its bit 4 as the blink bit
  // 80h, and the low three bits of the background. For 20 on 9 that is 4 + 80h + 10h = 94h. Bit 5
  // has no effect: 48 gives 80h just as 16 does. The shadow keeps only the low four bits of the
  // foreground, on black.
  const Row rows[] = {
      {15, 0, 0x0F, 0x0F},  {15, 1, 0x1F, 0x0F}, {20, 9, 0x94, 0x04}, {31, 7, 0xFF, 0x0F},
      {0, 7, 0x70, 0x00},   {48, 0, 0x80, 0x00}, {32, 2, 0x20, 0x00}, {0x0107, 0x0101, 0x17, 0x07},
      {-1, -1, 0xFF, 0x0F}, {16, 0, 0x80, 0x00},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("foreground " + std::to_string(row.foreground) + " background " +
                 std::to_string(row.background));
    Draw({10, 5, 14, 6, "ab", 2, screen::kWindowShadow, row.foreground, row.background});
    // One cell of each kind: top left corner, bracket, title character, interior, bottom right
    // corner. The title "ab" just fits the interior width of 5.
    for (auto [r, c] : {std::pair{4, 9}, {4, 10}, {4, 11}, {5, 12}, {7, 15}})
      EXPECT_EQ(machine().Cell(r, c) >> 8, row.frame) << "row " << r << " column " << c;
    // The shadow's cells: the top of the strip at the left, a cell further down it, and both ends
    // of the row below the frame.
    for (auto [r, c] : {std::pair{5, 7}, {7, 8}, {8, 7}, {8, 13}})
      EXPECT_EQ(machine().Cell(r, c) >> 8, row.shadow) << "row " << r << " column " << c;
  }
}

// The shadow example's interior, columns 10-30 and rows 5-8, grows in four
// frames: columns 17-23, 14-26, 11-29, 10-30.
TEST_F(FramedWindowTest, OptionsChooseGrowthAndShadow) {
  const std::vector<Box> plain = {{4, 9, 9, 31}};
  const std::vector<Box> shadowed = {{4, 7, 10, 31}};
  const std::vector<Box> grown = {{4, 16, 9, 24}, {4, 13, 9, 27}, {4, 10, 9, 30}, {4, 9, 9, 31}};
  // The boxes of the growing frames, each reaching two columns further left and one row further
  // down for its shadow.
  const std::vector<Box> grown_shadowed = {
      {4, 14, 10, 24}, {4, 11, 10, 27}, {4, 8, 10, 30}, {4, 7, 10, 31}};
  struct Row {
    std::int16_t options;
    const std::vector<Box>& frames;
  };
  // Only the low byte counts. An odd one grows; one with a higher bit set has a shadow, be it 2, 4
  // or 6. So 0x0100 acts as 0, and -2, low byte FEh, as a shadow without growth.
  const Row rows[] = {
      {0, plain},      {1, grown},          {2, shadowed},  {3, grown_shadowed},
      {4, shadowed},   {5, grown_shadowed}, {6, shadowed},  {255, grown_shadowed},
      {0x0100, plain}, {0x0101, grown},     {-2, shadowed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("options " + std::to_string(row.options));
    ClearVideoStores();
    Draw({10, 5, 30, 8, "", 1, row.options});
    // One box per frame also holds the order of the stores: a shadow written in a pass of its own
    // after the frame would go back to lower addresses and be counted as a further frame.
    EXPECT_EQ(FrameBoxes(), row.frames);
  }
}

TEST_F(FramedWindowTest, GrowingFramesWidenByThreeColumnsAndOneRowEachSide) {
  struct Row {
    const char* name;
    Window window;
    std::vector<Box> frames;
  };
  // Growth starts from the middle cell, or the middle two where a side is even, and the first
  // frame is already one step larger. Columns 30-50 have their middle at 40, so the interiors are
  // 37-43, 34-46, 31-49 and 30-50, the last step cut off at the edge. The boxes listed add the
  // border, hence 36-44 for the first. A direction that is complete waits for the other, as in
  // "rows outlast columns".
  const Row rows[] = {
      {"narrow and tall: one row more at top and bottom per frame",
       {10, 2, 12, 20},
       {{9, 9, 13, 13},
        {8, 9, 14, 13},
        {7, 9, 15, 13},
        {6, 9, 16, 13},
        {5, 9, 17, 13},
        {4, 9, 18, 13},
        {3, 9, 19, 13},
        {2, 9, 20, 13},
        {1, 9, 21, 13}}},
      {"wide and one row high",
       {30, 5, 50, 5},
       {{4, 36, 6, 44}, {4, 33, 6, 47}, {4, 30, 6, 50}, {4, 29, 6, 51}}},
      {"one cell", {5, 5, 5, 5}, {{4, 4, 6, 6}}},
      {"two columns", {5, 5, 6, 5}, {{4, 4, 6, 7}}},
      {"two rows", {5, 5, 5, 6}, {{4, 4, 7, 6}}},
      {"two by two", {5, 5, 6, 6}, {{4, 4, 7, 7}}},
      {"three by three starts from one cell", {5, 5, 7, 7}, {{4, 4, 8, 8}}},
      {"even width: the middle two columns", {10, 5, 13, 5}, {{4, 9, 6, 14}}},
      {"rows outlast columns",
       {10, 5, 20, 13},
       {{7, 11, 11, 19}, {6, 9, 12, 21}, {5, 9, 13, 21}, {4, 9, 14, 21}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearVideoStores();
    // A copy, since the table is const. The option is set here for all the rows, which leave it at
    // its default of 0.
    Window w = row.window;
    w.options = screen::kWindowGrow;
    Draw(w);
    EXPECT_EQ(FrameBoxes(), row.frames);
  }
}

// The last frame of a growing window is the window drawn at once, store for
// store, and so is its screen.
TEST_F(FramedWindowTest, LastGrowingFrameIsThePlainWindow) {
  // Besides the plain case these cover a title too long for its window ("abc" in three columns),
  // growth with a shadow, and a blank border on a window so small that its first frame is also its
  // last.
  const Window rows[] = {
      kNameWindow,
      {10, 2, 12, 20, "abc", 2, 1},
      {30, 5, 50, 5, "title", 3, 1},
      {10, 5, 30, 8, "shadow", 1, 3, 20, 9},
      {5, 5, 6, 6, "", 0, 3},
  };
  for (const Window& grown : rows) {
    SCOPED_TRACE(std::string(grown.title.data, grown.title.length) + " options " +
                 std::to_string(grown.options));
    Dots(0);
    ClearVideoStores();
    Draw(grown);
    std::string grown_chars = Chars(Screen(), {1, 1, 25, 80});
    std::string grown_attributes = Attributes(Screen(), {1, 1, 25, 80}, {{0x07, '.'}});
    // Has to be saved before the stores are cleared for the second drawing.
    Cells last = StoredCells(Frames().back());

    Dots(0);
    ClearVideoStores();
    Window plain = grown;
    // Clears the growth bit alone, so that options 3 becomes 2 and the shadow stays.
    plain.options = static_cast<std::int16_t>(grown.options & ~screen::kWindowGrow);
    Draw(plain);
    // Equal stores cover the last frame only. The screen comparisons after this add that the
    // smaller frames before it left nothing behind.
    EXPECT_EQ(last, StoredCells(video_stores()));
    EXPECT_EQ(Chars(Screen(), {1, 1, 25, 80}), grown_chars);
    EXPECT_EQ(Attributes(Screen(), {1, 1, 25, 80}, {{0x07, '.'}}), grown_attributes);
  }
}

// Only the low byte of each number counts: the same stores either way.
TEST_F(FramedWindowTest, NumbersCountModulo256) {
  struct Row {
    const char* name;
    Window high;
    Window low;
  };
  // Worked through: 0x0108 is 8, 0x0206 is 6, -229 + 256 is 27, and 0x7F08 is 8. In the colours,
  // 0x0114 is 20 and 0x0F09 is 9.
  const Row rows[] = {
      {"coordinates", {0x0108, 0x0206, -229, 0x7F08, "t"}, {8, 6, 27, 8, "t"}},
      {"style and options", {8, 6, 27, 8, "t", 0x0302, 0x0103}, {8, 6, 27, 8, "t", 2, 3}},
      {"colours", {8, 6, 27, 8, "t", 1, 0, 0x0114, 0x0F09}, {8, 6, 27, 8, "t", 1, 0, 20, 9}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearVideoStores();
    Draw(row.low);
    Cells low = StoredCells(video_stores());
    ClearVideoStores();
    Draw(row.high);
    // Two drawings that stored nothing would also be equal, so the comparison needs this check to
    // mean something.
    EXPECT_FALSE(low.empty());
    EXPECT_EQ(StoredCells(video_stores()), low);
  }
}

TEST_F(FramedWindowTest, RedrawingLeavesTheSameScreen) {
  Draw(kNameWindow);
  std::string chars = ScreenText(machine());
  std::string attributes = ScreenAttributes(machine());
  // This window grows, so the second drawing puts its small frames on top of the finished window,
  // and the last frame has to cover their borders again.
  Draw(kNameWindow);
  EXPECT_EQ(ScreenText(machine()), chars);
  EXPECT_EQ(ScreenAttributes(machine()), attributes);
}

TEST_F(FramedWindowTest, SmallerWindowInsideALargerOneChangesOnlyItsOwnCells) {
  Draw(kWelcomeWindow);
  std::vector<std::uint16_t> before = Snapshot();
  Draw({20, 16, 30, 17, "in", 1, 0, 14, 4});
  // The interior, rows 16-17 and columns 20-30, with the border around it. These are the only
  // cells the second window may change.
  const Box inner{15, 19, 18, 31};
  std::vector<std::uint16_t> after = Snapshot();
  for (int r = 1; r <= pc::kScreenRows; ++r)
    for (int c = 1; c <= 80; ++c) {
      if (r >= inner.top && r <= inner.bottom && c >= inner.left && c <= inner.right) continue;
      // Snapshot lists the cells row by row from 0: row 14, column 18 is at 13 * 80 + 17 = 1057.
      std::size_t i = static_cast<std::size_t>((r - 1) * 80 + (c - 1));
      EXPECT_EQ(after[i], before[i]) << "row " << r << " column " << c;
    }
  // One cell more than the small window on each side. The blanks around it belong to the larger
  // window's interior, and dots there would mean that it had been damaged.
  EXPECT_EQ(Chars(Screen(), {14, 18, 19, 32}),
            "               \n"
            " ┌[in]───────┐ \n"
            " │           │ \n"
            " │           │ \n"
            " └───────────┘ \n"
            "               \n");
}

}  // namespace
}  // namespace glyf::testing
