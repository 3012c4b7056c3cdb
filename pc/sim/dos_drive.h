// The DOS drives over host folders: DOS paths resolved inside a drive's
// folder (never out of it), the process's file handles, and the file calls
// 3Ch-41h with the error codes DOS gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "pc/pc.h"

namespace pc::sim {

struct Instruments;

class DosDrive {
 public:
  explicit DosDrive(const Instruments& instruments) : instruments_(instruments) {}
  ~DosDrive();  // host files the program left open are closed
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  void Map(char letter, const std::filesystem::path& folder);

  // Resolves a DOS path to a host path inside its drive's folder; an error
  // code when it leaves the folder or names no drive.
  DosResult Resolve(const char* dos_path, std::filesystem::path& host_path);

  DosResult Open(const char* path, std::uint8_t mode);  // 3Dh
  DosResult Create(const char* path);                   // 3Ch
  DosResult Read(std::uint16_t handle, void* buffer, std::uint16_t count);
  DosResult Write(std::uint16_t handle, const void* buffer, std::uint16_t count);
  DosResult Close(std::uint16_t handle);
  DosResult Delete(const char* path);

  bool IsOpen(std::uint16_t handle) const { return handles_.count(handle) != 0; }
  int open_handles() const { return static_cast<int>(handles_.size()); }
  void CloseAll();  // as DOS does when the process ends

 private:
  bool Fails(std::uint8_t function, DosResult& result);

  const Instruments& instruments_;
  std::map<char, std::filesystem::path> drives_;
  std::map<std::uint16_t, int> handles_;  // DOS handle -> host descriptor
};

}  // namespace pc::sim
