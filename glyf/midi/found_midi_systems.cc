/*
 * Runs discovery once, answers queries from the stored result, and turns a port choice into an
 * open JACK or ALSA output.
 */
#include "glyf/midi/found_midi_systems.h"

#include <utility>

#include "glyf/midi/discovery.h"
#include "glyf/midi/jack/jack_output.h"
#include "glyf/midi/rtmidi/rtmidi_output.h"

namespace glyf {
namespace {

class FoundMidiSystems : public MidiSystems {
 public:
  explicit FoundMidiSystems(FoundMidi found) : found_(std::move(found)) {}

  const MidiSystem& found() const override { return found_.system; }
  const std::optional<Error>& problem() const override { return found_.jack_problem; }
  OpenedOutput Open(const PortChoice& choice) override {
    // A listed port brings its own system; choice.api counts only for the other kinds.
    MidiApi api = choice.kind == PortChoice::Kind::kPort ? choice.port.api : choice.api;
    // Ownership of the client is offered here, so found_.jack must not be relied on afterwards.
    if (api == MidiApi::kJack) return OpenJackOutput(std::move(found_.jack), choice);
    found_.jack.reset();  // JACK is not used: its client goes at once
    return OpenAlsaOutput(choice);
  }

 private:
  FoundMidi found_;
};

}  // namespace

std::unique_ptr<MidiSystems> NewMidiSystems() {
  // Must precede discovery, whose probing could otherwise print on stderr or start JACK.
  QuietMidiLibraries();
  return std::make_unique<FoundMidiSystems>(DiscoverMidiSystems());
}

}  // namespace glyf
