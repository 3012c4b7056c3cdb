// A DOS path as the drives read it: its drive letter (C: when it names
// none) and its names in capitals, each checked for what DOS refuses.
#pragma once

#include <string>
#include <vector>

#include "pc/pc.h"

namespace pc::sim {

struct DosPath {
  char drive = 'C';
  std::vector<std::string> names;  // folders, then the file
};

// Path not found for a path of no names, a bad folder name or a drive of
// no letter; file not found for a bad file name ("." and ".." included).
DosResult ParseDosPath(const char* dos_path, DosPath& path);

}  // namespace pc::sim
