// The line glyf prints before the PC's screen (where messages go), followed
// on the terminal while the program runs: the rows it takes above the
// cursor the terminal reported, moved by the program's scrolls, so that it
// can be printed again after the run when the program covered it or scrolled
// it away (a first run's welcome screen clears the whole screen).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "frontend/screen_view.h"
#include "glyf/terminal/cursor_report.h"
#include "glyf/terminal/terminal_io.h"

namespace glyf {

class NoticeLine {
 public:
  explicit NoticeLine(std::string text) : text_(std::move(text)) {}

  // The text as printed, its line end included.
  const std::string& text() const { return text_; }

  // Printed just above the cursor the terminal reported.
  void Place(const CursorReport& cursor, TerminalSize size);
  // A scroll of rows top..bottom (0-based) of the whole width by lines.
  void Scroll(int top, int bottom, int lines);
  // The terminal shows the PC's rows from first_row (0-based) down: rows
  // above it have left the terminal (a 24-row terminal showing rows 2-25).
  void ShownFrom(int first_row) {
    if (first_row_ <= first_row) lost_ = true;
  }
  // Its last row (1-based, the PC's rows: the terminal's own text ends
  // there), 0 once it scrolled away or was never placed.
  int last_row() const { return lost_ ? 0 : first_row_ + rows_ - 1; }
  // Scrolled away, or a cell of its rows written by the program: cells still
  // unknown_cell are the terminal's own.
  bool GoneFromView(const frontend::ScreenView& screen, std::uint16_t unknown_cell) const;

 private:
  std::string text_;
  int first_row_ = 1;  // 1-based, where it shows now
  int rows_ = 0;
  bool lost_ = false;
};

}  // namespace glyf
