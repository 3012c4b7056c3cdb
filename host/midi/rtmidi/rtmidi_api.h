// RtMidi's handle on one MIDI system, as discovery and the RtMidi output both
// open it: under glyf's client name, on the API asked for (never RtMidi's own
// pick, which throws without /dev/snd/seq instead of trying JACK).
#pragma once

#include <RtMidi.h>

#include <memory>

#include "host/midi/ports.h"

namespace host {

inline std::unique_ptr<RtMidiOut> NewRtMidiOut(MidiApi api) {
  return std::make_unique<RtMidiOut>(api == MidiApi::kAlsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK,
                                     kVirtualPortName);
}

}  // namespace host
