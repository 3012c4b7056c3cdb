#include "frontend/text_columns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "frontend/utf8.h"

namespace frontend {
namespace {

// Two columns for the East Asian wide and fullwidth characters (Hangul
// Jamo, CJK, Hangul syllables, fullwidth forms, pictographs), one for the
// rest, as terminals show them.
int CharacterColumns(const std::string& text, std::size_t at) {
  // Text made safe to show is well-formed UTF-8.
  char32_t c = Utf8At(text, at).code;
  constexpr struct {
    char32_t first, last;
  } kWide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},  {0x3041, 0x33FF}, {0x3400, 0x4DBF},
               {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},  {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
               {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},  {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
               {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const auto& range : kWide)
    if (c >= range.first && c <= range.last) return 2;
  return 1;
}

}  // namespace

std::string Head(const std::string& text, int columns) {
  std::size_t at = 0;
  int used = 0;
  while (at < text.size()) {
    int w = CharacterColumns(text, at);
    if (used + w > columns) break;
    used += w;
    at += Utf8At(text, at).length;
  }
  return text.substr(0, std::min(at, text.size()));
}

std::string Tail(const std::string& text, int columns) {
  std::size_t at = text.size();
  int used = 0;
  while (at > 0) {
    std::size_t start = at - 1;
    while (start > 0 && IsUtf8Continuation(static_cast<std::uint8_t>(text[start]))) --start;
    int w = CharacterColumns(text, start);
    if (used + w > columns) break;
    used += w;
    at = start;
  }
  return text.substr(at);
}

int ColumnsOf(const std::string& text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size(); at += Utf8At(text, at).length)
    columns += CharacterColumns(text, at);
  return columns;
}

}  // namespace frontend
