// libFuzzer target for the mapping of the program's DOS paths to host paths
// in the drive folder. The folder, made once per process in a temporary
// folder, holds a file, a subfolder and links that lead out of it; whatever
// the path, one that resolves stays inside the folder, links followed.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/sim/dos_drive.h"
#include "pc/sim/instruments.h"

namespace {

namespace fs = std::filesystem;

struct Drive {
  Drive() {
    std::string name = (fs::temp_directory_path() / "gf-drive.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    top = name;
    folder = top / "C";
    fs::create_directories(folder / "SUB");
    fs::create_directories(top / "OUTSIDE");
    fs::create_directory_symlink(top / "OUTSIDE", folder / "OUT");
    fs::create_directory_symlink("..", folder / "SUB" / "UP");
    fs::create_symlink(top / "NOWHERE", folder / "DANGLING");
    fs::create_symlink("/etc/passwd", folder / "PASSWD");
    root = fs::weakly_canonical(folder);
    drive.Map('C', folder);
  }
  ~Drive() { fs::remove_all(top); }

  fs::path top, folder, root;
  pc::sim::Instruments instruments;
  pc::sim::DosDrive drive{instruments};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Drive d;
  // A DOS path ends at its first NUL.
  std::string path(reinterpret_cast<const char*>(data), size);
  path = path.c_str();
  fs::path host;
  pc::DosResult r = d.drive.Resolve(path.c_str(), host);
  if (r.error != 0) return 0;
  fs::path real = fs::weakly_canonical(host);
  auto [end, ignored] = std::mismatch(d.root.begin(), d.root.end(), real.begin(), real.end());
  if (end != d.root.end()) std::abort();
  return 0;
}
