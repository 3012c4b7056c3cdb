#include "screen/framed_window.h"

#include "pc/pc.h"
#include "screen/bios_screen.h"
#include "screen/colour_attribute.h"

namespace screen {
namespace {

// Code page 437 characters of one border style.
struct BorderStyle {
  std::uint8_t top_left;
  std::uint8_t top;
  std::uint8_t top_right;
  std::uint8_t side;
  std::uint8_t bottom_left;
  std::uint8_t bottom;
  std::uint8_t bottom_right;
};

// Indexed by the style numbers of framed_window.h.
constexpr BorderStyle kBorderStyles[] = {
    {32, 32, 32, 32, 32, 32, 32},         // kBorderBlank
    {218, 196, 191, 179, 192, 196, 217},  // kBorderSingle
    {201, 205, 187, 186, 200, 205, 188},  // kBorderDouble
    {214, 196, 183, 186, 211, 196, 189},  // kBorderDoubleSides
    {213, 205, 184, 179, 212, 205, 190},  // kBorderDoubleEnds
};
constexpr std::uint8_t kLastBorderStyle = kBorderDoubleEnds;
static_assert(sizeof kBorderStyles / sizeof kBorderStyles[0] == kLastBorderStyle + 1);

constexpr std::uint8_t kBlank = 32;
constexpr std::uint8_t kTitleOpen = '[';
constexpr std::uint8_t kTitleClose = ']';

// Status register (CRTC base + 6) bit 0: display enable off, that is a
// horizontal or vertical retrace, when the adapter can take a store without
// snow.
constexpr std::uint16_t kCrtStatusOffset = 6;
constexpr std::uint8_t kStatusRetrace = 0x01;

// The row count at 0040:0084 exists from the EGA on; earlier BIOSes leave 0.
// The MDA has 4 KiB; the colour segment ends 32 KiB in, after eight pages.
constexpr std::uint32_t kMonoVideoBytes = 4096;
constexpr std::uint32_t kColourVideoBytes = 32768;
constexpr std::uint8_t kColourPages = kColourVideoBytes / pc::kColourPageBytes;

// Low bytes bound an interior to 256 columns; with both sides 258 cells.
constexpr int kRowTemplateCells = 258;

struct BlankRun {
  std::uint8_t cells[kRowTemplateCells];
  constexpr BlankRun() : cells{} {
    for (std::uint8_t& c : cells) c = kBlank;
  }
};
constexpr BlankRun kShadowCells{};

// Working state, set up afresh by every call.
int g_columns;
int g_rows;
bool g_mono;
std::uint16_t g_status_port;
std::uint16_t g_page_offset;
bool g_retrace_waits;
std::uint8_t g_frame_attribute;
std::uint8_t g_shadow_attribute;
const BorderStyle* g_style;
bool g_shadow;
base::TextView g_title;
std::uint8_t g_top_row[kRowTemplateCells];
std::uint8_t g_middle_row[kRowTemplateCells];
std::uint8_t g_bottom_row[kRowTemplateCells];

std::uint8_t LowByte(std::int16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

bool WaitForRetraceBit(std::uint8_t wanted) {
  for (std::uint32_t reads = 0; reads < kRetraceWaitReads; ++reads)
    if ((pc::PortRead(g_status_port) & kStatusRetrace) == wanted) return true;
  return false;
}

void StoreCell(std::uint16_t offset, std::uint16_t cell) {
  if (g_mono) {
    pc::PokeWord(pc::kMonoVideoSegment, offset, cell);
    return;
  }
  // Masked, so that no interrupt falls between the start of the retrace and
  // the store and lets it land while the adapter is reading the memory.
  pc::DisableInterrupts();
  if (g_retrace_waits) g_retrace_waits = WaitForRetraceBit(0) && WaitForRetraceBit(kStatusRetrace);
  pc::PokeWord(pc::kColourVideoSegment, offset, cell);
  pc::EnableInterrupts();
}

// Cells off the screen are skipped, so a run never wraps into the next row
// or leaves the page.
void WriteRun(int row, int column, int count, const std::uint8_t* chars, std::uint8_t attribute) {
  if (row < 1 || row > g_rows) return;
  int first = column < 1 ? 1 : column;
  int last = column + count - 1;
  if (last > g_columns) last = g_columns;
  std::uint16_t offset =
      static_cast<std::uint16_t>(g_page_offset + ((row - 1) * g_columns + (first - 1)) * 2);
  for (int c = first; c <= last; ++c, offset = static_cast<std::uint16_t>(offset + 2))
    StoreCell(offset, static_cast<std::uint16_t>(chars[c - column] | attribute << 8));
}

void BuildRowTemplates(int width) {
  const BorderStyle& s = *g_style;
  g_top_row[0] = s.top_left;
  g_middle_row[0] = s.side;
  g_bottom_row[0] = s.bottom_left;
  for (int i = 1; i <= width; ++i) {
    g_top_row[i] = s.top;
    g_middle_row[i] = kBlank;
    g_bottom_row[i] = s.bottom;
  }
  g_top_row[width + 1] = s.top_right;
  g_middle_row[width + 1] = s.side;
  g_bottom_row[width + 1] = s.bottom_right;

  // A title that does not fit is left out, never shortened.
  int n = g_title.length;
  if (n >= 1 && n + 2 < width) {
    g_top_row[1] = kTitleOpen;
    for (int i = 0; i < n; ++i) g_top_row[2 + i] = static_cast<std::uint8_t>(g_title[i]);
    g_top_row[n + 2] = kTitleClose;
  }
}

// The shadow is the window moved two columns left and one row down, where
// the window does not cover it.
void DrawFrame(int left, int top, int right, int bottom) {
  int width = right - left + 1;
  int cells = width + 2;
  BuildRowTemplates(width);
  WriteRun(top - 1, left - 1, cells, g_top_row, g_frame_attribute);
  for (int row = top; row <= bottom + 1; ++row) {
    if (g_shadow) WriteRun(row, left - 3, 2, kShadowCells.cells, g_shadow_attribute);
    WriteRun(row, left - 1, cells, row > bottom ? g_bottom_row : g_middle_row, g_frame_attribute);
  }
  if (g_shadow) WriteRun(bottom + 2, left - 3, cells, kShadowCells.cells, g_shadow_attribute);
}

// Each frame covers the one before and its shadow, so nothing is erased.
void Grow(int left, int top, int right, int bottom) {
  int h = (right - left) / 2;
  int v = (bottom - top) / 2;
  int l = left + h;
  int r = right - h;
  int t = top + v;
  int b = bottom - v;
  do {
    if (l != left) l = l - 3 < left ? left : l - 3;
    if (r != right) r = r + 3 > right ? right : r + 3;
    if (t != top) --t;
    if (b != bottom) ++b;
    DrawFrame(l, t, r, b);
  } while (l != left || r != right || t != top || b != bottom);
}

}  // namespace

void DrawFramedWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                      base::TextView title, std::int16_t style, std::int16_t options,
                      std::int16_t foreground, std::int16_t background, std::int16_t page) {
  // Read on every call, so that a mode change between calls is honoured.
  g_columns = ScreenColumns();
  g_rows = ScreenRows();
  g_status_port = static_cast<std::uint16_t>(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaCrtcPort) +
                                             kCrtStatusOffset);
  g_mono = MonochromeAdapter();
  g_retrace_waits = true;

  std::uint8_t page_number = g_mono ? 0 : LowByte(page);
  if (page_number >= kColourPages || g_columns == 0) return;
  g_page_offset = static_cast<std::uint16_t>(page_number * pc::kColourPageBytes);
  // Rows that would run past the adapter's memory are off the screen.
  std::uint32_t video_bytes = g_mono ? kMonoVideoBytes : kColourVideoBytes - g_page_offset;
  int fitting_rows = static_cast<int>(video_bytes / (static_cast<std::uint32_t>(g_columns) * 2));
  if (g_rows > fitting_rows) g_rows = fitting_rows;

  std::uint8_t fg = LowByte(foreground);
  g_frame_attribute = ColourAttribute(fg, LowByte(background));
  g_shadow_attribute = fg & 15;

  std::uint8_t style_number = LowByte(style);
  g_style = &kBorderStyles[style_number > kLastBorderStyle ? kLastBorderStyle : style_number];
  g_title = title;
  std::uint8_t option_bits = LowByte(options);
  g_shadow = option_bits >= kWindowShadow;

  int l = LowByte(left);
  int t = LowByte(top);
  int r = LowByte(right);
  int b = LowByte(bottom);
  if (l > r || t > b) return;
  if (option_bits & kWindowGrow)
    Grow(l, t, r, b);
  else
    DrawFrame(l, t, r, b);
}

}  // namespace screen
