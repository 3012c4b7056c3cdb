// Reads a file from a handle's position to its end, which leaves the handle
// there: how the DOS test programs append to a file and measure one with the
// DOS calls of pc/pc.h.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace glyf::dos_test {

// The bytes there were; false when a read fails.
inline bool ReadToEnd(std::uint16_t handle, std::uint32_t& bytes) {
  char chunk[64];
  bytes = 0;
  for (;;) {
    pc::DosResult r = pc::DosRead(handle, chunk, sizeof chunk);
    if (r.error) return false;
    if (r.value == 0) return true;
    bytes += r.value;
  }
}

}  // namespace glyf::dos_test
