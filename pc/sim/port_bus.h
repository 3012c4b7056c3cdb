// The I/O port bus. Devices install read and write handlers for their port
// ranges; the bus knows none of them. A port nothing answers reads FFh, as
// the floating data lines of an empty ISA bus do. Every access costs bus
// time, so that a loop bounded by a count of polls lasts as long as on a PC.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace pc::sim {

struct PortAccess {
  enum Kind : std::uint8_t { kRead, kWrite };
  Kind kind;
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

using BusTime = std::chrono::nanoseconds;

struct Instruments;

class PortBus {
 public:
  // An 8-bit ISA I/O cycle takes about a microsecond, however fast the processor.
  static constexpr BusTime kAccessTime = std::chrono::microseconds(1);

  using ReadHandler = std::function<std::uint8_t(std::uint16_t port)>;
  using WriteHandler = std::function<void(std::uint16_t port, std::uint8_t value)>;
  using Installation = std::uint32_t;

  explicit PortBus(const Instruments& instruments) : instruments_(instruments) {}

  // Maps count ports from first to the handlers (either may be empty: the
  // device ignores writes, or its reads float); kAllPorts from 0 is the whole
  // 64 KiB space, FFFFh included. A later installation takes over the ports
  // it shares with earlier ones until it is removed.
  static constexpr std::uint32_t kAllPorts = 0x10000;
  Installation Install(std::uint16_t first, std::uint32_t count, ReadHandler read,
                       WriteHandler write);
  void Remove(Installation installation);

  std::uint8_t Read(std::uint16_t port);
  void Write(std::uint16_t port, std::uint8_t value);

  // What every access so far has cost.
  BusTime elapsed() const { return elapsed_; }

 private:
  struct Range {
    Installation installation;
    std::uint16_t first;
    std::uint32_t end;  // one past the last port
    ReadHandler read;
    WriteHandler write;
  };
  const Range* Find(std::uint16_t port) const;

  const Instruments& instruments_;
  std::vector<Range> ranges_;  // newest last
  Installation next_installation_ = 1;
  BusTime elapsed_{0};
};

}  // namespace pc::sim
