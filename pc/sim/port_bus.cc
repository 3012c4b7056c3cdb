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

const PortBus::Range* PortBus::Find(std::uint16_t port) const {
  auto newest = std::find_if(ranges_.rbegin(), ranges_.rend(),
                             [port](const Range& r) { return port >= r.first && port < r.end; });
  return newest == ranges_.rend() ? nullptr : &*newest;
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
