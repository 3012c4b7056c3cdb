#include "glyf/midi/file/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/hex.h"
#include "glyf/system/bounded_write.h"

namespace glyf {
namespace {

// A file output that takes no byte for this long has failed: a FIFO whose
// reader stopped must not hold the program, which meets the failure as its
// MIDI interface's time-out.
constexpr std::chrono::milliseconds kFileStallLimit{2000};

class FileOutput : public MessageOutput {
 public:
  FileOutput(int fd, std::filesystem::path path, bool hex)
      : fd_(fd), path_(std::move(path)), hex_(hex) {}
  ~FileOutput() override { ::close(fd_); }

  Result<> Send(const std::vector<std::uint8_t>& message) override {
    std::string bytes;
    if (hex_) {
      for (std::size_t i = 0; i < message.size(); ++i) {
        if (i) bytes += ' ';
        bytes += base::HexDigit(message[i] >> 4);
        bytes += base::HexDigit(message[i]);
      }
      bytes += '\n';
    } else {
      bytes.assign(message.begin(), message.end());
    }
    // Where the message starts, so that one written in part can be taken
    // back: a file keeps whole messages only, and a librarian reading it
    // later would take a torn one for the start of the next.
    struct stat before {};
    bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
    WriteResult written = WriteBounded(fd_, bytes, kFileStallLimit);
    std::string left;
    if (written.end != WriteResult::End::kWritten && written.written > 0 && regular)
      left = TakeBack(before.st_size, written.written);
    switch (written.end) {
      case WriteResult::End::kWritten:
        return {};
      case WriteResult::End::kStalled:
        return Failed(
            std::make_error_code(std::errc::timed_out),
            "took no byte for " + std::to_string(kFileStallLimit.count() / 1000) + " s" + left);
      case WriteResult::End::kStopped:
        return Failed(std::make_error_code(std::errc::interrupted),
                      "the write was cut short by a signal" + left);
      case WriteResult::End::kFailed:
        return Failed(written.error, written.error.message() + left);
    }
    return {};
  }

 private:
  // Cuts the file back to where the message started, unless another
  // process has added to it since; what is left unsaid when that fails.
  std::string TakeBack(off_t start, std::size_t written) const {
    struct stat now {};
    if (::fstat(fd_, &now) == 0 && now.st_size == start + static_cast<off_t>(written) &&
        ::ftruncate(fd_, start) == 0)
      return "";
    return "; its end holds " + std::to_string(written) + " bytes of an unfinished message";
  }

  Error Failed(std::error_code code, const std::string& why) const {
    return {code, path_.string() + ": " + why};
  }

  int fd_;
  std::filesystem::path path_;
  bool hex_;
};

OpenedOutput OpenFile(const std::filesystem::path& path, bool hex, Links links) {
  // Non-blocking: a FIFO with no reader fails at once instead of holding
  // the open, and writes wait for room with a bound.
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK |
              (links == Links::kRefuse ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    std::error_code code(errno, std::generic_category());
    if (links == Links::kRefuse && errno == ELOOP)
      return Error{code, path.string() +
                             " is a symbolic link; glyf does not write through it (remove it, or "
                             "name the file with --syx)"};
    std::string why = errno == ENXIO ? "a FIFO that no process reads" : code.message();
    return Error{code, path.string() + ": " + why};
  }
  // A hard link is a planted link too, one that O_NOFOLLOW does not see:
  // the same file under another name, anywhere on the filesystem.
  struct stat st {};
  if (links == Links::kRefuse && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    ::close(fd);
    return Error{std::make_error_code(std::errc::too_many_links),
                 path.string() + " has " + std::to_string(st.st_nlink) +
                     " hard links; glyf does not write to a file that has other names (remove "
                     "it, or name the file with --syx)"};
  }
  return std::unique_ptr<MessageOutput>(std::make_unique<FileOutput>(fd, path, hex));
}

}  // namespace

OpenedOutput OpenSyxFile(const std::filesystem::path& path, Links links) {
  return OpenFile(path, false, links);
}

OpenedOutput OpenHexTrace(const std::filesystem::path& path) {
  return OpenFile(path, true, Links::kFollow);
}

OpenedOutput HexLinesOn(int fd, const std::string& name) {
  // A copy of the descriptor, for the output to close as its own.
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    std::error_code code(errno, std::generic_category());
    return Error{code, name + ": " + code.message()};
  }
  return std::unique_ptr<MessageOutput>(std::make_unique<FileOutput>(own, name, true));
}

}  // namespace glyf
