// FindMidiSystems for the tests: the MIDI module's code linked in.
#include "glyf/midi/found_midi_systems.h"
#include "glyf/midi/midi_systems.h"

namespace glyf {

std::unique_ptr<MidiSystems> FindMidiSystems() {
  return NewMidiSystems();
}

}  // namespace glyf
