/*
 * Takes off the drive prefix, splits the rest at either slash, and checks the names in a second
 * pass, because the error code depends on whether the bad name is the last.
 */
#include "pc/sim/dos_path.h"

#include <cctype>
#include <cstring>

#include "pc/sim/dos_files.h"

namespace pc::sim {
namespace {

// Characters DOS refuses in a file name.
bool ValidNameChar(unsigned char c) {
  return c >= 0x20 && std::strchr("\"*+,/:;<=>?[]|", c) == nullptr;
}

char Capital(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

DosResult ParseDosPath(const char* dos_path, DosPath& path) {
  std::string text(dos_path);
  path = {};
  // The drive is set before any check can fail, as DosDrive::Resolve looks it up before it
  // considers the error returned here.
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = Capital(text[0]);
    text = text.substr(2);
  }
  if (!std::isalpha(static_cast<unsigned char>(path.drive))) return DosError(kDosErrorPathNotFound);
  std::string name;
  // Runs one step past the end, where a made-up separator flushes the last name. Empty names are
  // dropped, so "a:\dir//f.txt" gives drive A with DIR and F.TXT.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : '\\';
    if (c == '\\' || c == '/') {
      if (!name.empty()) path.names.push_back(name);
      name.clear();
    } else {
      name += Capital(c);
    }
  }
  if (path.names.empty()) return DosError(kDosErrorPathNotFound);
  for (std::size_t i = 0; i < path.names.size(); ++i) {
    const std::string& n = path.names[i];
    bool valid = n != "." && n != "..";
    for (unsigned char c : n) valid = valid && ValidNameChar(c);
    std::uint16_t error =
        i + 1 == path.names.size() ? kDosErrorFileNotFound : kDosErrorPathNotFound;
    if (!valid) return DosError(error);
  }
  return DosOk(0);
}

}  // namespace pc::sim
