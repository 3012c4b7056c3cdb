#include "pc/sim/dos_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos_functions.h"
#include "pc/sim/instruments.h"

namespace pc::sim {
namespace {

constexpr std::uint16_t kFirstFileHandle = 5;   // 0-4 are the standard devices
constexpr std::uint16_t kHandleTableSize = 20;  // the job file table in the PSP
constexpr std::uint16_t kDosErrorInvalidAccess = 12;

std::uint16_t ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return kDosErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosErrorTooManyFiles;
    case EBADF:
      return kDosErrorBadHandle;
    case EROFS:
      return kDosErrorWriteProtected;
    case EIO:
      return kDosErrorDriveNotReady;
    default:
      return kDosErrorAccessDenied;
  }
}

DosResult Ok(std::uint16_t value) {
  return {value, 0};
}
DosResult Error(std::uint16_t code) {
  return {code, code};
}
DosResult FromErrno() {
  return Error(ErrorFromErrno(errno));
}

// The lowest handle free in the process's table, as DOS hands them out.
std::optional<std::uint16_t> FreeHandle(const std::map<std::uint16_t, int>& handles) {
  for (std::uint16_t h = kFirstFileHandle; h < kHandleTableSize; ++h)
    if (!handles.count(h)) return h;
  return std::nullopt;
}

bool IsReadOnly(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Characters DOS refuses in a file name.
bool ValidNameChar(unsigned char c) {
  if (c < 0x20) return false;
  for (char bad : std::string("\"*+,/:;<=>?[]|"))
    if (c == static_cast<unsigned char>(bad)) return false;
  return true;
}

}  // namespace

DosDrive::~DosDrive() {
  CloseAll();
}

void DosDrive::CloseAll() {
  for (auto& [handle, fd] : handles_) ::close(fd);
  handles_.clear();
}

void DosDrive::Map(char letter, const std::filesystem::path& folder) {
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
}

bool DosDrive::Fails(std::uint8_t function, DosResult& result) {
  DiskFaults* faults = instruments_.disk;
  std::uint16_t error = faults ? faults->FailCall(function) : 0;
  if (error == 0) return false;
  result = Error(error);
  return true;
}

DosResult DosDrive::Resolve(const char* dos_path, std::filesystem::path& host_path) {
  std::string path(dos_path);
  char drive = 'C';
  if (path.size() >= 2 && path[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path = path.substr(2);
  }
  auto folder = drives_.find(drive);
  if (folder == drives_.end()) return Error(kDosErrorPathNotFound);
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    char c = i < path.size() ? path[i] : '\\';
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (parts.empty()) return Error(kDosErrorPathNotFound);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    bool valid = parts[i] != "." && parts[i] != "..";
    for (unsigned char c : parts[i]) valid = valid && ValidNameChar(c);
    if (!valid) return Error(last ? kDosErrorFileNotFound : kDosErrorPathNotFound);
  }
  std::filesystem::path p = folder->second;
  for (const std::string& name : parts) p /= name;
  // A link inside the folder must not lead out of it.
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(folder->second, ec);
  auto real = std::filesystem::weakly_canonical(p, ec);
  auto [end, ignored] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (ec || end != root.end()) return Error(kDosErrorPathNotFound);
  if (!std::filesystem::is_directory(p.parent_path())) return Error(kDosErrorPathNotFound);
  // A link to nothing yet would be followed out of the folder by a create.
  if (std::filesystem::is_symlink(p, ec) && !std::filesystem::exists(p, ec))
    return Error(kDosErrorAccessDenied);
  host_path = p;
  return Ok(0);
}

DosResult DosDrive::Open(const char* path, std::uint8_t mode) {
  DosResult r{};
  if (Fails(kDosFunctionOpen, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return Error(kDosErrorTooManyFiles);
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  int flags;
  switch (mode & 7) {
    case kDosOpenRead:
      flags = O_RDONLY;
      break;
    case kDosOpenWrite:
      flags = O_WRONLY;
      break;
    case kDosOpenReadWrite:
      flags = O_RDWR;
      break;
    default:
      return Error(kDosErrorInvalidAccess);
  }
  if (!std::filesystem::exists(p)) return Error(kDosErrorFileNotFound);
  // DOS knows files and directories only: a pipe or device here is no file
  // (and opening a pipe would wait for a writer).
  if (!std::filesystem::is_regular_file(p)) return Error(kDosErrorAccessDenied);
  // The read-only attribute holds for every user, root included.
  if ((mode & 7) != kDosOpenRead && IsReadOnly(p)) return Error(kDosErrorAccessDenied);
  int fd = ::open(p.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  handles_[*handle] = fd;
  return Ok(*handle);
}

DosResult DosDrive::Create(const char* path) {
  DosResult r{};
  if (Fails(kDosFunctionCreate, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return Error(kDosErrorTooManyFiles);
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  if (std::filesystem::exists(p) && !std::filesystem::is_regular_file(p))
    return Error(kDosErrorAccessDenied);
  if (IsReadOnly(p.parent_path()) || (std::filesystem::exists(p) && IsReadOnly(p)))
    return Error(kDosErrorAccessDenied);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FromErrno();
  handles_[*handle] = fd;
  return Ok(*handle);
}

DosResult DosDrive::Read(std::uint16_t handle, void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(kDosFunctionRead, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  ssize_t n = ::read(it->second, buffer, count);
  // The handle is good, so the descriptor was refused for its open mode.
  if (n < 0) return errno == EBADF ? Error(kDosErrorAccessDenied) : FromErrno();
  return Ok(static_cast<std::uint16_t>(n));
}

DosResult DosDrive::Write(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(kDosFunctionWrite, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  if (count == 0) {
    // DOS truncates the file at the current position.
    off_t at = ::lseek(it->second, 0, SEEK_CUR);
    if (at < 0) return FromErrno();
    if (::ftruncate(it->second, at) != 0)
      return errno == EBADF || errno == EINVAL ? Error(kDosErrorAccessDenied) : FromErrno();
    return Ok(0);
  }
  DiskFaults* faults = instruments_.disk;
  std::uint16_t fits = faults ? faults->Fits(count) : count;
  ssize_t n = fits == 0 ? 0 : ::write(it->second, buffer, fits);
  if (n < 0 && errno == EBADF) return Error(kDosErrorAccessDenied);  // opened for reading
  if (n < 0) return errno == ENOSPC ? Ok(0) : FromErrno();           // a full disk writes short
  if (faults) faults->Wrote(static_cast<std::uint16_t>(n));
  return Ok(static_cast<std::uint16_t>(n));
}

DosResult DosDrive::Close(std::uint16_t handle) {
  DosResult r{};
  if (Fails(kDosFunctionClose, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  ::close(it->second);
  handles_.erase(it);
  return Ok(0);
}

DosResult DosDrive::Delete(const char* path) {
  DosResult r{};
  if (Fails(kDosFunctionDelete, r)) return r;
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  if (!std::filesystem::exists(p)) return Error(kDosErrorFileNotFound);
  if (std::filesystem::is_directory(p) || IsReadOnly(p) || IsReadOnly(p.parent_path()))
    return Error(kDosErrorAccessDenied);
  if (::unlink(p.c_str()) != 0) return FromErrno();
  return Ok(0);
}

}  // namespace pc::sim
