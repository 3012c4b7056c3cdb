// The entry of glyf's MIDI module (glyf-midi.so): the one symbol it exports.
#include "glyf/midi/found_midi_systems.h"

extern "C" __attribute__((visibility("default"))) glyf::MidiSystems* glyf_new_midi_systems() {
  return glyf::NewMidiSystems().release();
}
