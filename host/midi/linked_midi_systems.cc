// FindMidiSystems for the tests: the MIDI module's code linked in.
#include "host/midi/found_midi_systems.h"
#include "host/midi/midi_systems.h"

namespace host {

std::unique_ptr<MidiSystems> FindMidiSystems() {
  return NewMidiSystems();
}

}  // namespace host
