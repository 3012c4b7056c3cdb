// What every MIDI output is to the run: it takes whole messages, says when
// one could not be delivered, and why (an Error: an errno for files, a
// MidiError for MIDI systems, and words naming the file or port), and
// whether anything listens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/reach.h"
#include "glyf/midi/midi_error.h"
#include "glyf/system/result.h"

namespace glyf {

// The failure of an output whose port (by its full name) is no longer in its
// system's list, found on opening it or at a send.
inline Error PortGone(const std::string& port) {
  return {MidiError::kPortGone, "the MIDI port " + port + " has gone"};
}

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;
  // An error when the message did not get through.
  virtual Result<> Send(const std::vector<std::uint8_t>& message) = 0;
  // Whether a message sent now would reach anyone; a file keeps them all.
  virtual frontend::Reach reach() const { return frontend::Reach::kKept; }
  // Readable when reach() may have changed (a connection made or broken, the
  // server gone), for the key wait's poll; -1 when it never changes.
  virtual int change_fd() const { return -1; }
  // The cycles the MIDI system said it overran since the output opened
  // (JACK's xruns); change_fd() wakes at each.
  virtual frontend::Xruns xruns() const { return {}; }
  // Waits (bounded) until the last message has gone out, and lets go of the
  // MIDI system; the destructor does it otherwise. Further sends fail.
  virtual void Finish() {}
  // Empties change_fd() once the wait has seen it.
  virtual void TakeChange() {}
  // The full name of a port of our own that others connect to, when the
  // MIDI system says it ("Glyphcaster:Glyphcaster"); empty otherwise.
  virtual std::string own_port() const { return {}; }
};

// An output just opened, or why it could not be opened.
using OpenedOutput = Result<std::unique_ptr<MessageOutput>>;

}  // namespace glyf
