// The MIDI systems of this machine (the ALSA sequencer, JACK) as a run of
// glyf uses them: the output ports they offer, and the one output opened on
// the chosen port. Their code and its libraries (RtMidi, libjack, alsa-lib
// and what they pull in, some 1.6 ms of a start-up to load) live in a module
// of their own that glyf loads only where a MIDI system may run, so that a
// start-up without one does not pay for them.
#pragma once

#include <memory>
#include <optional>

#include "glyf/midi/message_output.h"
#include "glyf/midi/ports.h"
#include "glyf/system/result.h"

namespace glyf {

// The ALSA sequencer's device node: without it ALSA offers no MIDI, and
// neither alsa-lib nor RtMidi need be asked.
inline constexpr char kAlsaSequencerDevice[] = "/dev/snd/seq";

class MidiSystems {
 public:
  virtual ~MidiSystems() = default;
  // The systems that answered and their output ports.
  virtual const MidiSystem& found() const = 0;
  // Why messages cannot go to a MIDI system that is there: a JACK server
  // that did not answer, or glyf's MIDI module that would not load.
  virtual const std::optional<Error>& problem() const = 0;
  // The output on a kPort or kVirtual choice of found(); once a run.
  virtual OpenedOutput Open(const PortChoice& choice) = 0;
};

// The systems that run here, their libraries quiet on stderr and JACK kept
// from being started just to look. glyf loads its MIDI module for this;
// the tests link it in.
std::unique_ptr<MidiSystems> FindMidiSystems();

}  // namespace glyf
