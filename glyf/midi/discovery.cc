#include "glyf/midi/discovery.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <jack/jack.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "glyf/midi/jack/jack_output.h"
#include "glyf/midi/jack/server_presence.h"
#include "glyf/midi/midi_systems.h"
#include "glyf/midi/rtmidi/rtmidi_api.h"

namespace glyf {
namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

// PipeWire installs its libjack in a pipewire-0.3 folder of its own.
bool LibjackIsPipeWires() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&jack_client_open), &info) == 0 || !info.dli_fname)
    return false;
  return std::string_view(info.dli_fname).find("pipewire") != std::string_view::npos;
}

}  // namespace

void QuietMidiLibraries() {
  snd_lib_error_set_handler(&SilentAlsa);
  jack_set_error_function(&SilentJack);
  jack_set_info_function(&SilentJack);
  ::setenv("JACK_NO_START_SERVER", "1", 0);
}

// A system that cannot be opened is left out: to the user it does not run,
// and why (RtMidiError's kind and text) has no one to be shown to before
// --list or the choice of a port says what was found. A JACK server that
// does not answer is the exception: it is there, so the user hears of it.
FoundMidi DiscoverMidiSystems() {
  FoundMidi found;
  MidiSystem& system = found.system;
  if (::access(kAlsaSequencerDevice, F_OK) == 0) {
    try {
      auto out = NewAlsaRtMidiOut();
      system.apis.push_back(MidiApi::kAlsa);
      unsigned count = out->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        std::string name = out->getPortName(i);
        system.ports.push_back({MidiApi::kAlsa, i, name, IsAlsaHardwarePort(name)});
      }
    } catch (const RtMidiError&) {
    }
  }
  jack::ServerKind server = jack::FoundServer(jack::ServerName(), ::getuid());
  if (server == jack::ServerKind::kNone) return found;
  jack::ClientOptions options;
  options.client_name = kVirtualPortName;
  options.output_port = kVirtualPortName;
  // In the graph only once a run sends (OpenJackOutput): --list never is.
  options.active = false;
  jack::JackClient::Opened opened = jack::JackClient::Open(options);
  if (opened.error == jack::JackError::kTimedOut)
    found.jack_problem = Error{opened.error, JackServerFailure(opened.error)};
  // PipeWire's socket, and a libjack that cannot reach it: JACK2's, where
  // PipeWire's own is not installed (glyf loads it where it is).
  if (opened.error == jack::JackError::kNoServer && server == jack::ServerKind::kPipeWire &&
      !LibjackIsPipeWires())
    found.jack_problem = Error{opened.error, kPipeWireWithoutItsLibjack};
  if (opened.client) {
    system.apis.push_back(MidiApi::kJack);
    unsigned i = 0;
    for (const jack::PortInfo& port : opened.client->MidiInputPorts())
      system.ports.push_back({MidiApi::kJack, i++, port.name, port.physical});
    found.jack = std::move(opened.client);
  }
  return found;
}

}  // namespace glyf
