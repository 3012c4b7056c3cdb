// The output to a port of the ALSA sequencer through RtMidi: a chosen port,
// or a virtual port of glyf's own for others to connect.
#pragma once

#include "glyf/midi/message_output.h"
#include "glyf/midi/ports.h"

namespace glyf {

// RtMidi's errors keep their kind as a MidiError; the text is RtMidi's own.
OpenedOutput OpenAlsaOutput(const PortChoice& choice);

}  // namespace glyf
