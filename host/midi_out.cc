/*
 * Finds the ALSA and JACK output ports, chooses one by request or by default, and opens it, or a
 * file, as an object that takes whole messages. The probe's result feeds both the listing and the
 * choice, and the choice is what the opener takes. Openers return null and fill in an error text;
 * an open output returns false from Send and leaves the reason in failure_. The library silencing
 * is process-wide and has to come before the probe to cover it.
 */
#include "host/midi_out.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// RtMidi hands JACK a ring buffer of 16,384 bytes holding the message and its
// length; JACK drops a longer message without a word.
constexpr std::size_t kJackMaxMessageBytes = 16384 - 1 - sizeof(int);

class FileOutput : public MessageOutput {
 public:
  FileOutput(int fd, std::filesystem::path path, bool hex)
      : fd_(fd), path_(std::move(path)), hex_(hex) {}
  ~FileOutput() override { ::close(fd_); }

  // In hex form the bytes F0 41 F7 become the line "F0 41 F7"; in raw form they are written
  // unchanged, with nothing between messages.
  bool Send(const std::vector<std::uint8_t>& message) override {
    std::string bytes;
    if (hex_) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      for (std::size_t i = 0; i < message.size(); ++i) {
        if (i) bytes += ' ';
        bytes += kDigits[message[i] >> 4];
        bytes += kDigits[message[i] & 15];
      }
      bytes += '\n';
    } else {
      bytes.assign(message.begin(), message.end());
    }
    std::size_t done = 0;
    // Continues after a partial write. If a later write fails, the bytes already written stay in
    // the file.
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A zero return sets no errno, so it is reported as a full disk; without this exit the loop
      // would spin.
      if (n <= 0) {
        failure_ = path_.string() + ": " + std::strerror(n < 0 ? errno : ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::filesystem::path path_;
  bool hex_;
};

std::unique_ptr<MessageOutput> OpenFile(const std::filesystem::path& path, bool hex,
                                        std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FileOutput>(fd, path, hex);
}

RtMidi::Api ToRtMidi(MidiApi api) {
  return api == MidiApi::kAlsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// The cast matters: tolower is undefined for negative values, which a plain char holds for bytes
// above 127 where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

// Opens a short-lived client to see whether a server answers, without starting one. The name array
// ends in a null pointer, is itself null when nothing matches, and must be released with
// jack_free.
bool JackRuns(std::vector<std::string>* physical_inputs) {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("glyf-probe", JackNoStartServer, &status);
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

// An open port, real or virtual. RtMidi keeps a raw pointer to this object for error reports, so
// the object must stay at one address while out_ lives.
class RtMidiOutput : public MessageOutput {
 public:
  RtMidiOutput(MidiApi api, std::unique_ptr<RtMidiOut> out, std::string destination)
      : api_(api), out_(std::move(out)), destination_(std::move(destination)) {
    // Once a callback is set, RtMidi reports errors through it instead of throwing, which lets
    // Send turn them into a false return.
    out_->setErrorCallback(&RtMidiOutput::OnError, this);
  }
  // Closing the port lets JACK deliver what is still in its buffer.
  ~RtMidiOutput() override {
    out_->closePort();
    out_.reset();
  }

  bool Send(const std::vector<std::uint8_t>& message) override {
    // With a four-byte int the limit is 16384 - 1 - 4 = 16379 bytes; a longer message is refused
    // here because JACK would give no sign of losing it.
    if (api_ == MidiApi::kJack && message.size() > kJackMaxMessageBytes) {
      failure_ = "a message of " + std::to_string(message.size()) + " bytes is too long for JACK";
      return false;
    }
    // The port list is read again before each message to notice a destination that disappeared
    // after opening. A virtual port has no fixed destination and skips this.
    if (!destination_.empty() && !DestinationPresent()) {
      failure_ = "the MIDI port " + destination_ + " has gone";
      return false;
    }
    // Cleared first so that an earlier report cannot fail this message; OnError fills it again if
    // sendMessage reports something.
    error_.clear();
    out_->sendMessage(message.data(), message.size());
    if (!error_.empty()) {
      failure_ = error_;
      return false;
    }
    return true;
  }

 private:
  // The error type is ignored, so a warning fails the message too. Empty text is replaced because
  // Send reads an empty error_ as success.
  static void OnError(RtMidiError::Type, const std::string& text, void* self) {
    static_cast<RtMidiOutput*>(self)->error_ = text.empty() ? "MIDI output error" : text;
  }

  bool DestinationPresent() {
    unsigned count = out_->getPortCount();
    for (unsigned i = 0; i < count; ++i)
      if (out_->getPortName(i) == destination_) return true;
    return false;
  }

  MidiApi api_;
  std::unique_ptr<RtMidiOut> out_;
  std::string destination_;  // empty for a virtual port
  std::string error_;
};

std::unique_ptr<RtMidiOut> NewRtMidiOut(MidiApi api) {
  return std::make_unique<RtMidiOut>(ToRtMidi(api), kVirtualPortName);
}

}  // namespace

std::unique_ptr<MessageOutput> OpenSyxFile(const std::filesystem::path& path, std::string& error) {
  return OpenFile(path, false, error);
}

std::unique_ptr<MessageOutput> OpenHexTrace(const std::filesystem::path& path, std::string& error) {
  return OpenFile(path, true, error);
}

const char* ApiName(MidiApi api) {
  return api == MidiApi::kAlsa ? "alsa" : "jack";
}

// setenv's last argument of 0 leaves a value already in the environment alone.
void QuietMidiLibraries() {
  snd_lib_error_set_handler(&SilentAlsa);
  jack_set_error_function(&SilentJack);
  jack_set_info_function(&SilentJack);
  ::setenv("JACK_NO_START_SERVER", "1", 0);
}

// Judges by the ALSA client number: "Synth MIDI 1 20:0" yields client 20 and counts as hardware,
// while "Through 14:0" and "Player 128:0" fall outside 16 to 127 and do not. A name without this
// ending counts as not hardware.
bool IsAlsaHardwarePort(const std::string& name) {
  // RtMidi ends an ALSA name with "client:port".
  std::size_t space = name.rfind(' ');
  std::size_t colon = name.rfind(':');
  if (space == std::string::npos || colon == std::string::npos || colon < space) return false;
  std::string client = name.substr(space + 1, colon - space - 1);
  // At most three characters, all digits, means stoi below can neither throw nor overflow.
  if (client.empty() || client.size() > 3) return false;
  for (char c : client)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  int number = std::stoi(client);
  return number >= 16 && number < 128;
}

// ALSA is probed before JACK, and that order carries into the port numbers and the default choice.
// A system is recorded as soon as its handle opens, so it stays listed even if it has no ports or
// reading them fails midway.
MidiSystem ProbeMidi() {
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
        // RtMidi does not say which ports are physical, so its names are matched against those
        // JACK gave.
        bool hardware = std::find(physical.begin(), physical.end(), name) != physical.end();
        system.ports.push_back({MidiApi::kJack, i, name, hardware});
      }
    } catch (const RtMidiError&) {
    }
  }
  return system;
}

std::string ListPorts(const MidiSystem& system) {
  if (system.apis.empty()) return "No MIDI system runs (neither the ALSA sequencer nor JACK).\n";
  if (system.ports.empty()) return "No MIDI output ports.\n";
  std::string text = "Port  System  Name\n";
  // The number shown is the position in the combined list, not the port's index within its own
  // system: after two ALSA ports, the first JACK port is 2. ChoosePort reads numbers the same way.
  for (std::size_t i = 0; i < system.ports.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%4zu  %-6s  ", i, ApiName(system.ports[i].api));
    text += line + system.ports[i].name + (system.ports[i].hardware ? "  (hardware)" : "") + "\n";
  }
  return text;
}

// Without a request, picks a default port or a virtual one, or returns the choice untouched when
// no system runs. With a request, tries a list number, then a whole name, then part of a name,
// ignoring case, and otherwise answers kNotFound.
PortChoice ChoosePort(const MidiSystem& system, const std::optional<std::string>& request) {
  PortChoice choice;
  if (!request) {
    if (system.apis.empty()) return choice;
    MidiApi api = system.apis.front();
    // The first system that has ports wins: if ALSA has none and JACK has two, JACK is used. If
    // none has ports, the first system stays.
    for (MidiApi a : system.apis)
      if (std::any_of(system.ports.begin(), system.ports.end(),
                      [a](const MidiPort& p) { return p.api == a; })) {
        api = a;
        break;
      }
    std::vector<const MidiPort*> hardware;
    for (const MidiPort& p : system.ports)
      if (p.api == api && p.hardware) hardware.push_back(&p);
    // Only a single hardware port is an unambiguous default; with none or several, a virtual port
    // is offered instead.
    if (hardware.size() == 1) {
      choice.kind = PortChoice::Kind::kPort;
      choice.port = *hardware.front();
    } else {
      choice.kind = PortChoice::Kind::kVirtual;
      choice.api = api;
    }
    return choice;
  }
  choice.kind = PortChoice::Kind::kNotFound;
  std::string wanted = Lower(*request);
  std::optional<MidiApi> only;
  if (wanted.rfind("alsa:", 0) == 0) only = MidiApi::kAlsa;
  if (wanted.rfind("jack:", 0) == 0) only = MidiApi::kJack;
  // Both prefixes are five characters long, so "jack:synth" leaves "synth" to search among JACK
  // ports only.
  if (only) wanted = wanted.substr(5);
  std::vector<const MidiPort*> candidates;
  for (const MidiPort& p : system.ports)
    if (!only || p.api == *only) candidates.push_back(&p);
  auto pick = [&](const MidiPort* p) {
    choice.kind = PortChoice::Kind::kPort;
    choice.port = *p;
    return choice;
  };
  if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      })) {
    // The number that --list shows.
    std::size_t n = wanted.size() > 6 ? system.ports.size() : std::stoul(wanted);
    if (n < system.ports.size() && (!only || system.ports[n].api == *only))
      return pick(&system.ports[n]);
  }
  // Whole names go first, so "synth" finds "Synth" even when "Synth 2" is listed earlier.
  for (const MidiPort* p : candidates)
    if (Lower(p->name) == wanted) return pick(p);
  // The first port containing the text wins. Empty text is excluded because it would match every
  // name, as with a bare "alsa:".
  for (const MidiPort* p : candidates)
    if (!wanted.empty() && Lower(p->name).find(wanted) != std::string::npos) return pick(p);
  return choice;
}

std::unique_ptr<MessageOutput> OpenMidiOutput(const PortChoice& choice, std::string& error) {
  try {
    if (choice.kind == PortChoice::Kind::kPort) {
      auto out = NewRtMidiOut(choice.port.api);
      // The list may have changed since it was read: find the port again by name.
      unsigned count = out->getPortCount();
      // Of several ports with the same name, the first is opened.
      for (unsigned i = 0; i < count; ++i) {
        if (out->getPortName(i) != choice.port.name) continue;
        out->openPort(i, kVirtualPortName);
        return std::make_unique<RtMidiOutput>(choice.port.api, std::move(out), choice.port.name);
      }
      error = "the MIDI port " + choice.port.name + " has gone";
      return nullptr;
    }
    if (choice.kind == PortChoice::Kind::kVirtual) {
      auto out = NewRtMidiOut(choice.api);
      out->openVirtualPort(kVirtualPortName);
      // The empty destination turns off the presence check in Send.
      return std::make_unique<RtMidiOutput>(choice.api, std::move(out), "");
    }
  } catch (const RtMidiError& e) {
    // RtMidiOutput installs the error callback only after the port is open, so failures in listing
    // or opening arrive here as exceptions.
    error = e.getMessage();
    return nullptr;
  }
  // Reached for a choice that is neither a port nor a virtual port, such as kNotFound.
  error = "no MIDI port chosen";
  return nullptr;
}

}  // namespace host
