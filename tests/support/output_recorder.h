// Keeps what a machine put out: the bytes of the card's MIDI OUT and the
// characters written to standard output (console or redirected).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/sim/machine.h"
#include "support/stand_in_host.h"

namespace glyf::testing {

class OutputRecorder {
 public:
  // Becomes the card's MIDI sink until a test sets another.
  void Attach(pc::sim::Machine& machine, StandInHost& host);

  const std::vector<std::uint8_t>& midi() const { return midi_; }
  const std::string& stdout_text() const { return stdout_text_; }

 private:
  std::vector<std::uint8_t> midi_;
  std::string stdout_text_;
};

}  // namespace glyf::testing
