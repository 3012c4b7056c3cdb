// What every MIDI output is to the run: it takes whole messages and says when
// one could not be delivered, and why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace host {

// Why an output failed: the kind (an errno for files, a MidiError for MIDI
// systems) and the words the user is shown, naming the file or port.
struct OutputFailure {
  std::error_code code;
  std::string text;
};

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;
  // False when the message did not get through; failure() says why.
  virtual bool Send(const std::vector<std::uint8_t>& message) = 0;
  const OutputFailure& failure() const { return failure_; }

 protected:
  OutputFailure failure_;
};

// An output just opened, or why it could not be opened.
struct OpenedOutput {
  std::unique_ptr<MessageOutput> output;
  OutputFailure failure;  // when output is null
};

}  // namespace host
