// Where a run of glyf sends the card's messages, from its options and the MIDI
// systems found: the chosen port (or a virtual one, or GLYF.SYX in the drive
// when no MIDI system runs), then --syx and --trace; and the line that tells
// the user where messages go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/midi/message_output.h"
#include "host/midi/ports.h"
#include "host/options.h"

namespace host {

struct GlyfOutputs {
  std::vector<std::unique_ptr<MessageOutput>> outputs;  // in the order they are sent to
  std::string notice;                                   // shown before the screen, after "glyf: "
  std::string error;                                    // when not empty, glyf cannot start: why
};

GlyfOutputs OpenGlyfOutputs(const Options& options, const MidiSystem& midi);

}  // namespace host
