// The MIDI output ports glyf can send to, as discovery finds them: how they
// are listed for --list and how --port (or no --port) picks one. Pure: no MIDI
// library is asked here.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyf {

enum class MidiApi { kAlsa, kJack };
const char* ApiName(MidiApi api);  // "alsa", "jack"

struct MidiPort {
  MidiApi api = MidiApi::kAlsa;
  unsigned index = 0;  // its number in its system's own list
  std::string name;
  bool hardware = false;
  friend bool operator==(const MidiPort&, const MidiPort&) = default;
};

struct MidiSystem {
  std::vector<MidiApi> apis;  // the MIDI systems that answer, ALSA first
  std::vector<MidiPort> ports;
};

// The name of glyf's client and of the virtual port it opens when no port is
// chosen.
inline constexpr const char* kVirtualPortName = "Glyphcaster";

// One line per port, numbered as --port takes them; names are shown safe for
// the terminal.
std::string ListPorts(const MidiSystem& system);
// The heading and the lines of the ports at these places of system.ports.
std::string ListPorts(const MidiSystem& system, const std::vector<std::size_t>& which);
// Only the ports' names, one a line, as --port takes them; nothing when there
// is no port. A number of ListPorts changes as ports come and go, a name
// does not.
std::string ListPortNames(const MidiSystem& system);

// An ALSA port of a card: client numbers 16-127 belong to the kernel's card
// drivers (0 is the system, 14 Midi Through, 128 on user programs).
bool IsAlsaHardwarePort(const std::string& rtmidi_name);

struct PortChoice {
  enum class Kind { kPort, kVirtual, kNoSystem, kNotFound, kAmbiguous };
  Kind kind = Kind::kNoSystem;
  MidiPort port;                     // kPort
  MidiApi api = MidiApi::kAlsa;      // kVirtual
  std::vector<std::size_t> matches;  // kAmbiguous: places in system.ports
};

// --port NAME: a number from the list, else the name exactly, else the one
// name equal to it in another case, else the one name that contains it in
// any case; more than one such name is ambiguous, never a guess. "alsa:" or
// "jack:" before it keeps to that system. Without a request: the only
// hardware port of the first system that has any ports, else a virtual port
// on that system, else no system.
PortChoice ChoosePort(const MidiSystem& system, const std::optional<std::string>& request);

}  // namespace glyf
