// Writes that never wait without bound. A descriptor that takes no byte for
// the stall limit has failed (a FIFO whose reader stopped, a terminal that
// stopped reading), and once an ending signal has come a write waits only a
// moment more, so that the signal ends glyf at once while a terminal that
// still reads gets its last bytes. The bound holds for descriptors in
// non-blocking mode; on a blocking one a write waits for room first, and a
// write larger than the room can still hold until a signal interrupts it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace glyf {

// How long a write goes on waiting once an ending signal has come.
inline constexpr std::chrono::milliseconds kWriteAfterStopLimit{300};

struct WriteResult {
  enum class End { kWritten, kStalled, kStopped, kFailed };
  End end = End::kWritten;
  std::error_code error;  // for kFailed
  std::size_t written = 0;
};

WriteResult WriteBounded(int fd, std::string_view bytes, std::chrono::milliseconds stall_limit);

}  // namespace glyf
