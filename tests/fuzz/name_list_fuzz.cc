// libFuzzer target for the reading of a list of names (glyf --names, the
// page's list), which comes from any file or paste.
//  - Any bytes: a list taken holds only names the field takes, no more of
//    them than the bytes have lines; a refused line's number is within the
//    lines, in order; no verdict but kNames has names.
//  - Names the field takes, one a line: they read back as themselves, with
//    LF or CR LF ends and blank lines between them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/name_check.h"
#include "frontend/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    std::string bytes = in.ConsumeRemainingBytesAsString();
    frontend::NameList list = frontend::ReadNameList(bytes);
    int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    if (list.verdict != frontend::ListVerdict::kNames && !list.names.empty()) std::abort();
    if (list.names.size() + list.refused.size() > static_cast<std::size_t>(lines)) std::abort();
    for (const std::string& name : list.names)
      if (name.empty() || frontend::NameRefusal(name)) std::abort();
    int last = 0;
    for (const frontend::RefusedLine& r : list.refused) {
      if (r.line <= last || r.line > lines || r.why.empty()) std::abort();
      last = r.line;
    }
    if ((list.verdict == frontend::ListVerdict::kNames) != frontend::ListRefusal(list).empty())
      std::abort();
    return 0;
  }
  std::vector<std::string> names;
  std::string bytes;
  while (in.remaining_bytes() > 0) {
    std::string name;
    std::size_t length = in.ConsumeIntegralInRange<std::size_t>(1, 16);
    for (std::size_t i = 0; i < length; ++i) name += in.ConsumeIntegralInRange<char>(' ', '}');
    // Its end's spaces are dropped, as the field drops them; one of only
    // spaces is a blank line.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) names.push_back(name);
    bytes += name + (in.ConsumeBool() ? "\r\n" : "\n");
    if (in.ConsumeBool()) bytes += "\n";
  }
  frontend::NameList list = frontend::ReadNameList(bytes);
  if (names.empty() ? list.verdict != frontend::ListVerdict::kNoNames : list.names != names)
    std::abort();
  return 0;
}
