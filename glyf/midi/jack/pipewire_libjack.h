// Loading PipeWire's libjack before glyf's MIDI module, where only PipeWire
// runs: what `pw-jack glyf` does, without the wrapper. The module and RtMidi
// inside it both ask for libjack.so.0 by its soname; the dynamic loader
// takes a library of that soname already loaded for both, so one libjack,
// PipeWire's, serves the whole run, and JACK2's (the system's libjack.so.0
// on Debian, which cannot reach PipeWire) is never loaded.
#pragma once

#include <string>

namespace glyf::jack {

// PipeWire's libjack in the first place it is installed in, loaded for the
// whole run and for every library loaded after it. Empty when it is
// installed nowhere glyf looks; its path otherwise.
std::string LoadPipeWireLibjack();

}  // namespace glyf::jack
