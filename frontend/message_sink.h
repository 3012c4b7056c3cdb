// Where a run hands each whole message its card sent, and what became of it.
// The sink names the delivery log of the destination that took the message,
// so a front end decides how long logs live: glyf keeps one for its one
// destination, the page one per output for the page's life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/reach.h"

namespace frontend {

struct Handed {
  DeliveryLog* log = nullptr;     // the log of the destination that took it; null: none did
  Reach reach = Reach::kUnknown;  // whether it reached anyone there
  bool failed = false;            // an output failed: the card stops taking bytes
  std::string failure;            // why, in the user's words (may be empty)
  Xruns xruns;                    // the destination's overrun cycles so far
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual Handed Hand(const std::vector<std::uint8_t>& message) = 0;
};

}  // namespace frontend
