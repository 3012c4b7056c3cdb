#include "glyf/terminal/painter.h"

#include <algorithm>

#include "pc/sim/cp437.h"
#include "pc/text_mode.h"

namespace glyf {
namespace {

// The PC's colour order (blue 1, green 2, red 4) against ANSI's (red 1,
// green 2, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t kAttributeBlink = 0x80;
constexpr std::uint16_t kCursorHidden = 0x2000;   // start line bit 5 switches the cursor off
constexpr std::uint16_t kTerminalBlank = 0x0720;  // what a terminal's own blank looks like
constexpr std::uint8_t kAttributeIntense = 0x08;

// The monochrome display knows no colours: black on black shows nothing
// (00h, 08h, 80h, 88h), black on white is reverse video (70h), foreground 1
// is underlined (01h), and every other pair is normal text; intensity and
// blink apply to all that show. The page's painter follows the same rules;
// tests/cases/monochrome_attributes.txt holds both to one table.
std::string MonoSgr(std::uint8_t attribute) {
  int foreground = attribute & 0x07;
  int background = (attribute >> 4) & 0x07;
  if (foreground == 0 && background == 0) return "0;8";
  std::string sgr = "0";
  if (attribute & kAttributeIntense) sgr += ";1";
  if (foreground == 1) sgr += ";4";
  if (attribute & kAttributeBlink) sgr += ";5";
  if (foreground == 0 && background == 7) sgr += ";7";
  return sgr;
}

std::string ColourSgr(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = "0;";
  if (attribute & kAttributeBlink) sgr += "5;";
  sgr += std::to_string((foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[background]);
  return sgr;
}

bool FitsScreen(TerminalSize size) {
  return size.rows >= pc::kScreenRows && size.columns >= pc::kScreenColumns;
}

}  // namespace

int CursorStyle(std::uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  int end = shape & 0x1F;
  if ((shape & kCursorHidden) != 0 || start > end) return 0;
  return end - start <= 1 ? 3 : 1;
}

std::string SgrFor(std::uint8_t attribute, pc::sim::Adapter adapter) {
  return adapter == pc::sim::Adapter::kMono ? MonoSgr(attribute) : ColourSgr(attribute);
}

ScreenPainter::ScreenPainter() {
  shown_.fill(kUnknown);
  adopted_.fill(kTerminalBlank);
}

void ScreenPainter::Adopt(const ScreenView& screen) {
  for (int r = 0; r < pc::kScreenRows; ++r)
    for (int c = 0; c < pc::kScreenColumns; ++c) {
      adopted_[r * pc::kScreenColumns + c] = screen.Cell(r + 1, c + 1);
      shown_[r * pc::kScreenColumns + c] = kUnknown;
    }
  MarkRows(0, pc::kScreenRows - 1);
}

void ScreenPainter::Changed(int row, int first_column, int last_column) {
  if (row < 0 || row >= pc::kScreenRows) return;
  DirtySpan& span = dirty_[row];
  span.first = std::min(span.first, first_column);
  span.last = std::max(span.last, last_column);
}

void ScreenPainter::MarkRows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r) dirty_[r] = {0, pc::kScreenColumns - 1};
}

void ScreenPainter::MoveTo(int row, int column, std::string& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenPainter::PaintCells(const ScreenView& screen, TerminalSize size, std::string& out) {
  pc::sim::Adapter adapter = screen.adapter();
  int rows = std::min(size.rows, pc::kScreenRows);
  int columns = std::min(size.columns, pc::kScreenColumns);
  for (int r = 0; r < rows; ++r) {
    DirtySpan span = dirty_[r];
    if (span.last < span.first) continue;
    // What lies beyond a narrow terminal stays to be painted once it widens.
    dirty_[r] =
        span.last < columns ? DirtySpan{} : DirtySpan{std::max(columns, span.first), span.last};
    for (int c = span.first; c <= std::min(span.last, columns - 1); ++c) {
      int i = r * pc::kScreenColumns + c;
      std::uint16_t cell = screen.Cell(r + 1, c + 1);
      bool changed = shown_[i] == kUnknown ? cell != adopted_[i] : shown_[i] != cell;
      if (!changed) continue;
      if (cursor_visible_ != 0) {
        out += "\x1b[?25l";  // no cursor running across the screen while it is painted
        cursor_visible_ = 0;
      }
      MoveTo(r, c, out);
      std::uint8_t attribute = static_cast<std::uint8_t>(cell >> 8);
      if (attribute != attribute_) {
        out += "\x1b[" + SgrFor(attribute, adapter) + 'm';
        attribute_ = attribute;
      }
      out += pc::sim::Cp437Utf8(static_cast<std::uint8_t>(cell & 0xFF));
      shown_[i] = cell;
      // In the last column the terminal holds the cursor back for a wrap:
      // its position is not to be trusted.
      cursor_column_ = c + 1 < size.columns ? c + 1 : -1;
      if (cursor_column_ < 0) cursor_row_ = -1;
    }
  }
}

void ScreenPainter::Forget() {
  attribute_ = -1;
  cursor_row_ = -1;
  cursor_column_ = -1;
  cursor_style_ = -1;
  cursor_visible_ = -1;
}

// Cells the program never wrote stay the terminal's: blank now, as before
// they showed its own text.
void ScreenPainter::Clear(std::string& out) {
  out += "\x1b[0m\x1b[2J";
  for (auto& cell : shown_)
    if (cell != kUnknown) cell = kDirty;
  MarkRows(0, pc::kScreenRows - 1);
  Forget();
  clear_pending_ = false;
  notice_shown_ = false;
  ++clears_;
}

bool ScreenPainter::Prepare(TerminalSize size, std::string& out) {
  if (size_ == TerminalSize{}) {
    size_ = size;  // the first paint draws over what the terminal shows
  } else if (size != size_) {
    size_ = size;
    clear_pending_ = true;
  }
  if (clear_pending_) Clear(out);
  if (FitsScreen(size)) return true;
  if (!notice_shown_) {
    out += "\x1b[?25l\x1b[1;1H";
    out += kTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
    Forget();
    cursor_visible_ = 0;
    notice_shown_ = true;
  }
  return false;
}

void ScreenPainter::Paint(const ScreenView& screen, TerminalSize size, std::string& out) {
  if (!Prepare(size, out)) return;
  PaintCells(screen, size, out);
  pc::CursorState cursor = screen.Cursor();
  int style = CursorStyle(cursor.shape);
  bool inside = cursor.row < std::min(size.rows, pc::kScreenRows) &&
                cursor.column < std::min(size.columns, pc::kScreenColumns);
  if (style != 0 && inside) {
    MoveTo(cursor.row, cursor.column, out);
    if (style != cursor_style_) {
      out += "\x1b[" + std::to_string(style) + " q";
      cursor_style_ = style;
    }
    if (cursor_visible_ != 1) {
      out += "\x1b[?25h";
      cursor_visible_ = 1;
    }
  } else if (cursor_visible_ != 0) {
    out += "\x1b[?25l";
    cursor_visible_ = 0;
  }
}

void ScreenPainter::Scroll(const ScreenView& screen, int top, int bottom, int lines,
                           TerminalSize size, std::string& out) {
  bool shown = Prepare(size, out);
  if (shown) PaintCells(screen, size, out);
  top = std::max(top, 0);
  bottom = std::min(bottom, pc::kScreenRows - 1);
  if (top >= bottom || lines <= 0 || lines > bottom - top) return;
  MarkRows(top, bottom);
  if (shown) {
    // New lines come in the terminal's own colours, as blanks it owns.
    out += "\x1b[0m\x1b[" + std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r';
    out += "\x1b[" + std::to_string(bottom + 1) + ";1H";
    out.append(static_cast<std::size_t>(lines), '\n');
    out += "\x1b[r";
    attribute_ = -1;
    cursor_row_ = -1;
    cursor_column_ = -1;
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = 0; c < pc::kScreenColumns; ++c) {
      int i = r * pc::kScreenColumns + c;
      if (r + lines <= bottom) {
        shown_[i] = shown_[i + lines * pc::kScreenColumns];
        adopted_[i] = adopted_[i + lines * pc::kScreenColumns];
      } else {
        shown_[i] = kUnknown;
        adopted_[i] = kTerminalBlank;
      }
      // A terminal showing the notice has the program's cells painted anew.
      if (!shown && shown_[i] != kUnknown) shown_[i] = kDirty;
    }
  }
}

void ScreenPainter::Redraw() {
  clear_pending_ = true;
}

// On a terminal too small for the screen the notice goes and what fits is
// painted: the shell prompt still comes back at the program's cursor.
void ScreenPainter::Leave(const ScreenView& screen, TerminalSize size, std::string& out) {
  if (!Prepare(size, out)) Clear(out);
  PaintCells(screen, size, out);
  pc::CursorState cursor = screen.Cursor();
  cursor_row_ = -1;  // always placed, whatever the painter believes
  MoveTo(std::min<int>(cursor.row, pc::kScreenRows - 1),
         std::min<int>(cursor.column, pc::kScreenColumns - 1), out);
  out += kTerminalResetSequence;
  attribute_ = -1;
  cursor_style_ = -1;
  cursor_visible_ = 1;
}

}  // namespace glyf
