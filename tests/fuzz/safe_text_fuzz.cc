// libFuzzer target for the escaping of outside text before glyf prints it.
//  - Any bytes: what comes out has no C0 control, DEL or C1 control, and
//    escaping it again changes nothing.
//  - Line by line: the same, with the line ends kept as the only controls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "glyf/system/safe_text.h"

namespace {

bool HasControl(const std::string& text, bool newlines_allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n' && newlines_allowed) continue;
    if (b < 0x20 || b == 0x7F) return true;
    // U+0080-U+009F in UTF-8.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string safe = glyf::SafeText(text);
  if (HasControl(safe, false)) std::abort();
  if (glyf::SafeText(safe) != safe) std::abort();
  std::string lines = glyf::SafeLines(text);
  if (HasControl(lines, true)) std::abort();
  if (glyf::SafeLines(lines) != lines) std::abort();
  return 0;
}
