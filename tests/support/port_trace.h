// Records every port access a machine makes, in order, with the interrupt
// flag at the time; the product records none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/sim/machine.h"

namespace glyf::testing {

class PortTraceRecorder {
 public:
  void Attach(pc::sim::Machine& machine);
  // Stops recording, e.g. for runs of a million polls.
  void Stop() { recording_ = false; }

  const std::vector<pc::sim::PortAccess>& trace() const { return trace_; }
  void Clear() { trace_.clear(); }
  // Reads of the CRT status register (where the BIOS data area says it is)
  // made while interrupts were enabled, over the whole run.
  std::uint32_t crt_status_reads_with_interrupts() const { return crt_status_reads_unmasked_; }

 private:
  std::vector<pc::sim::PortAccess> trace_;
  bool recording_ = true;
  std::uint32_t crt_status_reads_unmasked_ = 0;
};

std::string ToString(const pc::sim::PortAccess& access);  // "out 331 FF", "in 330 FE"
// The port trace as "out 331 FF" lines, for readable failures.
std::vector<std::string> TraceLines(const std::vector<pc::sim::PortAccess>& trace);

}  // namespace glyf::testing
