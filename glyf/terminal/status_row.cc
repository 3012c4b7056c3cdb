#include "glyf/terminal/status_row.h"

#include "glyf/terminal/painter.h"
#include "pc/text_mode.h"

namespace glyf {
namespace {

// Save the cursor, its colours and rendition; go to the row at column 1.
const std::string kToStatusRow =
    "\x1b"
    "7\x1b[" +
    std::to_string(kStatusRow) + ";1H";
constexpr const char* kBack =
    "\x1b"
    "8";

bool HasRow(TerminalSize size) {
  return size.rows >= kStatusRow && size.columns >= pc::kScreenColumns;
}

}  // namespace

void StatusRow::Paint(const frontend::DeliveryLog& log, const frontend::RunNotes& notes,
                      TerminalSize size, int clears, std::string& out) {
  if (!HasRow(size)) {
    shown_.clear();
    return;
  }
  // One column short of the edge: a character in the last column of the
  // last row would make some terminals scroll.
  std::string line = log.StatusLine(size.columns - 1, notes);
  if (line == shown_ && log.warning() == warning_ && clears == clears_ && size == size_) return;
  out += kToStatusRow;
  // Nothing connected: shown in reverse video, to be seen at a glance.
  out += log.warning() ? "\x1b[0;7m" : "\x1b[0m";
  out += line;
  out += "\x1b[0m\x1b[K";
  out += kBack;
  shown_ = line;
  warning_ = log.warning();
  clears_ = clears;
  size_ = size;
}

void StatusRow::Clear(TerminalSize size, std::string& out) {
  if (!HasRow(size) || shown_.empty()) return;
  out += kToStatusRow;
  out += "\x1b[0m\x1b[K";
  out += kBack;
  shown_.clear();
}

}  // namespace glyf
