// UTF-8 read one sequence at a time, for everything glyf and the page take
// from outside as UTF-8: the terminal's key bytes, text made safe to show,
// the status line's columns and the names given to --send. The one reading
// of lead and continuation bytes; each user decides what to do with a
// sequence that is cut short or not in shortest form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace frontend {

// A byte that goes on a sequence rather than starting one: 10xxxxxx.
constexpr bool IsUtf8Continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The bytes a sequence with this lead byte has: 1 for ASCII, 2 to 4 for the
// leads C2h-F4h, 0 for a byte no sequence starts with (a continuation byte,
// C0h and C1h, which could only start overlong forms of ASCII, and F5h-FFh,
// which would start code points beyond 10FFFFh).
constexpr std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

struct Utf8Sequence {
  std::size_t expected = 0;  // the lead's length; 0 when no sequence starts there
  std::size_t length = 0;    // bytes present: the lead and the continuations that follow it
  char32_t code = 0;         // the code point, when complete

  constexpr bool complete() const { return expected != 0 && length == expected; }
  // Complete, in shortest form, and a Unicode scalar value (no surrogate, at
  // most 10FFFFh).
  constexpr bool well_formed() const {
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return complete() && code >= kShortest[expected] && code <= 0x10FFFF &&
           (code < 0xD800 || code > 0xDFFF);
  }
};

// The sequence that starts at text[at] (at < text.size()). Its length is at
// least 1, so a reader that steps by it always moves on: a byte no sequence
// starts with is a length of its own.
constexpr Utf8Sequence Utf8At(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  Utf8Sequence s;
  s.expected = Utf8SequenceLength(byte(at));
  s.length = 1;
  if (s.expected == 0) return s;
  // The lead's payload bits: all seven of ASCII, fewer as the length grows.
  s.code = byte(at) & (s.expected == 1 ? 0x7F : 0x7F >> s.expected);
  while (s.length < s.expected && at + s.length < text.size() &&
         IsUtf8Continuation(byte(at + s.length))) {
    s.code = s.code << 6 | (byte(at + s.length) & 0x3F);
    ++s.length;
  }
  return s;
}

}  // namespace frontend
