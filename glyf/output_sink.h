// glyf's outputs as the run's message sink: each whole message handed to
// every output in turn, the first (where messages go) noted in the run's
// delivery log with whether it reached anyone. A failed output fails the
// message, which the program meets as the card's time-out. A run on the
// terminal and a --send run share it, so a name goes out the same way from
// either.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/message_sink.h"
#include "glyf/midi/message_output.h"

namespace glyf {

class OutputSink : public frontend::MessageSink {
 public:
  OutputSink(std::vector<std::unique_ptr<MessageOutput>>& outputs,
             const frontend::Destination& destination);

  frontend::Handed Hand(const std::vector<std::uint8_t>& message) override;

  // Called when an output refuses a message, before it counts as failed; it
  // may throw to end the run instead.
  std::function<void()> on_send_failed;

  // Where messages go, the first output, while it is open.
  MessageOutput& first() { return *outputs_.front(); }
  frontend::DeliveryLog& log() { return log_; }

 private:
  std::vector<std::unique_ptr<MessageOutput>>& outputs_;
  frontend::DeliveryLog log_;
};

}  // namespace glyf
