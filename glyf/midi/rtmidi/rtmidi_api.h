// RtMidi's handle on the ALSA sequencer, as discovery and the ALSA output
// both open it: under glyf's client name, on ALSA by name (never RtMidi's own
// pick, which throws without /dev/snd/seq instead of trying another API).
//
// RtMidi serves ALSA only. Its JACK backend hands messages to JACK through a
// 16 KB ring and spins on sched_yield while the ring is full, for ever when
// the server has died or stopped; JACK goes through our own client
// (glyf/midi/jack/). Its ALSA backend has no ring of its own and no spin:
// a send hands the events to the sequencer (snd_seq_event_output and a
// drain) on a handle opened non-blocking, so a sequencer that cannot take
// them is RtMidi's warning, which fails the send, never a wait.
#pragma once

#include <RtMidi.h>

#include <memory>

#include "glyf/midi/ports.h"

namespace glyf {

inline std::unique_ptr<RtMidiOut> NewAlsaRtMidiOut() {
  return std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kVirtualPortName);
}

}  // namespace glyf
