// Shows the simulated PC's text screen in the top-left 80x25 cells of a
// terminal with direct escape sequences (on a terminal of 24 rows, the 24
// of them that shown_rows.h picks). Like the PC program it draws over
// what the terminal shows: a cell is painted only once the program has
// changed it, so text that was on the terminal before stays around the
// program's window, and only changed cells are sent. It is told which cells
// may have changed (the run follows the machine's video stores), so a key
// costs the cells it touched, not a look at all 2,000.
// Colours are the colour adapter's; the monochrome adapter's attributes
// become plain SGR renditions. A terminal that changes size is cleared and
// painted anew; one smaller than 80x24 shows a notice instead of a cut screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/screen_view.h"
#include "glyf/terminal/shown_rows.h"
#include "glyf/terminal/terminal_io.h"
#include "pc/sim/bios_video.h"
#include "pc/text_mode.h"

namespace glyf {

using frontend::ScreenView;

// The BIOS cursor shape as a terminal cursor style (DECSCUSR): 0 hidden,
// 1 blinking block, 3 blinking underline. The PC's cursor blinks.
int CursorStyle(std::uint16_t shape);

// SGR parameters of a PC attribute byte on an adapter: colours on the colour
// adapter ("0;5;97;44"), no colour numbers at all on the monochrome one
// ("0;1;4" for 09h, intense underline).
std::string SgrFor(std::uint8_t attribute, pc::sim::Adapter adapter);

// What a terminal smaller than the PC's screen shows at its top-left.
inline constexpr std::string_view kTooSmallNotice = "enlarge the terminal to 80x24";

class ScreenPainter {
 public:
  ScreenPainter();

  // Takes the screen as it stands as what the terminal shows now, unknown
  // to the program: those cells are painted only when they change.
  void Adopt(const ScreenView& screen);
  // Columns first..last (0-based) of a row may have changed since.
  void Changed(int row, int first_column, int last_column);

  // Appends what brings the terminal up to the machine's screen and cursor.
  // A size other than the last paint's, or a Redraw, clears the whole
  // terminal first, rows below the 25th included; below 80x24 only
  // kTooSmallNotice is shown until the terminal is large enough again. When
  // the rows shown change (the cursor went to row 25 of a 24-row terminal,
  // or left it), the terminal scrolls by the difference, the terminal's own
  // text with the rest, and only the row that comes into view is painted.
  void Paint(const ScreenView& screen, TerminalSize size, std::string& out);

  // Before the machine scrolls rows top..bottom (0-based) up by lines:
  // brings the terminal up to date, then scrolls it the same way, so text
  // the program never wrote moves with the rest as on the PC.
  void Scroll(const ScreenView& screen, int top, int bottom, int lines, TerminalSize size,
              std::string& out);

  // The terminal no longer shows what was painted (the shell wrote on it
  // while glyf was stopped): the next Paint clears it and paints every cell
  // the program has written again.
  void Redraw();

  // How often the terminal has been cleared: a status line below the PC's
  // screen paints itself again after a Paint that changed this.
  int clears() const { return clears_; }
  // The PC's row (0-based) on the terminal's first row.
  int first_row_shown() const { return rows_.first; }

  // The last paint: colours and cursor style back to the terminal's own,
  // and the cursor at the start of a fresh line for glyf's own lines and
  // the shell's, below every row the program painted and below keep_row
  // (the PC's row, 1-based, where the terminal's own text ends: the line
  // printed before the screen; 0 for none), the terminal scrolled up when
  // that line is below its last row. So the screen the program left stays
  // above them as a record of the run. A clear took the terminal's own
  // text away, keep_row with it.
  void Leave(const ScreenView& screen, TerminalSize size, int keep_row, std::string& out);

 private:
  static constexpr std::int32_t kUnknown = -1;  // the terminal's own text
  static constexpr std::int32_t kDirty = -2;    // ours, to be painted again
  static constexpr int kCells = pc::kScreenRows * pc::kScreenColumns;

  // Columns first..last of a row may differ from what the terminal shows.
  struct DirtySpan {
    int first = pc::kScreenColumns;
    int last = -1;
  };

  void PaintCells(const ScreenView& screen, TerminalSize size, std::string& out);
  // Row is the PC's (0-based), shown on the terminal's row - rows_.first.
  void MoveTo(int row, int column, std::string& out);
  // Shows these rows from now on, scrolling the terminal to them.
  void ShowRows(ShownRows rows, std::string& out);
  bool IsShown(int row) const { return row >= rows_.first && row < rows_.first + rows_.count; }
  // Rows the terminal does not show keep no cells of ours: when one comes
  // into view, the terminal has a blank of its own there.
  void ForgetHidden();
  // Scrolls terminal rows top..bottom (0-based) up (lines > 0) or down.
  void ScrollTerminal(int top, int bottom, int lines, std::string& out);
  // The terminal's row (1-based) of the lowest row the program painted, 0
  // when none.
  int LowestPaintedRow() const;
  // Follows a change of size and a Redraw; true when the screen can be shown.
  bool Prepare(const ScreenView& screen, TerminalSize size, std::string& out);
  void Clear(std::string& out);
  void Forget();  // the terminal's state as the painter knows it
  void MarkRows(int top, int bottom);

  std::array<std::int32_t, kCells> shown_;
  std::array<std::uint16_t, kCells> adopted_;
  std::array<DirtySpan, pc::kScreenRows> dirty_;
  int attribute_ = -1;   // the terminal's current SGR as a PC attribute; -1 unknown
  int cursor_row_ = -1;  // where the terminal cursor is, 0-based; -1 unknown
  int cursor_column_ = -1;
  int cursor_style_ = -1;
  int cursor_visible_ = -1;
  TerminalSize size_;  // at the last paint; 0x0 before the first
  // The PC's rows on the terminal; count 0 when it shows none of them
  // (cleared, or the notice) and any rows may be shown next without a
  // scroll.
  ShownRows rows_{0, pc::kScreenRows};
  bool clear_pending_ = false;
  bool notice_shown_ = false;
  int clears_ = 0;
};

}  // namespace glyf
