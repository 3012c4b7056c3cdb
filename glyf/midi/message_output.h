// What every MIDI output is to the run: it takes whole messages, says when
// one could not be delivered, and why, and whether anything listens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/reach.h"

namespace glyf {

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
  // Whether a message sent now would reach anyone; a file keeps them all.
  virtual frontend::Reach reach() const { return frontend::Reach::kKept; }
  // Readable when reach() may have changed (a connection made or broken, the
  // server gone), for the key wait's poll; -1 when it never changes.
  virtual int change_fd() const { return -1; }
  // Empties change_fd() once the wait has seen it.
  virtual void TakeChange() {}
  // The full name of a port of our own that others connect to, when the
  // MIDI system says it ("Glyphcaster:Glyphcaster"); empty otherwise.
  virtual std::string own_port() const { return {}; }

 protected:
  OutputFailure failure_;
};

// An output just opened, or why it could not be opened.
struct OpenedOutput {
  std::unique_ptr<MessageOutput> output;
  OutputFailure failure;  // when output is null
};

}  // namespace glyf
