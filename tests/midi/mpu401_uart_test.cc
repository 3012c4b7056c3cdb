#include "midi/mpu401_uart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

using pc::sim::PortAccess;

constexpr midi::PortSet k330 = {0x331, 0x331, 0x330};

class MpuUartTest : public SimTest {
 protected:
  int StatusReads() {
    int n = 0;
    for (const auto& a : port_trace())
      if (a.kind == PortAccess::kRead && a.port == 0x331) ++n;
    return n;
  }
};

TEST_F(MpuUartTest, ResetWritesBothCommandsEachFollowedByTheHandshake) {
  ASSERT_TRUE(midi::MpuReset(k330));
  EXPECT_EQ(TraceLines(port_trace()),
            (std::vector<std::string>{"out 331 FF", "in 330 FE", "in 331 BF", "out 331 3F",
                                      "in 330 FE", "in 331 BF"}));
  EXPECT_TRUE(machine().mpu().uart_mode());
  EXPECT_TRUE(midi_out().empty());
}

TEST_F(MpuUartTest, SendByteWritesTheLowByteFirstThenWaits) {
  midi::MpuReset(k330);
  ClearPortTrace();
  ASSERT_TRUE(midi::MpuSendByte(k330, 0x114));
  EXPECT_EQ(TraceLines(port_trace()),
            (std::vector<std::string>{"out 330 14", "in 330 FE", "in 331 BF"}));
  EXPECT_EQ(midi_out(), (std::vector<std::uint8_t>{0x14}));
}

TEST_F(MpuUartTest, HexStringsSendOneBytePerPair) {
  struct Case {
    const char* hex;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"F7", {0xF7}},
      {"F0070078", {0xF0, 0x07, 0x00, 0x78}},
      {"ABC", {0xAB, 0x0C}},  // a lone last digit is a byte of its own
      {"", {}},
      {"G1x", {0x01, 0x00}},  // no hex digit: read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    Reboot({});
    midi::MpuReset(k330);
    ClearPortTrace();
    ASSERT_TRUE(midi::MpuSendHex(k330, base::TextView(c.hex, std::strlen(c.hex))));
    EXPECT_EQ(midi_out(), c.bytes);
    EXPECT_EQ(port_trace().size(), 3 * c.bytes.size());  // nothing for ""
  }
}

TEST_F(MpuUartTest, LongestTextEndsAfterItsLastDigit) {
  // 65535 digits: 32767 pairs and a lone last digit. Past that byte the card
  // stops answering, so a send that ran on would end in the time-out.
  const std::string hex(0xFFFF, '1');
  midi::MpuReset(k330);
  StopPortTrace();
  test_clock().reads_per_tick = 2;
  std::uint32_t sent = 0;
  std::uint8_t last = 0;
  host().midi_sink = [&](std::uint8_t byte) {
    last = byte;
    return ++sent <= 0x8000;
  };
  EXPECT_TRUE(midi::MpuSendHex(k330, base::TextView(hex.data(), 0xFFFF)));
  EXPECT_EQ(sent, 0x8000u);
  EXPECT_EQ(last, 0x01);
}

TEST_F(MpuUartTest, BusyCardIsPolledUntilReady) {
  midi::MpuReset(k330);
  machine().instruments().card_busy_polls = 5;
  ClearPortTrace();
  ASSERT_TRUE(midi::MpuSendByte(k330, 0x90));
  EXPECT_EQ(StatusReads(), 6);
  EXPECT_EQ(port_trace().front(), (PortAccess{PortAccess::kWrite, 0x330, 0x90}));
}

TEST_F(MpuUartTest, AbsentCardTimesOutAfterAboutOneSecondOfTicks) {
  struct Case {
    const char* name;
    std::uint32_t start_tick;
  } cases[] = {{"morning", 1000}, {"across midnight", pc::sim::kTicksPerDay - 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    machine().instruments().card_absent = true;
    test_clock().ticks = c.start_tick;
    test_clock().reads_per_tick = 3;
    EXPECT_FALSE(midi::MpuReset(k330));
    // The first write's handshake gives up; the second command is never written.
    std::uint32_t elapsed =
        (test_clock().ticks + pc::sim::kTicksPerDay - c.start_tick) % pc::sim::kTicksPerDay;
    EXPECT_EQ(elapsed, midi::kTimeoutTickChanges);
    EXPECT_EQ(TraceLines(port_trace()).front(), "out 331 FF");
    for (const auto& a : port_trace())
      EXPECT_FALSE(a.kind == PortAccess::kWrite && a.value == 0x3F);
  }
}

// Each poll is a port read, and a port read costs bus time as on ISA, so the
// million polls of the cap take a second of machine time on the host's clock
// too, however fast the host runs them: the time-out spans 18 or 19 ticks
// (the 19th change ends it early), as on a PC, not the fraction of a tick
// the host took.
TEST_F(MpuUartTest, AbsentCardTimesOutAfterAboutOneSecondOfMachineTime) {
  machine().instruments().card_absent = true;
  machine().SetClock(pc::sim::HostTickClock());
  StopPortTrace();
  auto tick = [] { return pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount); };
  const std::uint16_t start = tick();
  EXPECT_FALSE(midi::MpuReset(k330));
  const std::uint16_t span = static_cast<std::uint16_t>(tick() - start);
  EXPECT_GE(span, 18u);
  EXPECT_LE(span, midi::kTimeoutTickChanges);
}

TEST_F(MpuUartTest, StuckCardTimesOutOnThePollCapWhenTheTimerStandsStill) {
  machine().instruments().card_stuck_busy = true;
  StopPortTrace();
  EXPECT_FALSE(midi::MpuSendByte(k330, 0x90));
  EXPECT_EQ(test_clock().ticks, 0u);
}

TEST_F(MpuUartTest, CardWhoseOutputFailsStopsAnswering) {
  midi::MpuReset(k330);
  host().midi_sink = [](std::uint8_t) { return false; };
  test_clock().reads_per_tick = 2;
  EXPECT_FALSE(midi::MpuSendHex(k330, "F0F7"));
  EXPECT_EQ(port_trace().back().port, 0x331);  // F7 was never written
}

}  // namespace
}  // namespace glyf::testing
