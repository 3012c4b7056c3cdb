// libFuzzer target for --port (and GLYF_PORT, which takes its forms) against the ports discovery
// found, their names from outside.
//  - Any request: a chosen port is one of the system's, an ambiguous one
//    names at least two of them, and the lists print no control bytes.
//  - A request that is the one port's name exactly picks that port.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "glyf/midi/ports.h"

namespace {

using glyf::MidiApi;
using glyf::PortChoice;

bool Printable(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  glyf::MidiSystem system;
  if (in.ConsumeBool()) system.apis.push_back(MidiApi::kAlsa);
  if (in.ConsumeBool()) system.apis.push_back(MidiApi::kJack);
  std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 6);
  for (std::size_t i = 0; i < count && !system.apis.empty(); ++i) {
    glyf::MidiPort port;
    port.api = system.apis[in.ConsumeIntegralInRange<std::size_t>(0, system.apis.size() - 1)];
    port.index = static_cast<unsigned>(i);
    port.name = in.ConsumeRandomLengthString(24);
    port.hardware =
        port.api == MidiApi::kAlsa ? glyf::IsAlsaHardwarePort(port.name) : in.ConsumeBool();
    system.ports.push_back(port);
  }
  std::optional<std::string> request;
  if (in.ConsumeBool()) request = in.ConsumeRemainingBytesAsString();

  if (!Printable(glyf::ListPorts(system)) || !Printable(glyf::ListPortNames(system))) std::abort();
  PortChoice choice = glyf::ChoosePort(system, request);
  switch (choice.kind) {
    case PortChoice::Kind::kPort: {
      bool found = false;
      for (const glyf::MidiPort& p : system.ports) found = found || p == choice.port;
      if (!found) std::abort();
      break;
    }
    case PortChoice::Kind::kAmbiguous:
      if (choice.matches.size() < 2) std::abort();
      for (std::size_t m : choice.matches)
        if (m >= system.ports.size()) std::abort();
      if (!Printable(glyf::ListPorts(system, choice.matches))) std::abort();
      break;
    default:
      break;
  }
  if (request && !request->empty()) {
    std::size_t same = 0;
    const glyf::MidiPort* named = nullptr;
    for (const glyf::MidiPort& p : system.ports)
      if (p.name == *request) ++same, named = &p;
    bool number = request->find_first_not_of("0123456789") == std::string::npos;
    bool prefixed = request->starts_with("alsa:") || request->starts_with("jack:");
    if (same == 1 && !number && !prefixed &&
        (choice.kind != PortChoice::Kind::kPort || !(choice.port == *named)))
      std::abort();
  }
  return 0;
}
