// Shows the simulated PC's text screen in the top-left 80x25 cells of a
// terminal with direct escape sequences. Like the PC program it draws over
// what the terminal shows: a cell is painted only once the program has
// changed it, so text that was on the terminal before stays around the
// program's window, and only changed cells are sent. It learns which cells
// may have changed from the machine's video stores (the program's word
// stores and the BIOS services' writes), so a key costs the cells it
// touched, not a look at all 2,000.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/terminal/terminal_io.h"
#include "pc/sim/machine.h"

namespace host {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// The BIOS cursor shape as a terminal cursor style (DECSCUSR): 0 hidden,
// 1 blinking block, 3 blinking underline. The PC's cursor blinks.
int CursorStyle(std::uint16_t shape);

// SGR parameters of a PC attribute byte, e.g. "0;5;97;44".
std::string SgrFor(std::uint8_t attribute);

class ScreenPainter {
 public:
  ScreenPainter();

  // Takes the machine's screen as it stands as what the terminal shows now,
  // unknown to the program: those cells are painted only when they change.
  // From then on the painter follows the machine's video stores: it takes
  // the memory's on_word_store and BIOS video's on_cells_written hooks.
  void Adopt(pc::sim::Machine& machine);

  // Appends what brings the terminal up to the machine's screen and cursor.
  void Paint(pc::sim::Machine& machine, TerminalSize size, std::string& out);

  // Before the machine scrolls rows top..bottom (0-based) up by lines:
  // brings the terminal up to date, then scrolls it the same way, so text
  // the program never wrote moves with the rest as on the PC.
  void Scroll(pc::sim::Machine& machine, int top, int bottom, int lines, TerminalSize size,
              std::string& out);

  // Every cell the program has painted is painted again at the next Paint,
  // e.g. after the terminal was resized and may have lost them.
  void Invalidate();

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
};

}  // namespace host
