// The MIDI systems as the MIDI module finds them: discovery's ports and the
// run's one JACK client, which the output on a JACK port then takes.
#pragma once

#include <memory>

#include "glyf/midi/midi_systems.h"

namespace glyf {

std::unique_ptr<MidiSystems> NewMidiSystems();

}  // namespace glyf
