// Where the card's MIDI OUT goes: a port of the ALSA sequencer or of JACK
// (through RtMidi), a .syx file, a hex trace. Each output takes whole
// messages and says when one could not be delivered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;
  // False when the message did not get through; failure() says why.
  virtual bool Send(const std::vector<std::uint8_t>& message) = 0;
  const std::string& failure() const { return failure_; }

 protected:
  std::string failure_;
};

// Appends raw F0...F7 bytes, the sysex librarians' format.
std::unique_ptr<MessageOutput> OpenSyxFile(const std::filesystem::path& path, std::string& error);
// Appends one line of upper-case hex bytes per message.
std::unique_ptr<MessageOutput> OpenHexTrace(const std::filesystem::path& path, std::string& error);

enum class MidiApi { kAlsa, kJack };
const char* ApiName(MidiApi api);  // "alsa", "jack"

struct MidiPort {
  MidiApi api = MidiApi::kAlsa;
  unsigned index = 0;  // RtMidi's number within its API
  std::string name;
  bool hardware = false;
  friend bool operator==(const MidiPort&, const MidiPort&) = default;
};

struct MidiSystem {
  std::vector<MidiApi> apis;  // the MIDI systems that answer, ALSA first
  std::vector<MidiPort> ports;
};

// Keeps alsa-lib and libjack from printing on stderr, and JACK from being
// started just to look.
void QuietMidiLibraries();
// The output ports of every MIDI system that runs.
MidiSystem ProbeMidi();
// One line per port, numbered as --port takes them.
std::string ListPorts(const MidiSystem& system);

// An ALSA port of a card: client numbers 16-127 belong to the kernel's card
// drivers (0 is the system, 14 Midi Through, 128 on user programs).
bool IsAlsaHardwarePort(const std::string& rtmidi_name);

struct PortChoice {
  enum class Kind { kPort, kVirtual, kNoSystem, kNotFound };
  Kind kind = Kind::kNoSystem;
  MidiPort port;                 // kPort
  MidiApi api = MidiApi::kAlsa;  // kVirtual
};

// --port NAME: a number from the list, else an exact name, else the first
// name that contains it, all without regard to case; "alsa:" or "jack:"
// before it keeps to that system. Without a request: the only hardware port
// of the first system that has any ports, else a virtual port on that
// system, else no system.
PortChoice ChoosePort(const MidiSystem& system, const std::optional<std::string>& request);

inline constexpr const char* kVirtualPortName = "Glyphcaster";

std::unique_ptr<MessageOutput> OpenMidiOutput(const PortChoice& choice, std::string& error);

}  // namespace host
