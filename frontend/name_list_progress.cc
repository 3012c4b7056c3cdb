/*
 * Decides at a key wait whether the next name is typed, and at a sent message whether the list
 * moves on. Two flags link the two: opening_ allows one attempt for each opening of the field, and
 * typed_ remembers that the list did the typing.
 */
#include "frontend/name_list_progress.h"

#include <algorithm>
#include <utility>

#include "app/name_window.h"
#include "frontend/name_reading.h"

namespace frontend {
namespace {

// The BIOS's cursor rows and columns are 0-based, the window's 1-based.
constexpr int kFieldRow = app::kNameRow - 1;
constexpr int kFieldStart = app::kNameFieldColumn - 1;

bool CursorInField(const ScreenView& screen) {
  pc::CursorState cursor = screen.Cursor();
  // The column just past the field's last cell still counts as in the field.
  return cursor.row == kFieldRow && cursor.column >= kFieldStart &&
         cursor.column <= kFieldStart + app::kNameFieldWidth;
}

bool FieldBlankFromStart(const ScreenView& screen) {
  if (screen.Cursor().column != kFieldStart) return false;
  for (int c = 0; c < app::kNameFieldWidth; ++c)
    if ((screen.Cell(app::kNameRow, app::kNameFieldColumn + c) & 0xFF) != ' ') return false;
  return true;
}

}  // namespace

NameListProgress::NameListProgress(std::vector<std::string> names, std::size_t next,
                                   std::size_t sent)
    : names_(std::move(names)),
      next_(std::min(next, names_.size())),
      sent_(std::min(sent, names_.size())) {}

bool NameListProgress::TypeNext(const ScreenView& screen, std::vector<pc::KeyCode>& keys) {
  if (!opening_ || !CursorInField(screen)) return false;
  // Used up before the field is looked at: if it is not blank now, nothing is typed until another
  // name message goes out.
  opening_ = false;
  if (done() || !FieldBlankFromStart(screen)) return false;
  for (char c : names_[next_])
    keys.push_back(static_cast<pc::KeyCode>(static_cast<unsigned char>(c)));
  typed_ = true;
  // An empty name adds no keys, so the caller must still wait for the user's.
  return !names_[next_].empty();
}

void NameListProgress::Sent(std::span<const std::uint8_t> message) {
  if (!NameInMessage(message)) return;
  opening_ = true;
  if (!std::exchange(typed_, false)) return;
  ++next_;
  ++sent_;
}

ListPlace NameListProgress::Place() const {
  return {names_.size(), next_, sent_, done() ? std::string() : names_[next_]};
}

}  // namespace frontend
