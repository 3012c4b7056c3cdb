// FindMidiSystems for glyf: the MIDI module loaded where a MIDI system may
// run (the ALSA sequencer's device, a JACK server's files), and nothing
// loaded where none can. The module lies beside glyf in the build and in
// lib/glyphcaster/ of the installation (GLYF_MIDI_MODULE_FROM_BIN).
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glyf/midi/jack/pipewire_libjack.h"
#include "glyf/midi/jack/server_presence.h"
#include "glyf/midi/midi_systems.h"

namespace glyf {
namespace {

constexpr const char* kModuleName = "glyf-midi.so";

class NoMidiSystems : public MidiSystems {
 public:
  explicit NoMidiSystems(std::optional<Error> problem = {}) : problem_(std::move(problem)) {}
  const MidiSystem& found() const override { return none_; }
  const std::optional<Error>& problem() const override { return problem_; }
  OpenedOutput Open(const PortChoice&) override {
    return Error{std::make_error_code(std::errc::no_such_device), "no MIDI system runs"};
  }

 private:
  MidiSystem none_;
  std::optional<Error> problem_;
};

std::vector<std::filesystem::path> ModulePlaces() {
  std::error_code e;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e) return {};
  std::filesystem::path bin = self.parent_path();
  return {bin / kModuleName, bin / GLYF_MIDI_MODULE_FROM_BIN / kModuleName};
}

}  // namespace

std::unique_ptr<MidiSystems> FindMidiSystems() {
  bool alsa = ::access(kAlsaSequencerDevice, F_OK) == 0;
  jack::ServerKind server = jack::FoundServer(jack::ServerName(), ::getuid());
  if (!alsa && server == jack::ServerKind::kNone) return std::make_unique<NoMidiSystems>();
  // Before the module, whose libjack it then is. Where it is not installed
  // the module says what to do when its JACK client finds no server.
  if (server == jack::ServerKind::kPipeWire) jack::LoadPipeWireLibjack();
  std::vector<std::filesystem::path> places = ModulePlaces();
  Error why{std::make_error_code(std::errc::no_such_file_or_directory),
            std::string("glyf's MIDI module ") + kModuleName + " is missing"};
  if (places.size() == 2)
    why.text += " (neither " + places[0].string() + " nor " +
                places[1].lexically_normal().string() + " is there)";
  for (const std::filesystem::path& place : places) {
    std::error_code e;
    if (!std::filesystem::exists(place, e)) continue;
    // Kept for the whole run: the outputs it makes live until the end.
    // Lazily bound: resolving every symbol of its libraries at once costs
    // the start-up more than the calls a run makes.
    void* module = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
      why = {std::make_error_code(std::errc::executable_format_error),
             "glyf's MIDI module did not load: " + std::string(::dlerror())};
      break;
    }
    using Factory = MidiSystems* (*)();
    auto factory = reinterpret_cast<Factory>(::dlsym(module, "glyf_new_midi_systems"));
    if (!factory) {
      why = {std::make_error_code(std::errc::executable_format_error),
             "glyf's MIDI module " + place.string() + " is not one glyf can use"};
      break;
    }
    return std::unique_ptr<MidiSystems>(factory());
  }
  return std::make_unique<NoMidiSystems>(why);
}

}  // namespace glyf
