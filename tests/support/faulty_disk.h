// A disk that fails on demand: the next call of a DOS file function fails
// with a given error, or writes fall short (disk full) from some byte on; or
// the process is killed (SIGKILL, nothing unwinds) as a call begins.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "pc/sim/machine.h"

namespace glyf::testing {

class FaultyDisk final : public pc::sim::DiskFaults {
 public:
  void Attach(pc::sim::Machine& machine) { machine.instruments().disk = this; }

  // The next file call of this DOS function fails with this error instead.
  void FailNext(std::uint8_t function, std::uint16_t error) { fail_next_[function] = error; }
  // The process is killed as the next call of this DOS function begins.
  void KillAt(std::uint8_t function) { kill_at_ = function; }
  // Makes the next writes fall short from this many bytes on; none: no limit.
  void SetFreeBytes(std::optional<std::uint64_t> bytes) { free_bytes_ = bytes; }

  std::uint16_t FailCall(std::uint8_t function) override;
  std::uint16_t Fits(std::uint16_t count) override;
  void Wrote(std::uint16_t bytes) override;

 private:
  std::map<std::uint8_t, std::uint16_t> fail_next_;
  std::optional<std::uint64_t> free_bytes_;
  std::optional<std::uint8_t> kill_at_;
};

}  // namespace glyf::testing
