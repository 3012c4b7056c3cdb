// A DOS drive held in memory, for a host with no folder to give the
// program: files in its root only, no attributes, and the DOS file calls
// with the error codes DOS gives. As on the drive over host folders, a file
// the program creates takes its name when the program closes it, so that a
// run stopped in between leaves the file that was there. The host puts
// files on it before a run and hears of each one the program changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/sim/dos_files.h"

namespace pc::sim {

class MemoryDrive : public DosFiles {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // ---- the host's side; names as DOS reads them (capitals) ----
  void Put(const std::string& name, Bytes bytes);
  void Remove(const std::string& name);
  // The file under that name as the program last left it; null: none.
  const Bytes* Find(const std::string& name) const;
  // Called with a file's name when the program has closed it after writing
  // it, or has deleted it.
  std::function<void(const std::string& name)> on_change;
  // What a run left open goes, as it does from a machine switched off:
  // its handles, and the files it created and did not close.
  void DropOpenFiles();

  // ---- the DOS file calls ----
  DosResult Open(const char* path, std::uint8_t mode) override;
  DosResult Create(const char* path) override;
  DosResult Read(std::uint16_t handle, void* buffer, std::uint16_t count) override;
  DosResult Write(std::uint16_t handle, const void* buffer, std::uint16_t count) override;
  DosResult Close(std::uint16_t handle) override;
  DosResult Delete(const char* path) override;
  bool IsOpen(std::uint16_t handle) const override { return handles_.count(handle) != 0; }
  void CloseAll() override;

 private:
  struct OpenFile {
    std::string name;
    std::shared_ptr<Bytes> bytes;
    std::size_t position = 0;
    std::uint8_t mode = 0;
    bool creates = false;  // made by Create: takes the name when closed
  };

  DosResult Resolve(const char* dos_path, std::string& name) const;
  // The file the program sees under name: one created and not yet closed
  // stands in for the one it replaces.
  std::shared_ptr<Bytes> Seen(const std::string& name) const;
  void CloseFile(const OpenFile& file);

  std::map<std::string, std::shared_ptr<Bytes>> files_;
  std::map<std::string, std::shared_ptr<Bytes>> unclosed_;  // created, by name
  std::map<std::uint16_t, OpenFile> handles_;
};

}  // namespace pc::sim
