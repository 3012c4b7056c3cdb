// What glyf tells the user about the messages of a run: where they go,
// whether anything is connected there, the last name sent and its size, how
// many names went out and how many of them to no one. Shown as the status
// line below the PC's screen while the program runs and as one summary line
// when the run ends. Pure C++ (no system calls, no terminal), so that every
// front end, the web page included, says the same in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "frontend/reach.h"

namespace frontend {

struct Destination {
  // As the user would name it: "jack:receiver:in", or a file's path. Text
  // from outside, already fit to show where it is shown (a terminal needs
  // its controls made safe).
  std::string name;
  bool file = false;
  std::string why;        // for a file: why messages are kept there ("no MIDI system runs")
  std::string also_kept;  // a --syx file beside a port, or empty
};

// What the destination's MIDI system said of cycles it overran (JACK's
// xruns), since it opened: each one may have dropped the messages of its
// cycle, and the system cannot say whether it did.
struct Xruns {
  int xruns = 0;
  int messages_maybe_missed = 0;  // those handed over in the cycles around them
  bool operator==(const Xruns&) const = default;
};

// Where the user is in a list of names (frontend/name_list_progress).
struct ListPlace {
  std::size_t size = 0;   // names in the list
  std::size_t next = 0;   // 0-based: the name the field gets next; size once done
  std::size_t sent = 0;   // names of the list sent
  std::string next_name;  // the list's name at next; empty once done
  bool operator==(const ListPlace&) const = default;
};

// What the status line and the summary say beside the log's own counts:
// what the run is, rather than its destination, which the log outlives on
// the page.
struct RunNotes {
  std::uint8_t device_id = 0;     // the SysEx ID the names are sent to; said when not 0
  std::optional<ListPlace> list;  // a list of names being typed
};

class DeliveryLog {
 public:
  explicit DeliveryLog(Destination destination, Reach reach);

  // A message the destination took, and whether it reached anyone then.
  void Delivered(std::span<const std::uint8_t> message, Reach reach);
  // The destination's connections now; false when that changes nothing.
  bool SetReach(Reach reach);
  // The destination's xruns so far; false when that changes nothing.
  bool SetXruns(Xruns xruns);

  // One line of at most `columns` terminal columns (a character outside
  // ASCII counted as up to two): "→ jack:receiver:in, connected | 2 names
  // sent, 1 to no one | last "Grand Piano" 681 bytes", or for a file "Kept
  // in PATH | ...". Where and how many stay in view: a long destination
  // gives up its middle, and the last name is what a narrow line cuts.
  // With notes: "name 3 of 40: Warm Pad | " first (once the list is done,
  // "list done: 40 of 40 sent | "), and " for SysEx ID 16" after the
  // destination when the ID is not 0.
  std::string StatusLine(int columns, const RunNotes& notes = {}) const;
  // Whether the status line warns: nothing is connected to the port, it
  // has gone, or an xrun may have dropped messages. An xrun with none of
  // ours in its cycles is not said: it cost nothing.
  bool warning() const {
    return reach_ == Reach::kNotConnected || reach_ == Reach::kGone ||
           xruns_.messages_maybe_missed > 0;
  }
  // The end-of-run line, after "glyf: ": how many names went where; with
  // notes, " for SysEx ID 16" after the destination when the ID is not 0
  // and "; the list: 3 of 40 names sent" for a list.
  std::string Summary(const RunNotes& notes = {}) const;

  int names() const { return names_; }
  int names_to_no_one() const { return names_to_no_one_; }

 private:
  Destination destination_;
  Reach reach_;
  int names_ = 0;
  int names_to_no_one_ = 0;
  int names_reach_unknown_ = 0;
  int other_messages_ = 0;
  Xruns xruns_;
  // The last message: its name (nothing for another message) and size.
  std::optional<std::string> last_name_;
  std::size_t last_bytes_ = 0;
  bool any_ = false;
};

}  // namespace frontend
