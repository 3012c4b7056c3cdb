/*
 * Lists MIDI ports as text and picks one from a user's request, working only on the MidiSystem
 * passed in. The numbers that ListPorts() prints are places in system.ports, and ChoosePort()
 * reads a numeric request as the same places, so both rely on the order of that vector.
 */
#include "glyf/midi/ports.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // of non-ASCII names can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char* ApiName(MidiApi api) {
  return api == MidiApi::kAlsa ? "alsa" : "jack";
}

// Reads the client number between the last space and the last colon: "Synth 20:0" gives 20 and is
// hardware, while "Synth 128:0" gives 128 and is not.
bool IsAlsaHardwarePort(const std::string& name) {
  // RtMidi ends an ALSA name with "client:port".
  std::size_t space = name.rfind(' ');
  std::size_t colon = name.rfind(':');
  // The colon must follow the space, or the length computed below would wrap around.
  if (space == std::string::npos || colon == std::string::npos || colon < space) return false;
  std::string client = name.substr(space + 1, colon - space - 1);
  // At most three digits, so std::stoi below cannot overflow.
  if (client.empty() || client.size() > 3) return false;
  for (char c : client)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  int number = std::stoi(client);
  return number >= 16 && number < 128;
}

std::string ListPorts(const MidiSystem& system) {
  if (system.apis.empty()) return "No MIDI system runs (neither the ALSA sequencer nor JACK).\n";
  if (system.ports.empty()) return "No MIDI output ports.\n";
  std::vector<std::size_t> all(system.ports.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return ListPorts(system, all);
}

std::string ListPorts(const MidiSystem& system, const std::vector<std::size_t>& which) {
  std::string text = "Port  System  Name\n";
  for (std::size_t i : which) {
    char line[32];
    // The buffer holds only the number and system, at most 30 characters even for a 20-digit
    // number; the name, of any length, is appended outside it.
    std::snprintf(line, sizeof line, "%4zu  %-6s  ", i, ApiName(system.ports[i].api));
    text += line + SafeText(system.ports[i].name) +
            (system.ports[i].hardware ? "  (hardware)" : "") + "\n";
  }
  return text;
}

std::string ListPortNames(const MidiSystem& system) {
  std::string text;
  for (const MidiPort& port : system.ports) text += SafeText(port.name) + "\n";
  return text;
}

PortChoice ChoosePort(const MidiSystem& system, const std::optional<std::string>& request) {
  PortChoice choice;
  if (!request) {
    if (system.apis.empty()) return choice;
    MidiApi api = system.apis.front();
    // The first system stands unless a later one is the first with ports: with ALSA empty and JACK
    // offering some, JACK is taken.
    for (MidiApi a : system.apis)
      if (std::any_of(system.ports.begin(), system.ports.end(),
                      [a](const MidiPort& p) { return p.api == a; })) {
        api = a;
        break;
      }
    std::vector<const MidiPort*> hardware;
    for (const MidiPort& p : system.ports)
      if (p.api == api && p.hardware) hardware.push_back(&p);
    // With two or more hardware ports none is preferred, and the choice becomes a virtual port,
    // just as with none.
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
  // Both prefixes are five characters long, so one cut serves either.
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
  // An empty text is contained in every name, so it has to stop here as not found.
  if (wanted.empty()) return choice;
  // Taken from the request as typed, since wanted is already in lower case.
  std::string exact = only ? request->substr(5) : *request;
  for (const MidiPort* p : candidates)
    if (p->name == exact) return pick(p);
  // The ports that match in a looser way, tried one way after the other: the
  // first way any port matches decides, and it must name just one.
  using Match = bool (*)(const std::string& name, const std::string& wanted);
  const Match ways[] = {
      [](const std::string& name, const std::string& w) { return Lower(name) == w; },
      [](const std::string& name, const std::string& w) {
        return Lower(name).find(w) != std::string::npos;
      },
  };
  for (Match matches : ways) {
    std::vector<const MidiPort*> found;
    for (const MidiPort* p : candidates)
      if (matches(p->name, wanted)) found.push_back(p);
    if (found.size() == 1) return pick(found.front());
    if (found.size() > 1) {
      choice.kind = PortChoice::Kind::kAmbiguous;
      // The candidates point into system.ports itself, so the pointer difference is the port's
      // place there, as ListPorts() takes it.
      for (const MidiPort* p : found)
        choice.matches.push_back(static_cast<std::size_t>(p - system.ports.data()));
      return choice;
    }
  }
  return choice;
}

}  // namespace glyf
