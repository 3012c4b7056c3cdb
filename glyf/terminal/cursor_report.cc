/*
 * Sends the position query and reads input until the first report fills the result, keeping the
 * other events in the order they came. The reader's options carry the expectation of a report,
 * before the query and after the return.
 */
#include "glyf/terminal/cursor_report.h"

#include "glyf/terminal/terminal_io.h"

namespace glyf {

CursorReport AskCursorPosition(int out, KeyReader& reader, SignalScope& signals,
                               std::chrono::milliseconds wait) {
  CursorReport report;
  // Set before the query goes out, since without it a reply such as ESC[5;1R parses as F3.
  reader.options().expect_cursor_report = true;
  WriteAll(out, "\x1b[6n");
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (!report.answered && signals.stop_signal() == 0) {
    // Worked out anew each round, so keys typed meanwhile cannot stretch the wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::vector<InputEvent> events;
    KeyReader::Status status = reader.Read(events, left);
    if (status == KeyReader::Status::kWoken) signals.Drain();
    if (status == KeyReader::Status::kClosed || status == KeyReader::Status::kTimedOut) break;
    for (const InputEvent& e : events) {
      if (e.kind == InputEvent::Kind::kCursorReport && !report.answered) {
        report.row = e.row;
        report.column = e.column;
        report.answered = true;
      } else if (e.kind != InputEvent::Kind::kCursorReport) {
        report.early_keys.push_back(e);
      }
    }
  }
  reader.options().expect_cursor_report = !report.answered;
  return report;
}

}  // namespace glyf
