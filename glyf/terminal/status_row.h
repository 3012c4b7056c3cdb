// glyf's status line on the terminal's 26th row, just below the PC's screen,
// which stays exactly the PC's: painted only when the terminal has more
// than 25 rows, and again whenever its text changes or the painter has
// cleared the terminal (a clear wipes rows 26 and below too). It saves and
// restores the cursor with its colours around itself (DECSC, DECRC), so the
// screen painter's idea of the terminal stays true.
#pragma once

#include <string>

#include "frontend/delivery_log.h"
#include "glyf/terminal/terminal_io.h"
#include "pc/text_mode.h"

namespace glyf {

inline constexpr int kStatusRow = pc::kScreenRows + 1;

class StatusRow {
 public:
  // Appends what brings row 26 up to the log's line with the run's notes
  // (its SysEx ID, where a list of names is); `clears` is the painter's
  // count of clears so far.
  void Paint(const frontend::DeliveryLog& log, const frontend::RunNotes& notes, TerminalSize size,
             int clears, std::string& out);
  // Appends what blanks row 26, before the terminal goes back to the shell,
  // whose lines would otherwise mix with the status line's.
  void Clear(TerminalSize size, std::string& out);

 private:
  std::string shown_;  // the line as painted last; empty when none is shown
  bool warning_ = false;
  int clears_ = -1;
  TerminalSize size_;
};

}  // namespace glyf
