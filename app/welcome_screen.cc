/*
 * Paints the welcome screen in layers: first a banner of 24 lines, each composed in memory and
 * printed whole, then a framed window over it, then the texts in that window. MakeBannerLine picks
 * the parts of a line by its number and leaves the title panel to TitlePanel; both write through a
 * LineBuilder, where later writes cover earlier ones. The address field is not opened here, only
 * the text that leads up to it.
 */
#include "app/welcome_screen.h"

#include "app/colours.h"
#include "base/text.h"
#include "base/version.h"
#include "screen/console.h"
#include "screen/framed_window.h"

namespace app {
namespace {

constexpr std::uint16_t kBannerLines = 24;
constexpr std::uint16_t kBannerWidth = 76;
using BannerLine = base::Text<kBannerWidth>;

// Code page 437.
constexpr char kShade = '\xB1';
constexpr char kSingleVertical = '\xB3';
constexpr char kSingleHorizontal = '\xC4';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleDownRight = '\xC9';
constexpr char kDoubleDownLeft = '\xBB';
constexpr char kDoubleUpRight = '\xC8';
constexpr char kDoubleUpLeft = '\xBC';
constexpr char kDownSingleLeftDouble = '\xB8';   // the logo panel's top-left
constexpr char kDownSingleRightDouble = '\xD5';  // and top-right on the double frame
constexpr char kUpSingleRightDouble = '\xD4';
constexpr char kUpSingleLeftDouble = '\xBE';
// These six join double verticals to single horizontals, for the title panel's frame. The four
// above are the reverse, for the logo panel.
constexpr char kDownDoubleRightSingle = '\xD6';
constexpr char kDownDoubleLeftSingle = '\xB7';
constexpr char kVerticalDoubleRightSingle = '\xC7';
constexpr char kVerticalDoubleLeftSingle = '\xB6';
constexpr char kUpDoubleRightSingle = '\xD3';
constexpr char kUpDoubleLeftSingle = '\xBD';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
constexpr char kRightHalf = '\xDE';
constexpr char kFullBlock = '\xDB';

// The emblem, columns 3-17 of lines 2-9, drawn with stand-ins: _ lower half,
// ^ upper half, # full block, = double line.
constexpr std::uint16_t kEmblemWidth = 15;
constexpr const char* kEmblem[8] = {
    "    _______    ",  //
    "  _^       ^_  ",  //
    "  #            ",  //
    "  #     ^^^#^  ",  //
    "  ^_       #   ",  //
    "    ^^^^^^^    ",  //
    " ============= ",  //
    "               ",
};

// MakeBannerLine takes 15 characters from each row without looking for its end, so a shorter row
// would be read past its NUL. This stops the build instead.
constexpr bool EmblemRowsFit() {
  for (const char* row : kEmblem) {
    std::uint16_t n = 0;
    while (row[n] != 0) ++n;
    if (n != kEmblemWidth) return false;
  }
  return true;
}
static_assert(EmblemRowsFit());

// Characters without a case turn into blanks, so a mistyped one shows as a gap in the emblem.
char EmblemCell(char c) {
  switch (c) {
    case '_':
      return kLowerHalf;
    case '^':
      return kUpperHalf;
    case '#':
      return kFullBlock;
    case '=':
      return kDoubleHorizontal;
    default:
      return ' ';
  }
}

// Composes one banner line in a text owned by the caller, which must outlive the builder. The line
// starts as 76 blanks and each Put overwrites what is there, so a background goes in before what
// stands on it. Columns are not checked and must stay within 1 to 76.
class LineBuilder {
 public:
  explicit LineBuilder(BannerLine& out) : out_(out) { out_.Fill(' ', kBannerWidth); }
  // Columns are 1-based, as on the screen.
  LineBuilder& Put(std::uint16_t first, std::uint16_t last, char c) {
    // Both ends are included; when first is above last nothing is written.
    for (std::uint16_t column = first; column <= last; ++column) out_[column - 1] = c;
    return *this;
  }
  LineBuilder& Put(std::uint16_t column, char c) { return Put(column, column, c); }
  // The text starts at column first: "Glyphcaster" at 42 takes columns 42 to 52.
  LineBuilder& Put(std::uint16_t first, base::TextView text) {
    for (std::uint16_t i = 0; i < text.length; ++i) out_[first - 1 + i] = text[i];
    return *this;
  }

 private:
  BannerLine& out_;
};

// Columns 19-75 of lines 2-9: the title panel on the shaded field, its drop
// shadow to the right and below.
void TitlePanel(std::uint16_t line, LineBuilder& b) {
  b.Put(19, 75, kShade);
  switch (line) {
    case 3:
      b.Put(20, kDownDoubleRightSingle)
          .Put(21, 71, kSingleHorizontal)
          .Put(72, kDownDoubleLeftSingle);
      break;
    case 4:
      // The blanks clear the shade inside the frame; put later, they would wipe out the bars and
      // the title.
      b.Put(20, kDoubleVertical).Put(21, 71, ' ').Put(22, 33, kLowerHalf).Put(42, "Glyphcaster");
      b.Put(58, 70, kLowerHalf).Put(72, kDoubleVertical);
      break;
    case 5:
      b.Put(20, kVerticalDoubleRightSingle).Put(21, 71, kSingleHorizontal);
      // Column 73, just outside the frame, is the shadow's right edge. It begins on this line,
      // below the panel's top, which makes the panel look raised.
      b.Put(72, kVerticalDoubleLeftSingle).Put(73, kRightHalf);
      break;
    case 6:
      b.Put(20, kDoubleVertical)
          .Put(21, 71, ' ')
          .Put(23, "A utility for Kurzweil K2000 owners to make");
      b.Put(72, kDoubleVertical).Put(73, kRightHalf);
      break;
    case 7:
      b.Put(20, kDoubleVertical).Put(21, 71, ' ').Put(34, "object name entry easy.");
      b.Put(72, kDoubleVertical).Put(73, kRightHalf);
      break;
    case 8:
      b.Put(20, kUpDoubleRightSingle).Put(21, 71, kSingleHorizontal).Put(72, kUpDoubleLeftSingle);
      b.Put(73, kRightHalf);
      break;
    case 9:
      // The shadow's lower edge starts at column 25, well right of the panel's corner at 20, and
      // ends under the right edge at 73.
      b.Put(24, ' ').Put(25, 73, kUpperHalf);
      break;
    default:
      break;
  }
}

constexpr base::TextView kWelcomeTitle = "** Welcome to Glyphcaster " GLYPHCASTER_VERSION "! **";
constexpr std::int16_t kWindowLeft = 4;
constexpr std::int16_t kWindowTop = 13;
constexpr std::int16_t kWindowRight = 72;
constexpr std::int16_t kWindowBottom = 21;
constexpr std::int16_t kTextColumn = 5;
constexpr std::int16_t kBannerRow = 4;

// A text and the screen row it goes on; the row is not counted from the window's top.
struct WindowText {
  std::int16_t row;
  base::TextView text;
};
// The blanks at the ends are part of the texts: the third line's end meets
// the address field.
constexpr WindowText kWindowTexts[] = {
    {14, "You're seeing this screen because Glyphcaster can't find its     "},
    {15, "configuration file.  Enter the hex address of your midi card here"},
    {16, "to create one.  (It's probably either 330 or 300):    "},
    {18, "Glyphcaster " GLYPHCASTER_VERSION " is MIT-licensed: free to use, copy, change, share."},
    {20, "To choose another address later, delete GLYF.CFG beside GLYF.EXE."},
    {21, "Questions and reports: see the README that came with the program."},
};
static_assert(kWindowTexts[0].text.length == 65 && kWindowTexts[1].text.length == 65);
// From column 5 this text ends at column 58 (5 + 54 - 1). Another length would part it from the
// address field or run into it.
static_assert(kWindowTexts[2].text.length == 54);
// The window's interior ends at column 72, so a text from column 5 has room for 68 characters.
static_assert(kWindowTexts[3].text.length <= 68 && kWindowTexts[4].text.length <= 68 &&
              kWindowTexts[5].text.length <= 68);

// Line 1-24 of the banner in code page 437.
void MakeBannerLine(std::uint16_t line, BannerLine& out) {
  // The builder blanks the text, so the caller can pass the same one for line after line.
  LineBuilder b(out);
  if (line == 1) {
    b.Put(1, kDoubleDownRight).Put(2, kDownSingleLeftDouble).Put(3, 17, kSingleHorizontal);
    b.Put(18, kDownSingleRightDouble).Put(19, 75, kDoubleHorizontal).Put(76, kDoubleDownLeft);
  } else if (line <= 9) {
    b.Put(1, kDoubleVertical).Put(2, kSingleVertical).Put(18, kSingleVertical);
    const char* emblem = kEmblem[line - 2];
    for (std::uint16_t i = 0; i < kEmblemWidth; ++i) b.Put(3 + i, EmblemCell(emblem[i]));
    TitlePanel(line, b);
    b.Put(76, kDoubleVertical);
  } else if (line == 10) {
    b.Put(1, kDoubleVertical).Put(2, kUpSingleRightDouble).Put(3, 17, kDoubleHorizontal);
    b.Put(18, kUpSingleLeftDouble).Put(19, 75, kShade).Put(76, kDoubleVertical);
  } else if (line < kBannerLines) {
    b.Put(1, kDoubleVertical).Put(2, 75, kShade).Put(76, kDoubleVertical);
  } else {
    b.Put(1, kDoubleUpRight).Put(2, 75, kDoubleHorizontal).Put(76, kDoubleUpLeft);
  }
}

}  // namespace

void DrawWelcomeScreen() {
  std::int16_t foreground = kWhite;
  std::int16_t background = kBlue;
  // Needed before the banner, whose prints take the console's colours. On blue the foreground
  // stays white, even under Windows.
  SetScreenColours(foreground, background);

  screen::ConsoleMoveCursor(kBannerRow, 1);
  BannerLine text;
  for (std::uint16_t line = 1; line <= kBannerLines; ++line) {
    MakeBannerLine(line, text);
    // The last line is printed without a line end, which could scroll the banner up by a row.
    if (line < kBannerLines)
      screen::ConsolePrintLine(text);
    else
      screen::ConsolePrint(text);
  }

  screen::DrawFramedWindow(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, kWelcomeTitle,
                           screen::kBorderDoubleEnds, 0, foreground, background, 0);
  // Written after the window, which would otherwise be drawn over them.
  for (const WindowText& t : kWindowTexts) {
    screen::ConsoleMoveCursor(t.row, kTextColumn);
    screen::ConsolePrintLine(t.text);
  }
}

}  // namespace app
