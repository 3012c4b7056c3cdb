// Shows the simulated PC's text screen in the top-left 80x25 cells of a
// terminal with direct escape sequences. Like the PC program it draws over
// what the terminal shows: a cell is painted only once the program has
// changed it, so text that was on the terminal before stays around the
// program's window, and only changed cells are sent. It is told which cells
// may have changed (the run follows the machine's video stores), so a key
// costs the cells it touched, not a look at all 2,000.
// Colours are the colour adapter's; the monochrome adapter's attributes
// become plain SGR renditions. A terminal that changes size is cleared and
// painted anew; one smaller than 80x25 shows a notice instead of a cut screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/screen_view.h"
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
inline constexpr std::string_view kTooSmallNotice = "enlarge the terminal to 80x25";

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
  // terminal first, rows below the 25th included; below 80x25 only
  // kTooSmallNotice is shown until the terminal is large enough again.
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

  // The last paint: the cursor left at the BIOS cursor for the shell prompt,
  // colours and cursor style back to the terminal's own.
  void Leave(const ScreenView& screen, TerminalSize size, std::string& out);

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
  void MoveTo(int row, int column, std::string& out);
  // Follows a change of size and a Redraw; true when the screen can be shown.
  bool Prepare(TerminalSize size, std::string& out);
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
  bool clear_pending_ = false;
  bool notice_shown_ = false;
  int clears_ = 0;
};

}  // namespace glyf
