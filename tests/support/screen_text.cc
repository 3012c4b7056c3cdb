/*
 * Converts between a machine's character cells and plain strings. The whole-screen functions join
 * the results of the row functions, and FillScreen goes the other way, from lines of text to
 * cells. Rows and columns count from 1, and a cell holds its character in the low byte and its
 * attribute in the high byte.
 */
#include "support/screen_text.h"

#include <cstdio>

namespace glyf::testing {

std::string RowText(pc::sim::Machine& machine, int row, int page) {
  std::string line;
  for (int c = 1; c <= machine.video().columns(); ++c)
    line += static_cast<char>(machine.Cell(row, c, page) & 0xFF);
  return line;
}

std::string RowAttributes(pc::sim::Machine& machine, int row, int page) {
  std::string line;
  for (int c = 1; c <= machine.video().columns(); ++c) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", machine.Cell(row, c, page) >> 8);
    line += hex;
  }
  return line;
}

std::string ScreenText(pc::sim::Machine& machine, int page) {
  std::string text;
  for (int r = 1; r <= machine.video().rows(); ++r) text += RowText(machine, r, page) + "\n";
  return text;
}

std::string ScreenAttributes(pc::sim::Machine& machine, int page) {
  std::string text;
  for (int r = 1; r <= machine.video().rows(); ++r) text += RowAttributes(machine, r, page) + "\n";
  return text;
}

// Covers the whole screen: short lines and missing rows are filled with blanks in the attribute,
// and text beyond the last column or row is dropped.
void FillScreen(pc::sim::Machine& machine, const std::string& lines, std::uint8_t attribute) {
  int row = 1;
  std::size_t start = 0;
  while (row <= machine.video().rows()) {
    std::size_t end = lines.find('\n', start);
    // substr throws if start is past the end, so rows after the text take the empty string. For
    // "AB\nC", row 2 finds no newline and sets start to 5, beyond the size of 4.
    std::string line = start <= lines.size() ? lines.substr(start, end - start) : "";
    for (int c = 1; c <= machine.video().columns(); ++c) {
      unsigned char ch = c <= static_cast<int>(line.size()) ? line[c - 1] : ' ';
      machine.SetCell(row, c, static_cast<std::uint16_t>(ch | (attribute << 8)));
    }
    ++row;
    start = end == std::string::npos ? lines.size() + 1 : end + 1;
  }
}

}  // namespace glyf::testing
