/*
 * Appends MIDI messages to a file, either as raw bytes or as lines of hex text. Both public
 * openers go through one shared routine, which opens the descriptor and hands it to an output
 * object that closes it on destruction. A failure comes back as an error code plus text naming the
 * path.
 */
#include "host/midi/file/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/hex.h"

namespace host {
namespace {

class FileOutput : public MessageOutput {
 public:
  FileOutput(int fd, std::filesystem::path path, bool hex)
      : fd_(fd), path_(std::move(path)), hex_(hex) {}
  ~FileOutput() override { ::close(fd_); }

  bool Send(const std::vector<std::uint8_t>& message) override {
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
    std::size_t done = 0;
    // write may take only part of the bytes, so the loop resumes at the first unwritten one; a
    // call interrupted before writing anything is repeated.
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of nothing into a regular file means it is full.
        std::error_code code(n < 0 ? errno : ENOSPC, std::generic_category());
        failure_ = {code, path_.string() + ": " + code.message()};
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::filesystem::path path_;
  bool hex_;
};

OpenedOutput OpenFile(const std::filesystem::path& path, bool hex, Links links) {
  // O_APPEND keeps what the file already holds. O_NOFOLLOW concerns only the last part of the
  // path, so linked directories above it still work.
  int flags =
      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    std::error_code code(errno, std::generic_category());
    // With O_NOFOLLOW, open reports a link in the last place as ELOOP.
    if (links == Links::kRefuse && errno == ELOOP)
      return {nullptr,
              {code, path.string() +
                         " is a symbolic link; glyf does not write through it (remove it, or "
                         "name the file with --syx)"}};
    return {nullptr, {code, path.string() + ": " + code.message()}};
  }
  return {std::make_unique<FileOutput>(fd, path, hex), {}};
}

}  // namespace

OpenedOutput OpenSyxFile(const std::filesystem::path& path, Links links) {
  return OpenFile(path, false, links);
}

OpenedOutput OpenHexTrace(const std::filesystem::path& path) {
  return OpenFile(path, true, Links::kFollow);
}

}  // namespace host
