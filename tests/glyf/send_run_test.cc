#include "glyf/send_run.h"

#include <gtest/gtest.h>

namespace glyf {
namespace {

TEST(SendNames, RefusalsSayWhatTheFieldWouldNotTake) {
  struct Case {
    std::string name;
    std::string refusal;  // a part of it; empty: taken
  } cases[] = {
      {"", ""},
      {"Grand Piano", ""},
      {" a{  ", ""},
      {"-PAD-", ""},
      {"0123456789ABCDEF", ""},
      {"0123456789ABCDEFG", "it has 17 characters, a name at most 16"},
      {"a~b", "not ~"},
      {"caf\xc3\xa9",
       "\"caf\xc3\xa9\": a name takes only the ASCII characters from space to }, not \xc3\xa9"},
      {"x\x1b[2J",
       "\"x\\x1b[2J\": a name takes only the ASCII characters from space to }, not \\x1b"},
      {std::string(70000, 'A'), "it has 70000 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    Result<> taken = CheckName(c.name);
    std::string refusal = taken ? "" : taken.error().text;
    if (c.refusal.empty())
      EXPECT_EQ(refusal, "");
    else
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
}

}  // namespace
}  // namespace glyf
