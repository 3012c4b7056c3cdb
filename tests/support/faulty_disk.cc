/*
 * Answers the machine's disk hooks from faults set beforehand; an error set for a function is used
 * up by one call, while free space shrinks as Wrote reports bytes.
 */
#include "support/faulty_disk.h"

#include <signal.h>

#include <algorithm>

namespace glyf::testing {

std::uint16_t FaultyDisk::FailCall(std::uint8_t function) {
  if (kill_at_ == function) ::raise(SIGKILL);
  auto it = fail_next_.find(function);
  if (it == fail_next_.end()) return 0;
  std::uint16_t error = it->second;
  fail_next_.erase(it);
  return error;
}

std::uint16_t FaultyDisk::Fits(std::uint16_t count) {
  if (!free_bytes_) return count;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(count, *free_bytes_));
}

void FaultyDisk::Wrote(std::uint16_t bytes) {
  // The count is unsigned: taking off more than Fits granted would wrap it to a huge number.
  if (free_bytes_) *free_bytes_ -= bytes;
}

}  // namespace glyf::testing
