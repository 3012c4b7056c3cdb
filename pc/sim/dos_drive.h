// The DOS drives over host folders: DOS paths resolved inside a drive's
// folder (never out of it), the process's file handles, and the file calls
// 3Ch-41h with the error codes DOS gives. A file the program creates is
// written under a temporary name beside it and takes its own name when the
// program closes it, so that a run killed in between leaves the file that
// was there (or none), never an empty or half-written one; the program sees
// the file under its name all the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "pc/pc.h"
#include "pc/sim/dos_files.h"

namespace pc::sim {

struct Instruments;

class DosDrive : public DosFiles {
 public:
  explicit DosDrive(const Instruments& instruments) : instruments_(instruments) {}
  // Host files the program left open are closed; files it created and did
  // not close are dropped, as a machine switched off mid-write loses them.
  ~DosDrive() override;
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  // Temporaries left in the folder by a run that was killed are removed.
  void Map(char letter, const std::filesystem::path& folder);

  // Resolves a DOS path to a host path inside its drive's folder; an error
  // code when it leaves the folder or names no drive.
  DosResult Resolve(const char* dos_path, std::filesystem::path& host_path);

  DosResult Open(const char* path, std::uint8_t mode) override;
  DosResult Create(const char* path) override;
  DosResult Read(std::uint16_t handle, void* buffer, std::uint16_t count) override;
  DosResult Write(std::uint16_t handle, const void* buffer, std::uint16_t count) override;
  DosResult Close(std::uint16_t handle) override;
  DosResult Delete(const char* path) override;

  bool IsOpen(std::uint16_t handle) const override { return handles_.count(handle) != 0; }
  int open_handles() const { return static_cast<int>(handles_.size()); }
  void CloseAll() override;

 private:
  struct OpenFile {
    int fd;
    std::filesystem::path path;  // the file's own name
    // Made by Create: the temporary name that takes path when closed.
    std::filesystem::path temporary;
  };

  bool Fails(std::uint8_t function, DosResult& result);
  // Where the program's file at path is on the host now: a created one not
  // yet closed lives under its temporary name.
  std::filesystem::path HostFile(const std::filesystem::path& path) const;
  DosResult CloseFile(const OpenFile& file);

  const Instruments& instruments_;
  std::map<char, std::filesystem::path> drives_;
  std::map<std::uint16_t, OpenFile> handles_;
  // A created file's own name -> the temporary name it is written under.
  std::map<std::filesystem::path, std::filesystem::path> unclosed_;
  unsigned temporaries_made_ = 0;
};

}  // namespace pc::sim
