// Code page 437's glyphs against the system's own codec, where it has them.
#include "pc/sim/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace pc::sim {
namespace {

TEST(Cp437, MatchesTheSystemCodecFrom20hUp) {
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;  // the codec keeps DEL; the PC shows a house
    SCOPED_TRACE(b);
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* in_p = &in;
    char* out_p = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1, out_left = 4;
    ASSERT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1));
    EXPECT_EQ(kCp437[b], out);
    EXPECT_EQ(Cp437FromUnicode(out), b);
  }
  iconv_close(cd);
}

}  // namespace
}  // namespace pc::sim
