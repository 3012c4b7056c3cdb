// The SysEx ID a name message is sent to: the IDs taken as the synthesizer
// shows them, the device byte of the program's own message set to each
// with nothing else changed, other messages left alone, and the name read
// back whatever the ID.
#include "frontend/device_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/name_reading.h"
#include "name_message_test_base.h"

namespace frontend {
namespace {

TEST(DeviceId, TakesZeroTo127InDecimal) {
  const struct {
    std::string text;
    std::optional<std::uint8_t> id;
  } kCases[] = {
      {"0", 0},
      {"1", 1},
      {"16", 16},
      {"127", 127},
      {"0127", 127},
      {"128", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"10h", std::nullopt},
      {"sixteen", std::nullopt},
      {"99999999999999999999", std::nullopt},  // no overflow to a small number
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseDeviceId(c.text), c.id) << c.text;
}

class DeviceIdTest : public NameMessageTest {};

TEST_F(DeviceIdTest, OnlyTheDeviceByteOfANameMessageChanges) {
  const std::vector<std::uint8_t> sent = MessageFor("Warm Pad");
  ASSERT_GT(sent.size(), 5u);
  ASSERT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 4),
            (std::vector<std::uint8_t>{0xF0, 0x07, 0x00, 0x78}));
  for (std::uint8_t id : {0, 1, 16, 127}) {
    SCOPED_TRACE(static_cast<int>(id));
    std::vector<std::uint8_t> addressed = AddressedTo(sent, id);
    std::vector<std::uint8_t> expected = sent;
    expected[2] = id;
    EXPECT_EQ(addressed, expected);
    EXPECT_EQ(NameInMessage(addressed), "Warm Pad");
  }
  // A byte that is no data byte would be no device: the message is no name
  // message.
  std::vector<std::uint8_t> not_data = sent;
  not_data[2] = 0x80;
  EXPECT_EQ(NameInMessage(not_data), std::nullopt);
}

TEST(DeviceId, OtherMessagesGoAsTheyAre) {
  const std::vector<std::vector<std::uint8_t>> kOthers = {
      {0x90, 0x3C, 0x7F},
      {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7},  // universal, device 00
      {0xF0, 0x07, 0x00, 0x77, 0x14, 0xF7},  // Kurzweil, another product
      {0xF0, 0x07, 0x00, 0x78, 0x00, 0xF7},  // the K2000, another message type
      {0xF0, 0x07, 0x00, 0x78},              // cut before its type
      {0xF8},
      {},
  };
  for (const auto& m : kOthers) EXPECT_EQ(AddressedTo(m, 16), m);
}

}  // namespace
}  // namespace frontend
