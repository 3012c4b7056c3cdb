// What the page tells the user about its messages, in glyf's words: glyf's
// delivery log (frontend/) for each place the page's messages have gone,
// and the one they go to now. The page's script says where that is (an
// output it chose, connected or gone, or none: kept for the .syx download)
// and what became of each message it was handed.
//
// A glyf run is one process with one destination, so its log lasts a run.
// The page outlives its runs: its kept messages wait for the download across
// restarts of the program, and the user may pick another output while one
// runs. So the counts last as long as the page, one log per destination
// (the log's destination is fixed), and going back to an output goes back to
// its counts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frontend/delivery_log.h"
#include "frontend/message_sink.h"

namespace web {

// Where the script sends messages now.
enum class OutputState {
  kKept = 0,       // no output: each message is kept for the download
  kConnected = 1,  // the chosen output, there to take messages
  kGone = 2,       // the chosen output, disconnected: the next send fails
};

// What the script did with one message (web/page/midi_output.js send()).
enum class SendOutcome {
  kFailed = 0,  // the output failed: the program meets the card's time-out
  kSent = 1,    // handed to a connected output
  kKept = 2,    // kept for the download
};

class PageStatus {
 public:
  PageStatus();

  // `id` tells outputs apart (Web MIDI's port id); `name` is as the user
  // knows the output. Both are ignored for kKept.
  void OutputChanged(OutputState state, const std::string& id, const std::string& name);
  // Where a message the script handled goes in the logs, for the run to note
  // it there: the log it counts in (none for a failed send) and its reach.
  frontend::Handed Taken(SendOutcome outcome);

  const frontend::DeliveryLog& log() const { return *current_; }

 private:
  // By output id; the empty id is the download.
  std::map<std::string, frontend::DeliveryLog> logs_;
  frontend::DeliveryLog* current_ = nullptr;
};

}  // namespace web
