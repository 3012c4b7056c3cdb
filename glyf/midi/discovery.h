// Finding the MIDI systems that run on this machine and their output ports:
// the ALSA sequencer through RtMidi, and JACK through the run's one JACK
// client, which lists the ports and is then kept for the output, so that a
// run opens JACK once.
#pragma once

#include <memory>
#include <optional>

#include "glyf/midi/jack/jack_client.h"
#include "glyf/midi/ports.h"
#include "glyf/system/result.h"

namespace glyf {

// Keeps alsa-lib and libjack from printing on stderr, and JACK from being
// started just to look.
void QuietMidiLibraries();

struct FoundMidi {
  MidiSystem system;
  std::unique_ptr<jack::JackClient> jack;  // open and active when JACK answered
  std::optional<Error> jack_problem;       // a server there that did not answer
};

// What glyf says where PipeWire runs and its libjack is installed nowhere
// glyf looks: pw-jack knows where its own is.
inline constexpr const char* kPipeWireWithoutItsLibjack =
    "PipeWire runs, but glyf found no PipeWire libjack to reach it: run pw-jack glyf "
    "(package pipewire-jack)";

// The output ports of every MIDI system that runs.
FoundMidi DiscoverMidiSystems();

}  // namespace glyf
