/*
 * Counts the messages that were delivered and words the result, as a one-line status during the
 * run and as a closing summary. Delivered updates the counters and the facts about the last
 * message, SetReach changes only the present state of the connection, and StatusLine and Summary
 * read both without changing them. Text is measured in terminal columns, not bytes, so that
 * cutting a UTF-8 name neither splits a character nor overruns the line.
 */
#include "host/status/delivery_log.h"

#include <algorithm>
#include <utility>

#include "host/safe_text.h"
#include "host/status/name_reading.h"

namespace host {
namespace {

// The length of the UTF-8 sequence that starts with this byte.
std::size_t SequenceLength(unsigned char lead) {
  // A stray continuation byte (80 to BF) counts as a sequence of one, so a walk over malformed
  // text still moves forward.
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Up to two columns for a character: from U+1100 on, the wide scripts begin.
int CharacterColumns(const std::string& text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0xE0) return 1;
  // U+1100 is E1 84 80 in UTF-8, so after a lead of E1 a second byte under 84 lies below it.
  if (lead == 0xE1 && at + 1 < text.size() &&
      static_cast<unsigned char>(text[at + 1]) < 0x84)  // below U+1100
    return 1;
  return 2;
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
  // A sequence broken off at the end of the text can carry at past its size.
  return text.substr(0, std::min(at, text.size()));
}

// The longest end of the text within the columns.
std::string Tail(const std::string& text, int columns) {
  std::size_t at = text.size();
  int used = 0;
  while (at > 0) {
    // Steps back over continuation bytes (binary 10xxxxxx) to the lead byte, so the cut falls
    // before a whole character.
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
  // Under five columns there is no room for the dots and a character on both sides.
  if (columns < 5) return Head(text, columns);
  // For 12 columns: 4 at the start, 3 dots and 5 at the end; the odd column goes to the end.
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
      return "NOTHING CONNECTED";
    case Reach::kUnknown:
      return "connections unknown";
    case Reach::kKept:
      return "file";
    case Reach::kGone:
      return "GONE";
  }
  // Reached only by a value that is none of the enumerators.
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

// The texts pass through SafeText once here, because StatusLine and Summary put them into their
// lines as they are.
DeliveryLog::DeliveryLog(Destination destination, Reach reach)
    : destination_(std::move(destination)), reach_(reach) {
  destination_.name = SafeText(destination_.name);
  destination_.why = SafeText(destination_.why);
  destination_.also_kept = SafeText(destination_.also_kept);
}

// The reach is kept twice: reach_ may change later through SetReach, while last_reach_ stays what
// it was for this message. A message without a name raises only other_messages_, so the two reach
// counters never exceed names_.
void DeliveryLog::Delivered(std::span<const std::uint8_t> message, Reach reach) {
  reach_ = reach;
  any_ = true;
  last_name_ = NameInMessage(message);
  last_bytes_ = message.size();
  last_reach_ = reach;
  if (!last_name_) {
    ++other_messages_;
    return;
  }
  ++names_;
  if (reach == Reach::kNotConnected) ++names_to_no_one_;
  if (reach == Reach::kUnknown) ++names_reach_unknown_;
}

// Stores the new reach and tells whether it differs from the old one. Counters and last_reach_
// stay, since they describe messages already delivered.
bool DeliveryLog::SetReach(Reach reach) {
  return std::exchange(reach_, reach) != reach;
}

// Builds the fixed text before and after the destination first, then gives the name what is left.
// Two names sent to a connected "Synth" might read: MIDI out: Synth (connected) | 2 names sent |
// last "Piano", 20 bytes.
std::string DeliveryLog::StatusLine(int columns) const {
  if (columns <= 0) return {};
  const bool file = destination_.file;
  std::string head = file ? "Kept in " : "MIDI out: ";
  std::string tail = file ? "" : std::string(" (") + ReachWords(reach_) + ")";
  tail += " | ";
  if (names_ == 0 && other_messages_ == 0) {
    tail += file ? "no name kept yet" : "no name sent yet";
  } else {
    tail += Count(names_, "name ", "names ") + (file ? "kept" : "sent");
    if (names_to_no_one_ > 0) tail += ", " + std::to_string(names_to_no_one_) + " to no one";
    if (other_messages_ > 0) tail += ", " + Count(other_messages_, "other message", "others");
    tail += " | last ";
    tail += last_name_ ? "\"" + *last_name_ + "\"" : std::string("message");
    tail += ", " + std::to_string(last_bytes_) + " bytes";
    if (last_reach_ == Reach::kNotConnected) tail += ", to no one";
  }
  int room = columns - ColumnsOf(head) - ColumnsOf(tail);
  // A destination shorter than this says too little: the line is cut at
  // its end instead.
  constexpr int kShortestDestination = 12;
  std::string name = destination_.name;
  // With 80 columns, a head of 10 and a tail of 50, the name gets 20. Were only 5 left, it would
  // still get 12 and the final Head would cut the tail.
  if (room < ColumnsOf(name)) name = ShortenMiddle(name, std::max(room, kShortestDestination));
  return Head(head + name + tail, columns);
}

// Three names, one of them unheard, and two other messages give: 3 names sent to Synth, 1 of them
// to no connected port, and 2 other messages. For a file the reach is left out and the reason for
// using it is added instead.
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

}  // namespace host
