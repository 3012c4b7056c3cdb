/*
 * Keeps printable UTF-8 sequences whole and turns each other byte into four ASCII characters.
 * SafeLines cuts the text at its newlines and passes the pieces through SafeText, which would
 * escape a newline too.
 */
#include "glyf/system/safe_text.h"

#include <algorithm>
#include <cstdint>

#include "frontend/utf8.h"

namespace glyf {
namespace {

void AppendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at text[at] that encodes a
// printable character, or 0.
std::size_t PrintableSequence(std::string_view text, std::size_t at) {
  auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  frontend::Utf8Sequence s = frontend::Utf8At(text, at);
  if (!s.well_formed()) return 0;
  // U+009B, bytes C2 9B, is well formed but a control; 0 here gets its two bytes escaped one by
  // one.
  if (s.code <= 0x9F) return 0;  // the C0 controls, DEL and the C1 controls
  return s.length;
}

}  // namespace

std::string SafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (std::size_t n = PrintableSequence(text, at); n > 0) {
      out.append(text.substr(at, n));
      at += n;
    } else {
      AppendEscaped(out, static_cast<std::uint8_t>(text[at]));
      // One byte only, so a valid character right after a broken lead is still found.
      ++at;
    }
  }
  return out;
}

std::string SafeLines(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at <= text.size();) {
    // The clamp ends the loop: npos + 1 would wrap to 0 and start over.
    std::size_t end = std::min(text.find('\n', at), text.size());
    out += SafeText(text.substr(at, end - at));
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

}  // namespace glyf
