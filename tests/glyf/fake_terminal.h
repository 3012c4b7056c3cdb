// A small terminal for tests: it understands the escape sequences the
// painter sends (cursor position, SGR colours, scroll region, line feed,
// reverse index, insert and delete line, erase display and line, cursor save and restore, cursor
// style and visibility), so a test can look at what a user would see.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace glyf::testing {

// Feed turns bytes into changes of a grid of cells, a cursor and a scroll region, all of which
// carry over from one call to the next. Half-read input does not: an escape sequence or a UTF-8
// character has to lie whole within one call.
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns) : rows_(rows), columns_(columns) { Clear(); }

  // Blanks the cells only; cursor, margins and current colours stay, as erasing the display (ESC
  // [2J) needs.
  void Clear() { cells_.assign(static_cast<std::size_t>(rows_ * columns_), Cell{}); }

  // A window made larger or smaller keeps what fits at its top-left, as tmux
  // does; the cursor stays inside.
  void Resize(int rows, int columns) {
    // The old cells are copied out before rows_ and columns_ change, because At finds a cell by
    // the old width.
    std::vector<Cell> cells(static_cast<std::size_t>(rows * columns), Cell{});
    for (int r = 0; r < std::min(rows, rows_); ++r)
      for (int c = 0; c < std::min(columns, columns_); ++c)
        cells[static_cast<std::size_t>(r * columns + c)] = At(r, c);
    rows_ = rows;
    columns_ = columns;
    cells_ = std::move(cells);
    // The old margins may lie outside the new size, so the scroll region becomes the whole screen
    // again.
    top_ = 0;
    bottom_ = rows_ - 1;
    row_ = std::min(row_, rows_ - 1);
    column_ = std::min(column_, columns_ - 1);
    wrap_pending_ = false;
  }

  // Text as if a program had printed it in the terminal's own colours.
  void Show(const std::vector<std::string>& lines) {
    for (std::size_t r = 0; r < lines.size() && static_cast<int>(r) < rows_; ++r)
      for (std::size_t c = 0; c < lines[r].size() && static_cast<int>(c) < columns_; ++c)
        At(static_cast<int>(r), static_cast<int>(c)) = Cell{std::string(1, lines[r][c]), -1};
  }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = Escape(bytes, i);
      } else if (b == '\n') {
        LineFeed();
        ++i;
      } else if (b == '\r') {
        column_ = 0;
        wrap_pending_ = false;
        ++i;
      } else if (b == '\a') {
        ++bells_;
        ++i;
      } else if (b < 0x20) {
        ++control_bytes_;
        ++i;
      } else {
        // The lead byte tells the character's length: 0xE2, for instance, starts one of three
        // bytes. Whatever its length, it fills one cell and one column.
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        Put(std::string(bytes.substr(i, n)));
        i += n;
      }
    }
  }

  // Rows as text, trailing blanks cut, one '\n' after each.
  std::string Text(int rows = -1) const {
    std::string text;
    for (int r = 0; r < (rows < 0 ? rows_ : rows); ++r) {
      std::string line;
      for (int c = 0; c < columns_; ++c) line += At(r, c).glyph;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
    return text;
  }
  // PC attributes as two hex digits a cell, ".." for the terminal's own colours.
  std::string Attributes(int row, int first_column, int last_column) const {
    std::string text;
    for (int c = first_column; c <= last_column; ++c) {
      int a = At(row, c).attribute;
      if (a < 0) {
        text += "..";
      } else {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // The high digit is the background with blink as its top bit, the low digit the
        // foreground: 0x1F, white on blue, gives "1F".
        text += kDigits[(a >> 4) & 15];
        text += kDigits[a & 15];
      }
    }
    return text;
  }

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }
  int bells() const { return bells_; }
  int control_bytes() const { return control_bytes_; }
  int attribute() const { return attribute_; }
  bool margins_reset() const { return top_ == 0 && bottom_ == rows_ - 1; }

 private:
  // One whole UTF-8 character and its PC attribute; -1 stands for the terminal's own colours,
  // which no PC attribute can express.
  struct Cell {
    std::string glyph = " ";
    int attribute = -1;
  };
  // Cells lie row after row, and the index is not checked, so callers pass only positions on the
  // screen.
  Cell& At(int r, int c) { return cells_[static_cast<std::size_t>(r * columns_ + c)]; }
  const Cell& At(int r, int c) const { return cells_[static_cast<std::size_t>(r * columns_ + c)]; }

  // A glyph in the last column leaves the cursor there with the wrap pending, and only the next
  // glyph moves to a new line. So filling the bottom right cell does not scroll the screen by
  // itself.
  void Put(const std::string& glyph) {
    if (wrap_pending_) {
      column_ = 0;
      LineFeed();
    }
    At(row_, column_) = Cell{glyph, attribute_};
    if (column_ == columns_ - 1) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  // Up a row; on the top margin the rows down to the bottom margin move
  // down one, a blank row at the top.
  void ReverseIndex() {
    wrap_pending_ = false;
    if (row_ == top_) {
      // Goes from the bottom up, so that each row is copied before it is overwritten; ScrollUp
      // goes the other way for the same reason.
      for (int r = bottom_; r > top_; --r)
        for (int c = 0; c < columns_; ++c) At(r, c) = At(r - 1, c);
      for (int c = 0; c < columns_; ++c) At(top_, c) = Cell{" ", -1};
    } else if (row_ > 0) {
      --row_;
    }
  }

  void ScrollUp() {
    for (int r = top_; r < bottom_; ++r)
      for (int c = 0; c < columns_; ++c) At(r, c) = At(r + 1, c);
    for (int c = 0; c < columns_; ++c) At(bottom_, c) = Cell{" ", -1};
  }

  // Keeps the column, so a new line at the left edge takes "\r\n". Only on the bottom margin does
  // the region scroll; below it the cursor goes down as far as the last row and stops.
  void LineFeed() {
    wrap_pending_ = false;
    if (row_ == bottom_) {
      ScrollUp();
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }

  // An omitted number comes back as -1, so "5;" gives {5, -1} and an empty string {-1}. The result
  // therefore has at least one entry, and n[0] can be read without a check. Other characters are
  // skipped: "?25" gives {25}.
  static std::vector<int> Numbers(const std::string& p) {
    std::vector<int> n;
    int v = -1;
    for (char ch : p) {
      if (ch >= '0' && ch <= '9') {
        v = (v < 0 ? 0 : v) * 10 + (ch - '0');
      } else if (ch == ';') {
        n.push_back(v);
        v = -1;
      }
    }
    n.push_back(v);
    return n;
  }

  // Starts from grey on black, not from the current attribute, so a sequence has to name every
  // colour it wants. With 0;5;93;44 the foreground is 8 + 6, the background 1 and blink 0x80,
  // together 0x9E; 0 alone gives -1.
  void Sgr(const std::vector<int>& n) {
    // SGR counts red as 1 and blue as 4, the PC the other way round; this table turns the one
    // order into the other.
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int fg = 7, bg = 0, blink = 0;
    bool plain = true;
    for (int v : n) {
      if (v <= 0) {
        fg = 7, bg = 0, blink = 0;
        plain = true;
      } else if (v == 5) {
        blink = 0x80, plain = false;
      } else if (v >= 30 && v <= 37) {
        fg = kPc[v - 30], plain = false;
      } else if (v >= 90 && v <= 97) {
        fg = 8 + kPc[v - 90], plain = false;
      } else if (v >= 40 && v <= 47) {
        bg = kPc[v - 40], plain = false;
      }
    }
    attribute_ = plain ? -1 : (blink | bg << 4 | fg);
  }

  // Takes the index of the ESC byte and returns the index after the sequence, which may be past
  // the end of the bytes; Feed's loop then stops. Sequences it does not know are skipped without
  // effect.
  std::size_t Escape(std::string_view bytes, std::size_t i) {
    // DECSC and DECRC: the cursor and its colours saved and restored.
    if (i + 1 < bytes.size() && bytes[i + 1] == '7') {
      saved_ = {row_, column_, attribute_};
      return i + 2;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == '8') {
      std::tie(row_, column_, attribute_) = saved_;
      wrap_pending_ = false;
      return i + 2;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
      ReverseIndex();
      return i + 2;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return i + 2;
    std::size_t j = i + 2;
    std::string params;
    std::string intermediates;
    // Parameters are the bytes from 0x30 to 0x3F, intermediates those below; the first byte from
    // 0x40 up ends the sequence and names its function.
    while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x40) {
      if (static_cast<unsigned char>(bytes[j]) < 0x30)
        intermediates += bytes[j];
      else
        params += bytes[j];
      ++j;
    }
    if (j >= bytes.size()) return j;
    char final = bytes[j];
    std::vector<int> n = Numbers(params);
    bool is_private = !params.empty() && (params[0] == '?' || params[0] == '>');
    if (final == 'H' && !is_private) {
      // Positions count from 1, and 0 or an omitted one means 1: ESC [5;10H goes to row_ 4,
      // column_ 9.
      row_ = std::max(1, n[0]) - 1;
      column_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0;
      wrap_pending_ = false;
    } else if (final == 'J' && n[0] == 2) {
      Clear();
    } else if (final == 'K' && n[0] <= 0) {
      // Erased cells take the current attribute, unlike those blanked by Clear or by scrolling,
      // which get -1.
      for (int c = column_; c < columns_; ++c) At(row_, c) = Cell{" ", attribute_};
    } else if (final == 'K' && n[0] == 2) {
      for (int c = 0; c < columns_; ++c) At(row_, c) = Cell{" ", attribute_};
    } else if ((final == 'L' || final == 'M') && !is_private && row_ >= top_ && row_ <= bottom_) {
      // Lines inserted or deleted at the cursor, within the scroll region.
      int saved_top = top_;
      // With the top margin on the cursor's row, the scrolling helpers move only the rows from
      // there to the bottom margin, and ReverseIndex shifts rows instead of moving the cursor.
      // With margins 0 to 9 and the cursor on row 3, one L moves rows 3-8 to 4-9 and blanks row 3.
      top_ = row_;
      for (int k = 0; k < std::max(1, n[0]); ++k) final == 'L' ? ReverseIndex() : ScrollUp();
      top_ = saved_top;
      column_ = 0;
    } else if (final == 'm' && !is_private) {
      Sgr(n);
    } else if (final == 'r') {
      // ESC [2;24r gives top_ 1 and bottom_ 23; without numbers the region is the whole screen.
      // The cursor goes home either way.
      top_ = n[0] > 0 ? n[0] - 1 : 0;
      bottom_ = n.size() > 1 && n[1] > 0 ? n[1] - 1 : rows_ - 1;
      row_ = column_ = 0;
      wrap_pending_ = false;
    } else if ((final == 'h' || final == 'l') && params == "?25") {
      cursor_visible_ = final == 'h';
    } else if (final == 'q' && intermediates == " ") {
      cursor_style_ = std::max(0, n[0]);
    }
    return j + 1;
  }

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int attribute_ = -1;
  int top_ = 0;
  // Reads rows_, so it has to stay declared after it: members are initialized in the order of
  // declaration.
  int bottom_ = rows_ - 1;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  int bells_ = 0;
  int control_bytes_ = 0;
  std::tuple<int, int, int> saved_{0, 0, -1};
};

}  // namespace glyf::testing
