// Finding the MIDI systems that run on this machine and their output ports:
// the ALSA sequencer and JACK, through RtMidi, and JACK's own word on which
// ports are hardware.
#pragma once

#include "host/midi/ports.h"

namespace host {

// Keeps alsa-lib and libjack from printing on stderr, and JACK from being
// started just to look.
void QuietMidiLibraries();

// The output ports of every MIDI system that runs.
MidiSystem DiscoverMidiSystems();

}  // namespace host
