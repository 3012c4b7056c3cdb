// Shows the simulated PC's text screen in the top-left 80x25 cells of a
// terminal with direct escape sequences. Like the PC program it draws over
// what the terminal shows: a cell is painted only once the program has
// changed it, so text that was on the terminal before stays around the
// program's window, and only changed cells are sent. It learns which cells
// may have changed from the machine's video stores (the program's word
// stores and the BIOS services' writes), so a key costs the cells it
// touched, not a look at all 2,000.
// Colours are the colour adapter's; the monochrome adapter's attributes
// become plain SGR renditions. A terminal that changes size is cleared and
// painted anew; one smaller than 80x25 shows a notice instead of a cut screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "glyf/terminal/terminal_io.h"
#include "pc/sim/machine.h"

namespace glyf {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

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

  // Takes the machine's screen as it stands as what the terminal shows now,
  // unknown to the program: those cells are painted only when they change.
  // From then on the painter follows the machine's video stores: it takes
  // the memory's on_word_store and BIOS video's on_cells_written hooks.
  void Adopt(pc::sim::Machine& machine);

  // Appends what brings the terminal up to the machine's screen and cursor.
  // A size other than the last paint's, or a Redraw, clears the whole
  // terminal first, rows below the 25th included; below 80x25 only
  // kTooSmallNotice is shown until the terminal is large enough again.
  void Paint(pc::sim::Machine& machine, TerminalSize size, std::string& out);

  // Before the machine scrolls rows top..bottom (0-based) up by lines:
  // brings the terminal up to date, then scrolls it the same way, so text
  // the program never wrote moves with the rest as on the PC.
  void Scroll(pc::sim::Machine& machine, int top, int bottom, int lines, TerminalSize size,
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
  void Leave(pc::sim::Machine& machine, TerminalSize size, std::string& out);

 private:
  static constexpr std::int32_t kUnknown = -1;  // the terminal's own text
  static constexpr std::int32_t kDirty = -2;    // ours, to be painted again
  static constexpr int kCells = kScreenRows * kScreenColumns;

  // Columns first..last of a row may differ from what the terminal shows.
  struct DirtySpan {
    int first = kScreenColumns;
    int last = -1;
  };

  void PaintCells(pc::sim::Machine& machine, TerminalSize size, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  // Follows a change of size and a Redraw; true when the screen can be shown.
  bool Prepare(TerminalSize size, std::string& out);
  void Clear(std::string& out);
  void Forget();  // the terminal's state as the painter knows it
  void MarkStored(std::uint32_t linear, std::uint32_t bytes);
  void MarkRows(int top, int bottom);
  // The video memory that stands for the screen (page 0); all of the screen
  // is to be looked at when it moved.
  void FollowLayout(pc::sim::Machine& machine);

  std::array<std::int32_t, kCells> shown_;
  std::array<std::uint16_t, kCells> adopted_;
  std::array<DirtySpan, kScreenRows> dirty_;
  std::uint32_t screen_base_ = 0;  // linear address of row 1, column 1
  int screen_columns_ = kScreenColumns;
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
