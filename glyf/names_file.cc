/*
 * Reads a whole list of names from a file or from the descriptor passed as standard input, within
 * a size limit, and returns either the names or one error text. ReadBounded gathers the bytes,
 * frontend::ReadNameList splits them, and frontend::ListRefusal decides whether the list may be
 * used.
 */
#include "glyf/names_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "frontend/name_list.h"
#include "glyf/glyf_error.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

// Up to one byte more than a list may have, so that a larger one is told
// apart without reading all of it (standard input may not end at all).
Result<std::string> ReadBounded(int fd, const std::string& shown) {
  std::string bytes;
  char buffer[65536];
  // Tested before each read, so the bytes held stay within the limit plus one 65536-byte buffer.
  while (bytes.size() <= frontend::kMostListBytes) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is copied at once, before the string work below can change it.
      std::error_code ec(errno, std::generic_category());
      return Error{ec, "cannot read the list " + shown + ": " + ec.message()};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

std::string ListName(const std::string& file) {
  return file == "-" ? std::string("on standard input") : SafeText(file);
}

Result<std::vector<std::string>> ReadNamesFile(const std::string& file, int standard_input) {
  const std::string shown = ListName(file);
  int fd = standard_input;
  if (file != "-") {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::error_code ec(errno, std::generic_category());
      return Error{ec, "cannot read the list " + shown + ": " + ec.message()};
    }
  }
  Result<std::string> bytes = ReadBounded(fd, shown);
  // Only a descriptor opened here is closed; the caller keeps its own. This comes before the
  // result is looked at, so a failed read closes it too.
  if (fd != standard_input) ::close(fd);
  if (!bytes) return bytes.error();
  frontend::NameList list = frontend::ReadNameList(*bytes);
  std::vector<std::string> refusal = frontend::ListRefusal(list);
  if (refusal.empty()) return std::move(list.names);
  std::string text = "the list " + shown + " is refused, and nothing starts: " + refusal[0];
  // The first refusal ends the opening line; the others follow on lines of their own, indented by
  // two spaces.
  for (std::size_t i = 1; i < refusal.size(); ++i) text += "\n  " + SafeText(refusal[i]);
  return Error{GlyfError::kListRefused, text};
}

}  // namespace glyf
