// The name read back from the bytes of the message the program sends, for the
// status line and the summary: every name character, both ends of the
// length, and messages that are no name message.
#include "frontend/name_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "name_message_test_base.h"

namespace frontend {
namespace {

class NameReading : public NameMessageTest {};

TEST_F(NameReading, ReadsWhatTheProgramSent) {
  // The message gives ' ' and '{' one code, '!' and '|' another, '"' and '}'
  // a third: the first of each pair comes back.
  const struct {
    std::string sent, read;
  } kNames[] = {
      {"", ""},
      {"A1", "A1"},
      {"9999999999999999", "9999999999999999"},
      {"0123456789", "0123456789"},
      {"Piano & Strings", "Piano & Strings"},
      {"@_`az:?", "@_`az:?"},
      {"{|}", " !\""},
  };
  for (const auto& n : kNames) EXPECT_EQ(NameInMessage(MessageFor(n.sent)), n.read) << n.sent;
  std::string every;
  for (char c = ' '; c <= '}'; ++c) every += c;
  for (std::size_t i = 0; i < every.size(); i += app::kMaxNameLength) {
    std::string name = every.substr(i, app::kMaxNameLength);
    std::optional<std::string> read = NameInMessage(MessageFor(name));
    ASSERT_TRUE(read.has_value()) << name;
    ASSERT_EQ(read->size(), name.size()) << name;
    for (std::size_t k = 0; k < name.size(); ++k)
      EXPECT_EQ(app::CharacterCode((*read)[k]), app::CharacterCode(name[k])) << name;
  }
}

TEST_F(NameReading, OtherMessagesCarryNoName) {
  std::vector<std::uint8_t> whole = MessageFor("AB");
  std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
  std::vector<std::uint8_t> other_maker = whole;
  other_maker[1] = 0x41;
  std::vector<std::uint8_t> longer = whole;
  longer.push_back(0xF7);
  // Seventeen characters: one more than the field holds.
  std::vector<std::uint8_t> seventeen = MessageFor("ABCDEFGHIJKLMNOP");
  std::vector<std::uint8_t> one = MessageFor("Q");
  // A letter is 0D 40 and its code, then 09 13 00 08 13 00.
  std::vector<std::uint8_t> q_piece(one.end() - 1 - 9, one.end() - 1);
  seventeen.insert(seventeen.end() - 1, q_piece.begin(), q_piece.end());
  for (const auto& m : {cut, other_maker, longer, seventeen,
                        std::vector<std::uint8_t>{0x90, 0x3C, 0x7F}, std::vector<std::uint8_t>{}})
    EXPECT_EQ(NameInMessage(m), std::nullopt);
}

}  // namespace
}  // namespace frontend
