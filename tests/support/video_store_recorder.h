// Records the program's word stores into video memory (A0000-BFFFF) with the
// interrupt flag and how many port accesses came before, for ordering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/sim/machine.h"
#include "support/port_trace.h"

namespace glyf::testing {

struct VideoStore {
  std::uint32_t address;  // linear
  std::uint16_t value;
  bool interrupts_enabled;
  std::size_t port_accesses = 0;  // port accesses traced before this store
};

class VideoStoreRecorder {
 public:
  // Orders the stores against the accesses that ports records.
  void Attach(pc::sim::Machine& machine, const PortTraceRecorder& ports);

  const std::vector<VideoStore>& stores() const { return stores_; }
  void Clear() { stores_.clear(); }

 private:
  std::vector<VideoStore> stores_;
};

}  // namespace glyf::testing
