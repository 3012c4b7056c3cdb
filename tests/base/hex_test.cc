/*
 * Checks the hex helpers both ways: numbers appended to a bounded text, and characters turned into
 * digit values. SCOPED_TRACE names the table row that failed.
 */
#include "base/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace glyf::testing {
namespace {

TEST(HexTest, AppendsAtLeastTheWantedDigits) {
  const struct {
    std::uint16_t value;
    int min_digits;
    const char* text;
  } kCases[] = {
      {0x0, 1, "0"},       {0x330, 1, "330"},   {0xFCD0, 1, "FCD0"}, {0x7, 2, "07"},
      {0x5D, 2, "5D"},     {0x123, 2, "123"},   {0x0, 4, "0000"},    {0x21, 4, "0021"},
      {0x3D05, 4, "3D05"}, {0xFFFF, 4, "FFFF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // The x already there shows that digits are added behind existing text.
    base::Text<8> text("x");
    EXPECT_TRUE(base::AppendHex(text, c.value, c.min_digits));
    EXPECT_EQ(std::string(text.data(), text.length()), std::string("x") + c.text);
  }
}

TEST(HexTest, FullTextKeepsWhatFits) {
  base::Text<3> text;
  // Four digits meet three places: the call returns false and ABC stays.
  EXPECT_FALSE(base::AppendHex(text, 0xABCD, 1));
  EXPECT_EQ(std::string(text.data(), text.length()), "ABC");
}

TEST(HexTest, DigitValuesOfEitherCase) {
  const struct {
    char c;
    // '/' and ':' lie just outside the digits, '@' and 'G' just outside the letters.
    int value;
  } kCases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},
                {'G', -1}, {'g', -1}, {'/', -1}, {':', -1}, {'@', -1}, {' ', -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(base::HexDigitValue(c.c), c.value);
  }
}

}  // namespace
}  // namespace glyf::testing
