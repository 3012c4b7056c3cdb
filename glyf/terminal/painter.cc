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
  return size.rows >= kLeastTerminalRows && size.columns >= pc::kScreenColumns;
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
  out += "\x1b[" + std::to_string(row - rows_.first + 1) + ';' + std::to_string(column + 1) + 'H';
  cursor_row_ = row;
  cursor_column_ = column;
}

// Lines deleted or inserted at the region's top, not line feeds: rows that
// leave a region as tall as the terminal go nowhere, as on the PC, where a
// line feed would keep them in the terminal's scrollback.
void ScreenPainter::ScrollTerminal(int top, int bottom, int lines, std::string& out) {
  // New lines come in the terminal's own colours, as blanks it owns.
  out += "\x1b[0m\x1b[" + std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r';
  out += "\x1b[" + std::to_string(top + 1) + ";1H\x1b[" +
         std::to_string(lines > 0 ? lines : -lines) + (lines > 0 ? 'M' : 'L');
  out += "\x1b[r";
  attribute_ = -1;
  cursor_row_ = -1;
  cursor_column_ = -1;
}

// Before the first paint the terminal's rows are the PC's from row 1 on, as
// many as it has: its own text stands where the program finds it.
void ScreenPainter::ShowRows(ShownRows rows, std::string& out) {
  if (rows.first == rows_.first && rows.count == rows_.count) return;
  int by = rows.first - rows_.first;
  if (rows_.count > 0 && by != 0) {
    ScrollTerminal(0, rows.count - 1, by, out);
    // What the scroll brought into view is the terminal's blank.
    int shown_last = rows_.first + std::min(rows_.count, rows.count) - 1;
    int first_new = by > 0 ? std::max(shown_last + 1, rows.first) : rows.first;
    int last_new =
        by > 0 ? rows.first + rows.count - 1 : std::min(rows_.first, rows.first + rows.count) - 1;
    MarkRows(first_new, last_new);
  }
  rows_ = rows;
  cursor_row_ = -1;  // its row on the terminal has changed
  ForgetHidden();
}

void ScreenPainter::ForgetHidden() {
  for (int r = 0; r < pc::kScreenRows; ++r)
    if (!IsShown(r))
      std::fill_n(shown_.begin() + r * pc::kScreenColumns, pc::kScreenColumns, kUnknown);
}

int ScreenPainter::LowestPaintedRow() const {
  for (int r = rows_.first + rows_.count - 1; r >= rows_.first; --r)
    for (int c = 0; c < pc::kScreenColumns; ++c)
      if (shown_[r * pc::kScreenColumns + c] >= 0) return r - rows_.first + 1;
  return 0;
}

void ScreenPainter::PaintCells(const ScreenView& screen, TerminalSize size, std::string& out) {
  pc::sim::Adapter adapter = screen.adapter();
  int columns = std::min(size.columns, pc::kScreenColumns);
  for (int r = rows_.first; r < rows_.first + rows_.count; ++r) {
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
  rows_.count = 0;
  clear_pending_ = false;
  notice_shown_ = false;
  ++clears_;
}

bool ScreenPainter::Prepare(const ScreenView& screen, TerminalSize size, std::string& out) {
  if (size_ == TerminalSize{}) {
    size_ = size;  // the first paint draws over what the terminal shows
  } else if (size != size_) {
    size_ = size;
    clear_pending_ = true;
  }
  if (clear_pending_) Clear(out);
  if (FitsScreen(size)) {
    ShowRows(RowsShown(size.rows, screen.Cursor().row), out);
    return true;
  }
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
  if (!Prepare(screen, size, out)) return;
  PaintCells(screen, size, out);
  pc::CursorState cursor = screen.Cursor();
  int style = CursorStyle(cursor.shape);
  bool inside = IsShown(cursor.row) && cursor.column < std::min(size.columns, pc::kScreenColumns);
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
  bool shown = Prepare(screen, size, out);
  if (shown) PaintCells(screen, size, out);
  top = std::max(top, 0);
  bottom = std::min(bottom, pc::kScreenRows - 1);
  if (top >= bottom || lines <= 0 || lines > bottom - top) return;
  MarkRows(top, bottom);
  // The part of the rows that the terminal shows scrolls there.
  int first = std::max(top, rows_.first);
  int last = std::min(bottom, rows_.first + rows_.count - 1);
  if (shown && first <= last) {
    if (lines <= last - first) {
      ScrollTerminal(first - rows_.first, last - rows_.first, lines, out);
    } else {
      // Every row shown is replaced: blanked, as a scroll would leave them.
      out += "\x1b[0m";
      for (int r = first; r <= last; ++r)
        out += "\x1b[" + std::to_string(r - rows_.first + 1) + ";1H\x1b[2K";
      attribute_ = -1;
      cursor_row_ = -1;
    }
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
      // Rows that came from below the terminal's last are its blanks now.
      if (r >= first && r <= last && r + lines > last) shown_[i] = kUnknown;
      // A terminal showing the notice has the program's cells painted anew.
      if (!shown && shown_[i] != kUnknown) shown_[i] = kDirty;
    }
  }
  ForgetHidden();
}

void ScreenPainter::Redraw() {
  clear_pending_ = true;
}

// On a terminal too small for the screen the notice goes and what fits is
// painted, the rows that hold the cursor.
void ScreenPainter::Leave(const ScreenView& screen, TerminalSize size, int keep_row,
                          std::string& out) {
  if (!Prepare(screen, size, out)) {
    Clear(out);
    ShowRows(RowsShown(size.rows, screen.Cursor().row), out);
  }
  PaintCells(screen, size, out);
  if (clears_ > 0) keep_row = 0;
  int below = std::max(LowestPaintedRow(), keep_row - rows_.first);  // the terminal's, 1-based
  int last_row = std::max(size.rows, 1);
  cursor_row_ = -1;  // always placed, whatever the painter believes
  out += "\x1b[" + std::to_string(std::min(below + 1, last_row)) + ";1H";
  // A line feed on the last row scrolls the whole terminal, the top row
  // into its scrollback.
  out.append(static_cast<std::size_t>(std::max(below + 1 - last_row, 0)), '\n');
  out += kTerminalResetSequence;
  attribute_ = -1;
  cursor_style_ = -1;
  cursor_visible_ = 1;
}

}  // namespace glyf
