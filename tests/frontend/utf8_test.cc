// The one UTF-8 reading glyf and the page share: how far a sequence goes,
// its code point, and when it is whole and in shortest form, at the edges
// of each length and for the bytes no sequence starts with.
#include "frontend/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace frontend {
namespace {

// Reads one UTF-8 sequence at a given index and checks what the result says of it, first at the
// start of short byte strings, then inside a mixed text. The lead byte alone sets the expected
// length, 0 when no sequence can start with it, while the length counts the bytes really there. A
// sequence can be complete and still not well formed.
TEST(Utf8, SequenceAtTheStart) {
  const struct {
    const char* what;
    // The NUL row spells out its size of 1, since a view made from a bare C string would end at
    // the zero and be empty.
    std::string_view bytes;
    // The length stops at the first byte that does not continue the sequence: E2 78 AC expects 3
    // but has length 1, although AC alone would be a continuation byte.
    std::size_t expected, length;
    char32_t code;
    // E0 81 81 is complete and gives 0, 1 and 1 as its bit groups, so 1 * 64 + 1 = 41h, but 41h
    // fits in one byte, so it is not well formed.
    bool complete, well_formed;
  } kCases[] = {
      {"NUL", {"\0", 1}, 1, 1, 0x00, true, true},
      {"ASCII ends at 7Fh", "\x7f", 1, 1, 0x7F, true, true},
      {"the first two-byte character", "\xc2\x80", 2, 2, 0x80, true, true},
      {"e acute, then more text", "\xc3\xa9x", 2, 2, 0xE9, true, true},
      {"the last two-byte character", "\xdf\xbf", 2, 2, 0x7FF, true, true},
      {"euro sign", "\xe2\x82\xac", 3, 3, 0x20AC, true, true},
      {"the last three-byte character", "\xef\xbf\xbf", 3, 3, 0xFFFF, true, true},
      {"a pictograph", "\xf0\x9f\x8e\xb9", 4, 4, 0x1F3B9, true, true},
      {"the last code point", "\xf4\x8f\xbf\xbf", 4, 4, 0x10FFFF, true, true},
      {"overlong three-byte A", "\xe0\x81\x81", 3, 3, 0x41, true, false},
      {"overlong four-byte euro", "\xf0\x82\x82\xac", 4, 4, 0x20AC, true, false},
      {"a surrogate", "\xed\xa0\x80", 3, 3, 0xD800, true, false},
      {"the first code point beyond Unicode", "\xf4\x90\x80\x80", 4, 4, 0x110000, true, false},
      {"cut short by the end", "\xe2\x82", 3, 2, 0x82, false, false},
      {"cut short by ASCII", "\xe2x\xac", 3, 1, 0x02, false, false},
      {"cut short by another lead", "\xf0\x9f\xc3\xa9", 4, 2, 0x1F, false, false},
      {"a stray continuation byte", "\x80\x80", 0, 1, 0, false, false},
      {"C0 could only be overlong ASCII", "\xc0\x80", 0, 1, 0, false, false},
      {"C1 likewise", "\xc1\xbf", 0, 1, 0, false, false},
      {"F5h would go beyond Unicode", "\xf5\x80\x80\x80", 0, 1, 0, false, false},
      {"FFh", "\xff", 0, 1, 0, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Utf8Sequence s = Utf8At(c.bytes, 0);
    EXPECT_EQ(s.expected, c.expected);
    EXPECT_EQ(s.length, c.length);
    // A sequence cut short has no code point to compare, so the code in those rows is not checked.
    if (c.complete) {
      EXPECT_EQ(s.code, c.code);
    }
    EXPECT_EQ(s.complete(), c.complete);
    EXPECT_EQ(s.well_formed(), c.well_formed);
  }
}

TEST(Utf8, SequenceInsideText) {
  // The a is at index 0, the e acute at 1 and 2, the euro sign at 3 to 5.
  constexpr std::string_view kText = "a\xc3\xa9\xe2\x82\xac";
  EXPECT_EQ(Utf8At(kText, 1).code, 0xE9u);
  EXPECT_EQ(Utf8At(kText, 3).code, 0x20ACu);
  EXPECT_EQ(Utf8At(kText, 2).expected, 0u);  // inside the e acute
  for (std::size_t at : {2u, 4u, 5u}) EXPECT_TRUE(IsUtf8Continuation(kText[at])) << at;
  // C3 and E2 have the top bit set as well, but lead bytes start with the bits 11 and continuation
  // bytes with 10.
  for (std::size_t at : {0u, 1u, 3u}) EXPECT_FALSE(IsUtf8Continuation(kText[at])) << at;
}

}  // namespace
}  // namespace frontend
