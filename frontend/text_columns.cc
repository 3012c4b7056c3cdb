#include "frontend/text_columns.h"

#include <algorithm>
#include <cstddef>

namespace frontend {
namespace {

// The length of the UTF-8 sequence that starts with this byte.
std::size_t SequenceLength(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of the UTF-8 sequence at `at` (text made safe to show is
// well-formed).
char32_t CodePointAt(const std::string& text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = SequenceLength(lead);
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return c;
}

// Two columns for the East Asian wide and fullwidth characters (Hangul
// Jamo, CJK, Hangul syllables, fullwidth forms, pictographs), one for the
// rest, as terminals show them.
int CharacterColumns(const std::string& text, std::size_t at) {
  char32_t c = CodePointAt(text, at);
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
    at += SequenceLength(static_cast<unsigned char>(text[at]));
  }
  return text.substr(0, std::min(at, text.size()));
}

std::string Tail(const std::string& text, int columns) {
  std::size_t at = text.size();
  int used = 0;
  while (at > 0) {
    std::size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    int w = CharacterColumns(text, start);
    if (used + w > columns) break;
    used += w;
    at = start;
  }
  return text.substr(at);
}

int ColumnsOf(const std::string& text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();
       at += SequenceLength(static_cast<unsigned char>(text[at])))
    columns += CharacterColumns(text, at);
  return columns;
}

}  // namespace frontend
