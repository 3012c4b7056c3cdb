/*
 * Hands a message to the outputs in order and stops at the first refusal, so the outputs before
 * the failed one have already taken it.
 */
#include "glyf/output_sink.h"

namespace glyf {

OutputSink::OutputSink(std::vector<std::unique_ptr<MessageOutput>>& outputs,
                       const frontend::Destination& destination)
    : outputs_(outputs), log_(destination, outputs.front()->reach()) {}

frontend::Handed OutputSink::Hand(const std::vector<std::uint8_t>& message) {
  frontend::Handed handed;
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    MessageOutput& out = *outputs_[i];
    if (Result<> sent = out.Send(message); !sent) {
      if (on_send_failed) on_send_failed();
      handed.failed = true;
      handed.failure = sent.error().text;
      return handed;
    }
    // Filled before the later outputs are tried, so a failure at one of those returns with the
    // log, reach and xruns set.
    if (i == 0) {
      handed.log = &log_;
      handed.reach = out.reach();
      handed.xruns = out.xruns();
    }
  }
  return handed;
}

}  // namespace glyf
