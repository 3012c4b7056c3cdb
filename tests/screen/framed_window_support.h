// What the window tests share: the arguments as one record, screens as text
// with readable box characters, and the video stores cut into frames.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/version.h"
#include "screen/framed_window.h"
#include "support/sim_fixture.h"

namespace glyf::testing {

struct Window {
  std::int16_t left;
  std::int16_t top;
  std::int16_t right;
  std::int16_t bottom;
  base::TextView title = {};
  std::int16_t style = 1;
  std::int16_t options = 0;
  std::int16_t foreground = 15;
  std::int16_t background = 0;
  std::int16_t page = 0;
};

// The program's two windows.
inline constexpr Window kNameWindow{8, 6, 27, 8, "Glyphcaster " GLYPHCASTER_VERSION,
                                    4, 1, 15, 0, 0};
inline constexpr Window kWelcomeWindow{
    4, 13, 72, 21, "** Welcome to Glyphcaster " GLYPHCASTER_VERSION "! **", 4, 0, 15, 1, 0};

inline void Draw(const Window& w) {
  screen::DrawFramedWindow(w.left, w.top, w.right, w.bottom, w.title, w.style, w.options,
                           w.foreground, w.background, w.page);
}

// Rows and columns, 1-based and inclusive.
struct Box {
  int top;
  int left;
  int bottom;
  int right;
  friend bool operator==(const Box&, const Box&) = default;
};
inline void PrintTo(const Box& b, std::ostream* os) {
  *os << "rows " << b.top << "-" << b.bottom << ", columns " << b.left << "-" << b.right;
}

// Code page 437 bytes as UTF-8, so that the expected screens show the box
// characters as the adapter does.
inline std::string FromCp437(const std::string& bytes) {
  static iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no IBM437";
    return bytes;
  }
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &next, &out_left) == static_cast<std::size_t>(-1))
    ADD_FAILURE() << "iconv failed on a screen row";
  out.resize(out.size() - out_left);
  return out;
}

using CellAt = std::function<std::uint16_t(int row, int column)>;

// Characters of a screen region, one line per row with '\n' after each.
inline std::string Chars(const CellAt& at, Box region) {
  std::string text;
  for (int r = region.top; r <= region.bottom; ++r) {
    std::string line;
    for (int c = region.left; c <= region.right; ++c) line += static_cast<char>(at(r, c) & 0xFF);
    text += FromCp437(line) + "\n";
  }
  return text;
}

// Attributes of a screen region, one letter per cell as the legend names
// them, '?' for any other.
using Legend = std::map<std::uint8_t, char>;
inline std::string Attributes(const CellAt& at, Box region, const Legend& legend) {
  std::string text;
  for (int r = region.top; r <= region.bottom; ++r) {
    for (int c = region.left; c <= region.right; ++c) {
      auto it = legend.find(static_cast<std::uint8_t>(at(r, c) >> 8));
      text += it == legend.end() ? '?' : it->second;
    }
    text += "\n";
  }
  return text;
}

using Frame = std::vector<VideoStore>;

// Where each store went and what it wrote, for comparing two drawings.
using Cells = std::vector<std::pair<std::uint32_t, std::uint16_t>>;
inline Cells StoredCells(const Frame& stores) {
  Cells cells;
  for (const auto& s : stores) cells.emplace_back(s.address, s.value);
  return cells;
}

class WindowTest : public SimTest {
 protected:
  static constexpr std::uint8_t kBackground = 0x07;

  // Dots where nothing was drawn, so that the blanks a window writes show.
  WindowTest() { Dots(0); }

  void Dots(int page) {
    for (int r = 1; r <= machine().video().rows(); ++r)
      for (int c = 1; c <= machine().video().columns(); ++c)
        machine().SetCell(r, c, static_cast<std::uint16_t>('.' | kBackground << 8), page);
  }

  CellAt Screen(int page = 0) {
    return [this, page](int r, int c) { return machine().Cell(r, c, page); };
  }

  std::vector<std::uint16_t> Snapshot(int page = 0) {
    std::vector<std::uint16_t> cells;
    for (int r = 1; r <= machine().video().rows(); ++r)
      for (int c = 1; c <= machine().video().columns(); ++c)
        cells.push_back(machine().Cell(r, c, page));
    return cells;
  }

  // The screen as the first count stores left it, drawn over before.
  CellAt Replay(std::vector<std::uint16_t> before, std::size_t count, int page = 0) {
    std::uint32_t base = machine().video().VideoBase(page);
    const auto& stores = video_stores();
    for (std::size_t i = 0; i < count && i < stores.size(); ++i) {
      std::uint32_t index = (stores[i].address - base) / 2;
      if (stores[i].address >= base && index < before.size()) before[index] = stores[i].value;
    }
    int columns = machine().video().columns();
    return [cells = std::move(before), columns](int r, int c) {
      return cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))];
    };
  }

  // A frame writes upwards through memory, row by row; the next one starts
  // lower again.
  std::vector<Frame> Frames() {
    std::vector<Frame> frames;
    for (const auto& s : video_stores()) {
      if (frames.empty() || s.address <= frames.back().back().address) frames.emplace_back();
      frames.back().push_back(s);
    }
    return frames;
  }

  Box BoxOf(const Frame& frame, int page = 0) {
    std::uint32_t base = machine().video().VideoBase(page);
    int columns = machine().video().columns();
    Box box{1000, 1000, 0, 0};
    for (const auto& s : frame) {
      int index = static_cast<int>(s.address - base) / 2;
      int r = index / columns + 1;
      int c = index % columns + 1;
      box = {std::min(box.top, r), std::min(box.left, c), std::max(box.bottom, r),
             std::max(box.right, c)};
    }
    return box;
  }

  std::vector<Box> FrameBoxes() {
    std::vector<Box> boxes;
    for (const auto& f : Frames()) boxes.push_back(BoxOf(f));
    return boxes;
  }
};

}  // namespace glyf::testing
