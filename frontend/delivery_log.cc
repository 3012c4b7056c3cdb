#include "frontend/delivery_log.h"

#include <algorithm>
#include <utility>

#include "frontend/device_id.h"
#include "frontend/name_reading.h"
#include "frontend/text_columns.h"

namespace frontend {
namespace {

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

// " for SysEx ID 16" after the destination; nothing for the ID the program
// itself sends to.
std::string ForDevice(const RunNotes& notes) {
  return notes.device_id == 0 ? std::string() : " for " + DeviceIdWords(notes.device_id);
}

// The list's part of the status line, first on it: the name the field gets
// next, or that the list is done.
std::string ListHead(const RunNotes& notes, bool file) {
  if (!notes.list) return {};
  const ListPlace& list = *notes.list;
  if (list.next >= list.size)
    return "list done: " + std::to_string(list.sent) + " of " + std::to_string(list.size) +
           (file ? " kept" : " sent") + " | ";
  return "name " + std::to_string(list.next + 1) + " of " + std::to_string(list.size) + ": " +
         list.next_name + " | ";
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

bool DeliveryLog::SetXruns(Xruns xruns) {
  return std::exchange(xruns_, xruns) != xruns;
}

std::string DeliveryLog::StatusLine(int columns, const RunNotes& notes) const {
  if (columns <= 0) return {};
  const bool file = destination_.file;
  std::string head = ListHead(notes, file) + (file ? "Kept in " : "\u2192 ");
  std::string after_name = ForDevice(notes) + (file ? "" : std::string(", ") + ReachWords(reach_));
  std::string count = " | ";
  if (names_ == 0 && other_messages_ == 0) {
    count += file ? "no name kept yet" : "no name sent yet";
  } else {
    count += (names_ == 0 ? std::string("no names ") : Count(names_, "name ", "names ")) +
             (file ? "kept" : "sent");
    if (names_to_no_one_ > 0) count += ", " + std::to_string(names_to_no_one_) + " to no one";
    if (xruns_.messages_maybe_missed > 0)
      count += ", " + std::to_string(xruns_.messages_maybe_missed) + " maybe missed (" +
               Count(xruns_.xruns, "xrun", "xruns") + ")";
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

std::string DeliveryLog::Summary(const RunNotes& notes) const {
  const std::string where = destination_.name + ForDevice(notes);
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
  if (notes.list)
    line += "; the list: " + std::to_string(notes.list->sent) + " of " +
            Count(static_cast<int>(notes.list->size), "name", "names") +
            (destination_.file ? " kept" : " sent");
  // An xrun with none of our messages in its cycles cost nothing.
  if (xruns_.messages_maybe_missed > 0)
    line += "; " + Count(xruns_.messages_maybe_missed, "message", "messages") +
            " may have been missed in " + Count(xruns_.xruns, "JACK xrun", "JACK xruns") +
            " (cycles the server overran)";
  if (!destination_.also_kept.empty()) line += "; also kept in " + destination_.also_kept;
  return line;
}

}  // namespace frontend
