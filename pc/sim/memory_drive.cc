/*
 * Serves DOS file calls on a drive C: held in memory, with a root folder only. files_ holds
 * finished files, unclosed_ those created but not yet closed, and handles_ the open ones; they
 * share byte buffers, so handles on one file see each other's writes at once. Closing the handle
 * that created a file moves it from unclosed_ to files_. on_change hears of deletions and of
 * closes that may have changed a file.
 */
#include "pc/sim/memory_drive.h"

#include <algorithm>
#include <cstring>

#include "pc/sim/dos_path.h"

namespace pc::sim {
namespace {

// The access mode is in the low three bits; the bits above do not count here.
bool Writes(std::uint8_t mode) {
  return (mode & 7) != kDosOpenRead;
}

}  // namespace

void MemoryDrive::Put(const std::string& name, Bytes bytes) {
  // Replaces the buffer, not its contents, so a handle already open keeps the old bytes.
  files_[name] = std::make_shared<Bytes>(std::move(bytes));
}

void MemoryDrive::Remove(const std::string& name) {
  files_.erase(name);
}

// Sees finished files only; one being created shows up here once it is closed.
const MemoryDrive::Bytes* MemoryDrive::Find(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : it->second.get();
}

// Skips CloseFile, so files being created are lost and on_change is not called, while bytes
// already written to finished files stay.
void MemoryDrive::DropOpenFiles() {
  handles_.clear();
  unclosed_.clear();
}

DosResult MemoryDrive::Resolve(const char* dos_path, std::string& name) const {
  DosPath path;
  DosResult parsed = ParseDosPath(dos_path, path);
  // Tested before the parse error, so another drive gives path not found first.
  if (path.drive != 'C') return DosError(kDosErrorPathNotFound);
  if (parsed.error) return parsed;
  // The root holds no folders.
  if (path.names.size() != 1) return DosError(kDosErrorPathNotFound);
  name = path.names[0];
  return DosOk(0);
}

// A file being created hides the finished one of its name, which Find still returns.
std::shared_ptr<MemoryDrive::Bytes> MemoryDrive::Seen(const std::string& name) const {
  if (auto it = unclosed_.find(name); it != unclosed_.end()) return it->second;
  if (auto it = files_.find(name); it != files_.end()) return it->second;
  return nullptr;
}

DosResult MemoryDrive::Open(const char* path, std::uint8_t mode) {
  // Comes before the path checks, so with no handle free even a bad path reports too many files.
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return DosError(kDosErrorTooManyFiles);
  std::string name;
  if (DosResult r = Resolve(path, name); r.error) return r;
  if ((mode & 7) > kDosOpenReadWrite) return DosError(kDosErrorInvalidAccess);
  std::shared_ptr<Bytes> bytes = Seen(name);
  if (!bytes) return DosError(kDosErrorFileNotFound);
  handles_[*handle] = {name, bytes, 0, static_cast<std::uint8_t>(mode & 7), false};
  return DosOk(*handle);
}

DosResult MemoryDrive::Create(const char* path) {
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return DosError(kDosErrorTooManyFiles);
  std::string name;
  if (DosResult r = Resolve(path, name); r.error) return r;
  // Created again before it was closed: the same file, cut to nothing.
  if (auto unclosed = unclosed_.find(name); unclosed != unclosed_.end()) {
    // Cleared in place because the earlier handle shares the buffer; that handle stays the one
    // that finishes the file.
    unclosed->second->clear();
    handles_[*handle] = {name, unclosed->second, 0, kDosOpenReadWrite, false};
    return DosOk(*handle);
  }
  auto bytes = std::make_shared<Bytes>();
  unclosed_[name] = bytes;
  handles_[*handle] = {name, bytes, 0, kDosOpenReadWrite, true};
  return DosOk(*handle);
}

DosResult MemoryDrive::Read(std::uint16_t handle, void* buffer, std::uint16_t count) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  OpenFile& file = it->second;
  if (file.mode == kDosOpenWrite) return DosError(kDosErrorAccessDenied);
  const Bytes& bytes = *file.bytes;
  // The position can lie past the end when a second Create has cut the file; the read then gives 0
  // bytes.
  std::size_t left = file.position < bytes.size() ? bytes.size() - file.position : 0;
  std::size_t n = std::min<std::size_t>(count, left);
  if (n > 0) std::memcpy(buffer, bytes.data() + file.position, n);
  file.position += n;
  return DosOk(static_cast<std::uint16_t>(n));
}

DosResult MemoryDrive::Write(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  OpenFile& file = it->second;
  if (!Writes(file.mode)) return DosError(kDosErrorAccessDenied);
  Bytes& bytes = *file.bytes;
  // A write of no bytes cuts the file at the position and never lengthens it.
  if (count == 0) {
    bytes.resize(std::min(file.position, bytes.size()));
    return DosOk(0);
  }
  // Any gap fills with zeros: 4 bytes at position 10 of an emptied file make it 14 long.
  if (bytes.size() < file.position + count) bytes.resize(file.position + count);
  std::memcpy(bytes.data() + file.position, buffer, count);
  file.position += count;
  return DosOk(count);
}

void MemoryDrive::CloseFile(const OpenFile& file) {
  if (file.creates) {
    // Deleted since, or created again after a delete: not this file's name.
    auto unclosed = unclosed_.find(file.name);
    if (unclosed == unclosed_.end() || unclosed->second != file.bytes) return;
    files_[file.name] = file.bytes;
    unclosed_.erase(unclosed);
  } else if (!Writes(file.mode)) {
    return;
  }
  if (on_change) on_change(file.name);
}

DosResult MemoryDrive::Close(std::uint16_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  // The copy keeps the buffer alive, and on_change finds the handle already closed.
  OpenFile file = it->second;
  handles_.erase(it);
  CloseFile(file);
  return DosOk(0);
}

void MemoryDrive::CloseAll() {
  // Emptying handles_ first keeps the loop sound if on_change opens or closes files.
  std::map<std::uint16_t, OpenFile> open;
  open.swap(handles_);
  for (const auto& [handle, file] : open) CloseFile(file);
}

DosResult MemoryDrive::Delete(const char* path) {
  std::string name;
  if (DosResult r = Resolve(path, name); r.error) return r;
  if (!Seen(name)) return DosError(kDosErrorFileNotFound);
  // A created file not yet closed: the file it replaces goes too, and
  // closing it later makes no file.
  unclosed_.erase(name);
  // Handles still open keep the buffer and can go on using it.
  files_.erase(name);
  if (on_change) on_change(name);
  return DosOk(0);
}

}  // namespace pc::sim
