/*
 * Checks that SafeText turns control bytes and malformed UTF-8 into visible \xNN text while
 * printable ASCII and well-formed letters pass unchanged, and that SafeLines does the same but
 * keeps line ends.
 */
#include "glyf/system/safe_text.h"

#include <gtest/gtest.h>

namespace glyf {
namespace {

TEST(SafeText, ControlsAreShownAsHexBytes) {
  struct Case {
    const char* name;
    // A std::string, as one row holds a NUL and needs its length of 7 given.
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "receiver:in", "receiver:in"},
      {"an OSC title and a report request", "x\x1b]0;owned\x07\x1b[21t",
       "x\\x1b]0;owned\\x07\\x1b[21t"},
      {"line end, tab, NUL", std::string("a\nb\tc\0d", 7), "a\\x0ab\\x09c\\x00d"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"UTF-8 letters kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9"},
      {"C1 CSI as UTF-8",
       "a\xc2\x9b"
       "2J",
       "a\\xc2\\x9b2J"},
      {"C1 CSI as a raw byte",
       "a\x9b"
       "2J",
       "a\\x9b2J"},
      {"NEL as UTF-8", "\xc2\x85", "\\xc2\\x85"},
      {"first character after C1 kept", "\xc2\xa0", "\xc2\xa0"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"cut sequence", "\xe2\x82", "\\xe2\\x82"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SafeText(c.text), c.shown);
    // A second pass must change nothing, so the backslashes that the first pass writes are not
    // escaped again.
    EXPECT_EQ(SafeText(SafeText(c.text)), c.shown);
  }
}

TEST(SafeText, LinesKeepTheirEnds) {
  // SafeText would show these line ends as \x0a.
  EXPECT_EQ(SafeLines("one\x1b[2J\ntwo\n"), "one\\x1b[2J\ntwo\n");
  EXPECT_EQ(SafeLines(""), "");
}

}  // namespace
}  // namespace glyf
