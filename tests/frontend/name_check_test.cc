// The one check of a name from outside the program: the field's own rule
// at its edges, and the refused character given as it is in the name (a
// front end makes it safe to show), the whole of its UTF-8 sequence.
#include "frontend/name_check.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend {
namespace {

TEST(NameCheck, TakesWhatTheFieldTakesAndSaysWhyNot) {
  const std::string kOnly = "a name takes only the ASCII characters from space to }, not ";
  const struct {
    std::string name;
    std::optional<std::string> refusal;
  } kCases[] = {
      {"", std::nullopt},
      {" }", std::nullopt},
      {"0123456789ABCDEF", std::nullopt},
      {"0123456789ABCDEFG", "it has 17 characters, a name at most 16"},
      {"Pad~", kOnly + "~"},
      {"a\tb", kOnly + "\t"},
      {"x\x1b[2J", kOnly + "\x1b"},
      {"\x7f", kOnly + "\x7f"},
      {"caf\xc3\xa9 au lait", kOnly + "\xc3\xa9"},
      {"\xe2\x82\xac", kOnly + "\xe2\x82\xac"},
      {"\xe9t\xe9", kOnly + "\xe9"},  // Latin-1, no UTF-8: the byte alone
      // Bytes count, as the field would hold them: eight two-byte letters
      // fit, and are refused for what they are.
      {std::string(9, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "it has 17 characters, a name at most 16"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NameRefusal(c.name), c.refusal) << c.name;
}

}  // namespace
}  // namespace frontend
