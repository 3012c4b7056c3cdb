// Short 8-bit texts without a heap: a view, an in-place span of fixed length,
// and a fixed-capacity text. Every text the program handles is bounded (a path
// of 80, a field of 16, hex runs of a few hundred), so overflow is cut, never
// written past the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

struct TextView {
  const char* data = "";
  std::uint16_t length = 0;

  constexpr TextView() = default;
  constexpr TextView(const char* d, std::uint16_t n) : data(d), length(n) {}
  template <std::size_t N>
  constexpr TextView(const char (&literal)[N])  // NOLINT: literals convert implicitly
      : data(literal), length(static_cast<std::uint16_t>(N - 1)) {}

  constexpr char operator[](std::uint16_t i) const { return data[i]; }
  constexpr bool Contains(char c) const {
    for (std::uint16_t i = 0; i < length; ++i)
      if (data[i] == c) return true;
    return false;
  }
};

// A text of fixed length edited in place (a field's buffer).
struct TextSpan {
  char* data;
  std::uint16_t length;

  constexpr char& operator[](std::uint16_t i) const { return data[i]; }
  constexpr operator TextView() const { return {data, length}; }  // NOLINT
};

template <std::uint16_t Capacity>
class Text {
 public:
  constexpr Text() = default;
  constexpr Text(TextView v) { Append(v); }  // NOLINT: a view converts implicitly

  constexpr std::uint16_t length() const { return length_; }
  constexpr char operator[](std::uint16_t i) const { return data_[i]; }
  constexpr char& operator[](std::uint16_t i) { return data_[i]; }
  constexpr const char* data() const { return data_; }
  constexpr char* data() { return data_; }
  // NUL-terminated, for DOS calls that take an ASCIIZ name.
  constexpr const char* c_str() {
    data_[length_] = 0;
    return data_;
  }
  constexpr TextView view() const { return {data_, length_}; }
  constexpr operator TextView() const { return view(); }  // NOLINT
  constexpr TextSpan span() { return {data_, length_}; }

  constexpr void Clear() { length_ = 0; }
  // False when the text was full; the character is then dropped.
  constexpr bool Append(char c) {
    if (length_ >= Capacity) return false;
    data_[length_++] = c;
    return true;
  }
  constexpr bool Append(TextView v) {
    for (std::uint16_t i = 0; i < v.length; ++i)
      if (!Append(v[i])) return false;
    return true;
  }
  constexpr void Fill(char c, std::uint16_t n) {
    Clear();
    for (std::uint16_t i = 0; i < n; ++i) Append(c);
  }
  constexpr void Truncate(std::uint16_t n) {
    if (n < length_) length_ = n;
  }

 private:
  char data_[Capacity + 1] = {};
  std::uint16_t length_ = 0;
};

}  // namespace base
