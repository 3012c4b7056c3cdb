#include "host/midi/discovery.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/midi/rtmidi/rtmidi_api.h"

namespace host {
namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

// Whether a JACK server answers, and its physical MIDI inputs (where a
// synthesizer's cable is).
bool JackRuns(std::vector<std::string>* physical_inputs) {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("glyf-discovery", JackNoStartServer, &status);
  if (!client) return false;
  if (physical_inputs) {
    const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                        JackPortIsInput | JackPortIsPhysical);
    for (const char** n = names; n && *n; ++n) physical_inputs->push_back(*n);
    if (names) jack_free(names);
  }
  jack_client_close(client);
  return true;
}

}  // namespace

void QuietMidiLibraries() {
  snd_lib_error_set_handler(&SilentAlsa);
  jack_set_error_function(&SilentJack);
  jack_set_info_function(&SilentJack);
  ::setenv("JACK_NO_START_SERVER", "1", 0);
}

// A system RtMidi cannot open is left out: to the user it does not run, and
// why (RtMidiError's kind and text) has no one to be shown to before --list
// or the choice of a port says what was found.
MidiSystem DiscoverMidiSystems() {
  MidiSystem system;
  if (::access("/dev/snd/seq", F_OK) == 0) {
    try {
      auto out = NewRtMidiOut(MidiApi::kAlsa);
      system.apis.push_back(MidiApi::kAlsa);
      unsigned count = out->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        std::string name = out->getPortName(i);
        system.ports.push_back({MidiApi::kAlsa, i, name, IsAlsaHardwarePort(name)});
      }
    } catch (const RtMidiError&) {
    }
  }
  std::vector<std::string> physical;
  if (JackRuns(&physical)) {
    try {
      auto out = NewRtMidiOut(MidiApi::kJack);
      system.apis.push_back(MidiApi::kJack);
      unsigned count = out->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        std::string name = out->getPortName(i);
        bool hardware = std::find(physical.begin(), physical.end(), name) != physical.end();
        system.ports.push_back({MidiApi::kJack, i, name, hardware});
      }
    } catch (const RtMidiError&) {
    }
  }
  return system;
}

}  // namespace host
