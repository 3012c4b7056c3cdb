/*
 * Checks the MIDI message that types a name into the synthesizer, byte by byte as it leaves a
 * simulated card. Expected messages are put together from a fixed opening, one group of events per
 * character with its closing events, and the end byte F7. Send starts a new machine and resets the
 * card before sending, so the bytes it returns belong to one name. The names the entry field
 * admits are checked separately, without a card.
 */
#include "app/name_message.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

constexpr midi::PortSet k330 = {0x331, 0x331, 0x330};
using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(const Bytes& piece, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// 5 + 48 + 3 + 48 = 104 bytes, so an empty name with its F7 makes 105.
const Bytes kOpening = Join({{0xF0, 0x07, 0x00, 0x78, 0x14},
                             Repeat({0x09, 0x12, 0x00}, 16),
                             {0x08, 0x12, 0x00},
                             Repeat({0x09, 0x22, 0x00}, 16)});
const Bytes kCharacterEnd = {0x09, 0x13, 0x00, 0x08, 0x13, 0x00};

class NameMessageTest : public SimTest {
 protected:
  Bytes Send(const std::string& name) {
    Reboot({});
    // The card is reset before a message is sent. EXPECT is used since ASSERT can't stand in a
    // function that returns a value.
    EXPECT_TRUE(midi::MpuReset(k330));
    EXPECT_TRUE(app::SendNameMessage(k330, base::TextView(name.data(), name.size())));
    return midi_out();
  }
};

TEST_F(NameMessageTest, EmptyNameIsTheOpeningAndTheEnd) {
  Bytes message = Send("");
  EXPECT_EQ(message, Join({kOpening, {0xF7}}));
  EXPECT_EQ(message.size(), 105u);
}

TEST_F(NameMessageTest, LetterThenDigit) {
  // A letter is one event that carries its code. A digit d is d + 1 equal events, so 1 takes two.
  // 104 + 9 + 12 + 1 gives the 126 below.
  Bytes expected = Join({kOpening,
                         {0x0D, 0x40, 0x61},
                         kCharacterEnd,
                         Repeat({0x09, 0x00, 0x00}, 2),
                         kCharacterEnd,
                         {0xF7}});
  EXPECT_EQ(Send("A1"), expected);
  EXPECT_EQ(expected.size(), 126u);
}

TEST_F(NameMessageTest, LengthsFollowTheCharacterGroups) {
  // Nine is the longest digit: 10 events and the closing pair make 36 bytes, and 16 * 36 + 105 =
  // 681. A letter takes 9 bytes, so 16 of them give 249.
  EXPECT_EQ(Send("9999999999999999").size(), 681u);
  EXPECT_EQ(Send("ABCDEFGHIJKLMNOP").size(), 249u);
  EXPECT_EQ(Send("0").size(), 105u + 9u);
}

TEST_F(NameMessageTest, CharacterEvents) {
  // Characters from blank to _ other than digits send their ASCII code plus 20h, so @ (40h) gives
  // 60h. From ` on it is the code less 3Bh: a (61h) gives 26h. That brings { (7Bh) to 40h, the
  // same as a blank.
  struct Case {
    const char* name;
    Bytes events;  // without the group's closing events
  } cases[] = {
      {" ", {0x0D, 0x40, 0x40}},
      {"{", {0x0D, 0x40, 0x40}},
      {"!", {0x0D, 0x40, 0x41}},
      {"|", {0x0D, 0x40, 0x41}},
      {"\"", {0x0D, 0x40, 0x42}},
      {"}", {0x0D, 0x40, 0x42}},
      {":", {0x0D, 0x40, 0x5A}},
      {"?", {0x0D, 0x40, 0x5F}},
      {"@", {0x0D, 0x40, 0x60}},
      {"Z", {0x0D, 0x40, 0x7A}},
      {"_", {0x0D, 0x40, 0x7F}},
      {"`", {0x0D, 0x40, 0x25}},
      {"a", {0x0D, 0x40, 0x26}},
      {"z", {0x0D, 0x40, 0x3F}},
      {"0", Repeat({0x09, 0x00, 0x00}, 1)},
      {"9", Repeat({0x09, 0x00, 0x00}, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(c.name), Join({kOpening, c.events, kCharacterEnd, {0xF7}}));
  }
}

TEST_F(NameMessageTest, EveryAdmittedCharacterMakesOneWellFormedMessage) {
  for (int a = 32; a <= 125; ++a) {
    SCOPED_TRACE(a);
    Bytes message = Send(std::string(1, static_cast<char>(a)));
    ASSERT_GE(message.size(), 2u);
    EXPECT_EQ(message.front(), 0xF0);
    EXPECT_EQ(message.back(), 0xF7);
    // Between F0 and F7 a MIDI system exclusive message may carry only bytes below 80h.
    for (std::size_t i = 1; i + 1 < message.size(); ++i) ASSERT_LT(message[i], 0x80) << i;
  }
}

// The limits are sixteen characters and the codes 32 to 125. An empty name is taken.
TEST(NameCharacters, NamesTheFieldTakes) {
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {
      {"", true},
      {"Grand Piano", true},
      {" !{}", true},
      {"0123456789ABCDEF", true},
      {"0123456789ABCDEFG", false},  // seventeen
      {"a~b", false},                // tilde has no code
      {"caf\xC3\xA9", false},        // not ASCII
      {"tab\there", false},
      {"del\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::IsNameTheFieldTakes(
                  base::TextView(c.name, static_cast<std::uint16_t>(std::strlen(c.name)))),
              c.taken);
  }
}

TEST_F(NameMessageTest, LeadingBlanksAreSent) {
  Bytes blank = Join({{0x0D, 0x40, 0x40}, kCharacterEnd});
  EXPECT_EQ(Send("  A"), Join({kOpening, blank, blank, {0x0D, 0x40, 0x61}, kCharacterEnd, {0xF7}}));
}

TEST_F(NameMessageTest, TimeOutStopsTheMessage) {
  ASSERT_TRUE(midi::MpuReset(k330));
  // Set after the reset, which needs a card that answers. F0 still goes out, then the wait runs
  // out and nothing follows, not even F7.
  machine().instruments().card_stuck_busy = true;
  test_clock().reads_per_tick = 4;
  EXPECT_FALSE(app::SendNameMessage(k330, "AB"));
  EXPECT_EQ(midi_out(), (Bytes{0xF0}));
}

}  // namespace
}  // namespace glyf::testing
