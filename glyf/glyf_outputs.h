// Where a run of glyf sends the card's messages, from its options and the MIDI
// systems found: the chosen port (or a virtual one, or GLYF.SYX in the drive
// when no MIDI system runs), then --syx and --trace; the line that tells the
// user where messages go, and that destination as the run's summary names it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "glyf/midi/message_output.h"
#include "glyf/midi/midi_systems.h"
#include "glyf/options.h"
#include "glyf/system/result.h"

namespace glyf {

struct GlyfOutputs {
  // In the order they are sent to; the first is where the messages go, the
  // rest keep copies.
  std::vector<std::unique_ptr<MessageOutput>> outputs;
  frontend::Destination destination;
  std::string notice;  // shown before the screen, after "glyf: "
};

// Opens the chosen port's output on `systems`, once a run; an error says
// why glyf cannot start.
Result<GlyfOutputs> OpenGlyfOutputs(const Options& options, MidiSystems& systems);

// For --hex, no MIDI system: the lines of hex on `out` (standard output),
// then --syx and --trace as beside a port.
Result<GlyfOutputs> OpenHexOutputs(const Options& options, int out);

}  // namespace glyf
