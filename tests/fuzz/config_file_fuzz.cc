// libFuzzer target for the program's reading of GLYF.CFG, on a simulated PC
// of its own as glyf checks it before a --send run. The drive folder is made
// once per process in a temporary folder; each input is the file.
//  - Any file: no crash, and the refusal prints no control bytes.
//  - A first line of 330 ends where the program reads it: taken, whatever
//    follows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "glyf/config_check.h"

namespace {

namespace fs = std::filesystem;

struct Drive {
  Drive() {
    std::string name = (fs::temp_directory_path() / "gf-config.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    options.drive_c = name;
  }
  ~Drive() { fs::remove_all(options.drive_c); }

  void Write(const std::string& bytes) const {
    std::ofstream(options.drive_c / "GLYF.CFG", std::ios::binary | std::ios::trunc) << bytes;
  }

  pc::sim::MachineOptions options;
};

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Drive d;
  std::string file(reinterpret_cast<const char*>(data), size);
  bool known = !file.empty() && file[0] & 1;
  if (known) {
    const char* ends[] = {"\r\n", "\n", "\r", "\x1a"};
    file = std::string("330") + ends[(file[0] >> 1) & 3] + file.substr(1);
  }
  d.Write(file);
  glyf::Result<> taken = glyf::CheckConfigTaken(d.options);
  if (known && !taken) std::abort();
  if (!taken && HasControl(taken.error().text)) std::abort();
  return 0;
}
