// What the DOS file calls (3Ch-41h) and the process's handle table ask of
// the drive under them: over host folders (DosDrive) or held in memory
// (MemoryDrive). Handles are numbered as DOS numbers them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "pc/pc.h"

namespace pc::sim {

class DosFiles {
 public:
  virtual ~DosFiles() = default;

  virtual DosResult Open(const char* path, std::uint8_t mode) = 0;  // 3Dh
  virtual DosResult Create(const char* path) = 0;                   // 3Ch
  virtual DosResult Read(std::uint16_t handle, void* buffer, std::uint16_t count) = 0;
  // A count of 0 cuts the file at the handle's position, as DOS does.
  virtual DosResult Write(std::uint16_t handle, const void* buffer, std::uint16_t count) = 0;
  virtual DosResult Close(std::uint16_t handle) = 0;
  virtual DosResult Delete(const char* path) = 0;

  virtual bool IsOpen(std::uint16_t handle) const = 0;
  virtual void CloseAll() = 0;  // as DOS does when the process ends
};

// A call's value, or its error code (in AX, carry set).
inline DosResult DosOk(std::uint16_t value) {
  return {value, 0};
}
inline DosResult DosError(std::uint16_t code) {
  return {code, code};
}

// 0-4 are the standard devices; the job file table in the PSP has 20.
inline constexpr std::uint16_t kFirstFileHandle = 5;
inline constexpr std::uint16_t kHandleTableSize = 20;

// The lowest handle free in the process's table, as DOS hands them out.
template <typename File>
std::optional<std::uint16_t> FreeHandle(const std::map<std::uint16_t, File>& handles) {
  for (std::uint16_t h = kFirstFileHandle; h < kHandleTableSize; ++h)
    if (!handles.count(h)) return h;
  return std::nullopt;
}

}  // namespace pc::sim
