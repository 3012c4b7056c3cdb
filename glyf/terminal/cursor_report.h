// Where the terminal's cursor stands when glyf starts, which is where the PC's
// cursor starts: asked with ESC[6n and awaited for a bounded time. Keys typed
// meanwhile are kept for the program, a job-control key for the run.
#pragma once

#include <chrono>
#include <vector>

#include "glyf/system/signals.h"
#include "glyf/terminal/key_reader.h"

namespace glyf {

inline constexpr std::chrono::milliseconds kCursorReportWait{1000};

struct CursorReport {
  int row = 1;  // 1-based; 1,1 when the terminal did not answer in time
  int column = 1;
  bool answered = false;
  std::vector<InputEvent> early_keys;  // typed before the answer (kKey and kSignal)
};

// Asks and waits until the answer, an ending signal, the end of the input or
// the wait runs out. A terminal slow to answer answers later: the reader is
// left expecting that report, so it is swallowed then, not taken for F3.
CursorReport AskCursorPosition(int out, KeyReader& reader, SignalScope& signals,
                               std::chrono::milliseconds wait = kCursorReportWait);

}  // namespace glyf
