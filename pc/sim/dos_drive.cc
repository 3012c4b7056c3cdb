#include "pc/sim/dos_drive.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos_functions.h"
#include "pc/sim/dos_path.h"
#include "pc/sim/instruments.h"

namespace pc::sim {
namespace {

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

DosResult FromErrno() {
  return DosError(ErrorFromErrno(errno));
}

// A created file's temporary name: hidden, beside it, and with lower-case
// letters, which no DOS path names (Resolve reads every name in capitals),
// so the program never meets one. The process id tells a temporary of a run
// that was killed from one of a run still going on the same drive.
constexpr char kTemporaryMark[] = ".partial-";

std::filesystem::path TemporaryName(const std::filesystem::path& file, unsigned n) {
  return file.parent_path() / ("." + file.filename().string() + kTemporaryMark +
                               std::to_string(::getpid()) + "-" + std::to_string(n));
}

// The process that made a temporary of this name; none: not a temporary.
std::optional<pid_t> TemporaryOwner(const std::string& name) {
  std::size_t mark = name.rfind(kTemporaryMark);
  if (name.empty() || name[0] != '.' || mark == std::string::npos || mark < 2) return std::nullopt;
  std::string numbers = name.substr(mark + sizeof kTemporaryMark - 1);
  std::size_t dash = numbers.find('-');
  if (dash == 0 || dash > 10 || dash == std::string::npos || dash + 1 == numbers.size())
    return std::nullopt;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (i != dash && !std::isdigit(static_cast<unsigned char>(numbers[i]))) return std::nullopt;
  return static_cast<pid_t>(std::stol(numbers.substr(0, dash)));
}

// Removes the temporaries of runs that no longer exist.
void RemoveStaleTemporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::optional<pid_t> owner = TemporaryOwner(entry.path().filename().string());
    if (!owner || !entry.is_regular_file(ec)) continue;
    if (*owner != ::getpid() && ::kill(*owner, 0) != 0 && errno == ESRCH)
      ::unlink(entry.path().c_str());
  }
}

bool IsReadOnly(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

DosDrive::~DosDrive() {
  for (auto& [handle, file] : handles_) ::close(file.fd);
  for (auto& [path, temporary] : unclosed_) ::unlink(temporary.c_str());
}

void DosDrive::CloseAll() {
  for (auto& [handle, file] : handles_) CloseFile(file);
  handles_.clear();
}

void DosDrive::Map(char letter, const std::filesystem::path& folder) {
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
  RemoveStaleTemporaries(folder);
}

std::filesystem::path DosDrive::HostFile(const std::filesystem::path& path) const {
  auto it = unclosed_.find(path);
  return it == unclosed_.end() ? path : it->second;
}

DosResult DosDrive::CloseFile(const OpenFile& file) {
  // Deleted since, or created again after a delete: not this file's name.
  auto unclosed = unclosed_.find(file.path);
  if (file.temporary.empty() || unclosed == unclosed_.end() || unclosed->second != file.temporary) {
    ::close(file.fd);
    return DosOk(0);
  }
  // On the disk before it has the name, so that a crash after the rename
  // cannot leave the name on an empty file either.
  bool kept = ::fsync(file.fd) == 0;
  int error = errno;
  ::close(file.fd);
  unclosed_.erase(unclosed);
  if (kept && ::rename(file.temporary.c_str(), file.path.c_str()) == 0) return DosOk(0);
  if (kept) error = errno;
  ::unlink(file.temporary.c_str());
  return DosError(ErrorFromErrno(error));
}

bool DosDrive::Fails(std::uint8_t function, DosResult& result) {
  DiskFaults* faults = instruments_.disk;
  std::uint16_t error = faults ? faults->FailCall(function) : 0;
  if (error == 0) return false;
  result = DosError(error);
  return true;
}

DosResult DosDrive::Resolve(const char* dos_path, std::filesystem::path& host_path) {
  DosPath path;
  DosResult parsed = ParseDosPath(dos_path, path);
  auto folder = drives_.find(path.drive);
  if (folder == drives_.end()) return DosError(kDosErrorPathNotFound);
  if (parsed.error) return parsed;
  std::filesystem::path p = folder->second;
  for (const std::string& name : path.names) p /= name;
  // A link inside the folder must not lead out of it.
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(folder->second, ec);
  auto real = std::filesystem::weakly_canonical(p, ec);
  auto [end, ignored] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (ec || end != root.end()) return DosError(kDosErrorPathNotFound);
  if (!std::filesystem::is_directory(p.parent_path())) return DosError(kDosErrorPathNotFound);
  // A link to nothing yet would be followed out of the folder by a create.
  if (std::filesystem::is_symlink(p, ec) && !std::filesystem::exists(p, ec))
    return DosError(kDosErrorAccessDenied);
  host_path = p;
  return DosOk(0);
}

DosResult DosDrive::Open(const char* path, std::uint8_t mode) {
  DosResult r{};
  if (Fails(kDosFunctionOpen, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return DosError(kDosErrorTooManyFiles);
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
      return DosError(kDosErrorInvalidAccess);
  }
  std::filesystem::path host = HostFile(p);
  if (!std::filesystem::exists(host)) return DosError(kDosErrorFileNotFound);
  // DOS knows files and directories only: a pipe or device here is no file
  // (and opening a pipe would wait for a writer).
  if (!std::filesystem::is_regular_file(host)) return DosError(kDosErrorAccessDenied);
  // The read-only attribute holds for every user, root included.
  if ((mode & 7) != kDosOpenRead && IsReadOnly(host)) return DosError(kDosErrorAccessDenied);
  int fd = ::open(host.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  handles_[*handle] = {fd, p, {}};
  return DosOk(*handle);
}

DosResult DosDrive::Create(const char* path) {
  DosResult r{};
  if (Fails(kDosFunctionCreate, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return DosError(kDosErrorTooManyFiles);
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  if (std::filesystem::exists(p) && !std::filesystem::is_regular_file(p))
    return DosError(kDosErrorAccessDenied);
  if (IsReadOnly(p.parent_path()) || (std::filesystem::exists(p) && IsReadOnly(p)))
    return DosError(kDosErrorAccessDenied);
  // Created again before it was closed: the same file, cut to nothing.
  if (auto unclosed = unclosed_.find(p); unclosed != unclosed_.end()) {
    int fd = ::open(unclosed->second.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return FromErrno();
    handles_[*handle] = {fd, p, {}};
    return DosOk(*handle);
  }
  // A file created over another keeps that one's permissions, as one cut
  // in place would.
  struct stat old {};
  bool replaces = ::stat(p.c_str(), &old) == 0;
  int fd = -1;
  std::filesystem::path temporary;
  do {
    temporary = TemporaryName(p, temporaries_made_++);
    fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) return FromErrno();
  if (replaces) ::fchmod(fd, old.st_mode & 07777);
  unclosed_[p] = temporary;
  handles_[*handle] = {fd, p, temporary};
  return DosOk(*handle);
}

DosResult DosDrive::Read(std::uint16_t handle, void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(kDosFunctionRead, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  ssize_t n = ::read(it->second.fd, buffer, count);
  // The handle is good, so the descriptor was refused for its open mode.
  if (n < 0) return errno == EBADF ? DosError(kDosErrorAccessDenied) : FromErrno();
  return DosOk(static_cast<std::uint16_t>(n));
}

DosResult DosDrive::Write(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(kDosFunctionWrite, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  if (count == 0) {
    // DOS truncates the file at the current position.
    off_t at = ::lseek(it->second.fd, 0, SEEK_CUR);
    if (at < 0) return FromErrno();
    if (::ftruncate(it->second.fd, at) != 0)
      return errno == EBADF || errno == EINVAL ? DosError(kDosErrorAccessDenied) : FromErrno();
    return DosOk(0);
  }
  DiskFaults* faults = instruments_.disk;
  std::uint16_t fits = faults ? faults->Fits(count) : count;
  ssize_t n = fits == 0 ? 0 : ::write(it->second.fd, buffer, fits);
  if (n < 0 && errno == EBADF) return DosError(kDosErrorAccessDenied);  // opened for reading
  if (n < 0) return errno == ENOSPC ? DosOk(0) : FromErrno();           // a full disk writes short
  if (faults) faults->Wrote(static_cast<std::uint16_t>(n));
  return DosOk(static_cast<std::uint16_t>(n));
}

DosResult DosDrive::Close(std::uint16_t handle) {
  DosResult r{};
  if (Fails(kDosFunctionClose, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return DosError(kDosErrorBadHandle);
  OpenFile file = it->second;
  handles_.erase(it);
  return CloseFile(file);
}

DosResult DosDrive::Delete(const char* path) {
  DosResult r{};
  if (Fails(kDosFunctionDelete, r)) return r;
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  std::filesystem::path host = HostFile(p);
  if (!std::filesystem::exists(host)) return DosError(kDosErrorFileNotFound);
  if (std::filesystem::is_directory(host) || IsReadOnly(host) || IsReadOnly(p.parent_path()))
    return DosError(kDosErrorAccessDenied);
  if (::unlink(host.c_str()) != 0) return FromErrno();
  if (host != p) {
    // A created file not yet closed: the file it replaces goes too, and
    // closing it later makes no file.
    unclosed_.erase(p);
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return FromErrno();
  }
  return DosOk(0);
}

}  // namespace pc::sim
