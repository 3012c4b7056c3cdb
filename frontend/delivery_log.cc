#include "frontend/delivery_log.h"

#include <algorithm>
#include <utility>

#include "frontend/name_reading.h"

namespace frontend {
namespace {

// The length of the UTF-8 sequence that starts with this byte.
std::size_t SequenceLength(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of the UTF-8 sequence at `at` (text made safe to show is
// well-formed).
char32_t CodePointAt(const std::string& text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = SequenceLength(lead);
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return c;
}

// Two columns for the East Asian wide and fullwidth characters (Hangul
// Jamo, CJK, Hangul syllables, fullwidth forms, pictographs), one for the
// rest, as terminals show them.
int CharacterColumns(const std::string& text, std::size_t at) {
  char32_t c = CodePointAt(text, at);
  constexpr struct {
    char32_t first, last;
  } kWide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},  {0x3041, 0x33FF}, {0x3400, 0x4DBF},
               {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},  {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
               {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
               {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const auto& range : kWide)
    if (c >= range.first && c <= range.last) return 2;
  return 1;
}

// The longest start of the text within the columns, cut between characters.
std::string Head(const std::string& text, int columns) {
  std::size_t at = 0;
  int used = 0;
  while (at < text.size()) {
    int w = CharacterColumns(text, at);
    if (used + w > columns) break;
    used += w;
    at += SequenceLength(static_cast<unsigned char>(text[at]));
  }
  return text.substr(0, std::min(at, text.size()));
}

// The longest end of the text within the columns.
std::string Tail(const std::string& text, int columns) {
  std::size_t at = text.size();
  int used = 0;
  while (at > 0) {
    std::size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    int w = CharacterColumns(text, start);
    if (used + w > columns) break;
    used += w;
    at = start;
  }
  return text.substr(at);
}

// The text within the columns, its middle given up for "...".
std::string ShortenMiddle(const std::string& text, int columns) {
  if (ColumnsOf(text) <= columns) return text;
  if (columns < 5) return Head(text, columns);
  int left = (columns - 3) / 2;
  return Head(text, left) + "..." + Tail(text, columns - 3 - left);
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* ReachWords(Reach reach) {
  switch (reach) {
    case Reach::kConnected:
      return "connected";
    case Reach::kNotConnected:
      return "not connected";
    case Reach::kUnknown:
      return "connections unknown";
    case Reach::kKept:
      return "";
    case Reach::kGone:
      return "gone";
  }
  return "";
}

}  // namespace

int ColumnsOf(const std::string& text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();
       at += SequenceLength(static_cast<unsigned char>(text[at])))
    columns += CharacterColumns(text, at);
  return columns;
}

DeliveryLog::DeliveryLog(Destination destination, Reach reach)
    : destination_(std::move(destination)), reach_(reach) {}

void DeliveryLog::Delivered(std::span<const std::uint8_t> message, Reach reach) {
  reach_ = reach;
  any_ = true;
  last_name_ = NameInMessage(message);
  last_bytes_ = message.size();
  if (!last_name_) {
    ++other_messages_;
    return;
  }
  ++names_;
  if (reach == Reach::kNotConnected) ++names_to_no_one_;
  if (reach == Reach::kUnknown) ++names_reach_unknown_;
}

bool DeliveryLog::SetReach(Reach reach) {
  return std::exchange(reach_, reach) != reach;
}

std::string DeliveryLog::StatusLine(int columns) const {
  if (columns <= 0) return {};
  const bool file = destination_.file;
  std::string head = file ? "Kept in " : "\u2192 ";
  std::string after_name = file ? "" : std::string(", ") + ReachWords(reach_);
  std::string count = " | ";
  if (names_ == 0 && other_messages_ == 0) {
    count += file ? "no name kept yet" : "no name sent yet";
  } else {
    count += (names_ == 0 ? std::string("no names ") : Count(names_, "name ", "names ")) +
             (file ? "kept" : "sent");
    if (names_to_no_one_ > 0) count += ", " + std::to_string(names_to_no_one_) + " to no one";
    if (other_messages_ > 0) count += ", " + Count(other_messages_, "other message", "others");
  }
  std::string last;
  if (any_) {
    last = " | last ";
    last += last_name_ ? "\"" + *last_name_ + "\"" : std::string("message");
    last += " " + std::to_string(last_bytes_) + " bytes";
  }
  // The destination gives up its middle only to keep where and how many in
  // view; the last name is cut from the end when there is no room.
  int room = columns - ColumnsOf(head) - ColumnsOf(after_name) - ColumnsOf(count);
  // A destination shorter than this says too little: the line is cut at
  // its end instead.
  constexpr int kShortestDestination = 12;
  std::string name = destination_.name;
  if (room < ColumnsOf(name)) name = ShortenMiddle(name, std::max(room, kShortestDestination));
  std::string line = Head(head + name + after_name + count + last, columns);
  // A cut right after a separator leaves it dangling.
  while (!line.empty() && (line.back() == ' ' || line.back() == '|')) line.pop_back();
  return line;
}

std::string DeliveryLog::Summary() const {
  const std::string& where = destination_.name;
  std::string line;
  if (destination_.file) {
    line = (names_ == 0 ? std::string("no names") : Count(names_, "name", "names")) + " kept in " +
           where;
    if (!destination_.why.empty()) line += " (" + destination_.why + ")";
  } else {
    line = (names_ == 0 ? std::string("no names") : Count(names_, "name", "names")) + " sent to " +
           where;
    if (names_to_no_one_ > 0)
      line += names_ == 1
                  ? ", to no connected port"
                  : ", " + std::to_string(names_to_no_one_) + " of them to no connected port";
    if (names_reach_unknown_ > 0)
      line += names_reach_unknown_ == names_ ? ", whether anything was connected is unknown"
                                             : ", " + std::to_string(names_reach_unknown_) +
                                                   " of them where connections are unknown";
  }
  if (other_messages_ > 0)
    line += ", and " + Count(other_messages_, "other message", "other messages");
  if (!destination_.also_kept.empty()) line += "; also kept in " + destination_.also_kept;
  return line;
}

}  // namespace frontend
