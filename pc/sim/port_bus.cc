#include "pc/sim/port_bus.h"

#include <algorithm>

#include "pc/sim/instruments.h"

namespace pc::sim {

PortBus::Installation PortBus::Install(std::uint16_t first, std::uint32_t count, ReadHandler read,
                                       WriteHandler write) {
  Installation installation = next_installation_++;
  ranges_.push_back(
      {installation, first, std::uint32_t{first} + count, std::move(read), std::move(write)});
  return installation;
}

void PortBus::Remove(Installation installation) {
  std::erase_if(ranges_, [&](const Range& r) { return r.installation == installation; });
}

// The newest installation wins. A plain pointer loop: the page's wasm makes
// a call of every step of a reverse iterator, and the program reaches the
// bus a few times for every MIDI byte it sends.
const PortBus::Range* PortBus::Find(std::uint16_t port) const {
  const Range* oldest = ranges_.data();
  for (const Range* r = oldest + ranges_.size(); r != oldest;) {
    --r;
    if (port >= r->first && port < r->end) return r;
  }
  return nullptr;
}

std::uint8_t PortBus::Read(std::uint16_t port) {
  elapsed_ += kAccessTime;
  const Range* range = Find(port);
  std::uint8_t value = range && range->read ? range->read(port) : 0xFF;
  if (instruments_.on_port_access) instruments_.on_port_access({PortAccess::kRead, port, value});
  return value;
}

void PortBus::Write(std::uint16_t port, std::uint8_t value) {
  elapsed_ += kAccessTime;
  if (instruments_.on_port_access) instruments_.on_port_access({PortAccess::kWrite, port, value});
  const Range* range = Find(port);
  if (range && range->write) range->write(port, value);
}

}  // namespace pc::sim
