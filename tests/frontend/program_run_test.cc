// The one run every front end shares, with a stand-in front end and small
// stand-in programs: the card's bytes handed on as whole messages and noted
// in the log the sink names, the card stopped at the first failure, the
// screen the front end starts with, the changes and scrolls it is told of,
// and the ways a run ends.
#include "frontend/program_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "pc/pc.h"

namespace frontend {
namespace {

constexpr std::uint16_t kData = 0x330;
constexpr std::uint16_t kCommand = 0x331;

// Takes messages until the one numbered fail_at (from 1), which fails.
class StandInSink : public MessageSink {
 public:
  Handed Hand(const std::vector<std::uint8_t>& message) override {
    handed.push_back(message);
    if (static_cast<int>(handed.size()) == fail_at)
      return {nullptr, Reach::kUnknown, true, "cut", {}};
    return {&log, Reach::kConnected, false, "", {}};
  }

  int fail_at = 0;
  std::vector<std::vector<std::uint8_t>> handed;
  DeliveryLog log{{"out", false, "", ""}, Reach::kConnected};
};

// Keys from a list, then a fault; what it was told, in order.
class StandInFrontEnd : public FrontEnd {
 public:
  PowerOn Start() override { return power_on; }
  void WaitForKeys(const ScreenView&, std::vector<pc::KeyCode>& keys) override {
    if (stop_signal != 0) throw EndRun{stop_signal};
    if (next == script.size()) throw std::runtime_error("no key left");
    keys.push_back(script[next++]);
  }
  MessageSink& Midi() override { return sink; }
  void ScreenChanged(int row, int first, int last) override {
    changes.emplace_back(row, first, last);
  }
  void Scrolling(const ScreenView&, int top, int bottom, int lines) override {
    scrolls.emplace_back(top, bottom, lines);
  }
  void Beeped() override { ++beeps; }
  void MessageHanded() override { ++handed_news; }

  PowerOn power_on;
  std::vector<pc::KeyCode> script = {pc::kKeyEscape};
  std::size_t next = 0;
  int stop_signal = 0;
  StandInSink sink;
  std::vector<std::tuple<int, int, int>> changes;
  std::vector<std::tuple<int, int, int>> scrolls;
  int beeps = 0;
  int handed_news = 0;
};

void SendBytes(std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) pc::PortWrite(kData, b);
}

TEST(ProgramRun, MessagesGoWholeToTheSinkAndTheFirstFailureStopsTheCard) {
  StandInFrontEnd front_end;
  front_end.sink.fail_at = 3;  // F0 01 F7
  ProgramRun run({}, front_end);
  RunEnd end = run.Run([] {
    pc::PortWrite(kCommand, 0xFF);
    pc::PortWrite(kCommand, 0x3F);
    SendBytes({0xF0, 0x07, 0x00, 0x78});  // no message until F7h
    SendBytes({0xF7, 0xF8});              // a message and a real-time byte
    SendBytes({0xF0, 0x01, 0xF7});        // the one that fails
    SendBytes({0xF0, 0x02, 0xF7});        // after the card stopped
    pc::DosReadKey();
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.midi_failure, "cut");
  EXPECT_TRUE(end.card_addressed);
  using Message = std::vector<std::uint8_t>;
  EXPECT_EQ(front_end.sink.handed,
            (std::vector<Message>{{0xF0, 0x07, 0x00, 0x78, 0xF7}, {0xF8}, {0xF0, 0x01, 0xF7}}));
  EXPECT_EQ(front_end.handed_news, 3);
  // The sink's log counts what it took; the failed message counts nowhere.
  const std::string line = front_end.sink.log.StatusLine(200);
  EXPECT_NE(line.find("no names sent, 2 others"), std::string::npos) << line;
}

TEST(ProgramRun, TheScreenStartsAsTheFrontEndFindsItAndItsChangesAreTold) {
  StandInFrontEnd front_end;
  front_end.power_on.every_cell = 0x0700;
  front_end.power_on.cursor = pc::CursorState{12, 40, 0};
  front_end.power_on.typed_ahead = {'a'};
  front_end.script = {pc::kKeyEscape};
  ProgramRun run({}, front_end);
  EXPECT_EQ(run.screen().Cell(25, 80), 0x0700);
  EXPECT_EQ(run.screen().Cursor().row, 12);
  EXPECT_EQ(run.screen().Cursor().column, 40);
  front_end.changes.clear();
  std::vector<int> keys;
  RunEnd end = run.Run([&] {
    pc::PokeWord(pc::kColourVideoSegment, (2 * 80 + 5) * 2, 0x1E41);  // row 3, column 6
    pc::PokeWord(pc::kColourVideoSegment + 0x100, 0, 0x1E42);         // page 1: not shown
    pc::BiosScrollUp(1, 0x07, 0, 0, 24, 79);                          // the whole width
    pc::BiosScrollUp(1, 0x07, 0, 0, 24, 39);                          // half of it
    keys.push_back(pc::DosReadKey());
    keys.push_back(pc::DosReadKey());
  });
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(keys, (std::vector<int>{'a', pc::kKeyEscape}));
  ASSERT_FALSE(front_end.changes.empty());
  EXPECT_EQ(front_end.changes.front(), std::make_tuple(2, 5, 5));
  EXPECT_EQ(front_end.scrolls, (std::vector<std::tuple<int, int, int>>{{0, 24, 1}}));
}

TEST(ProgramRun, ARunEndsByTheProgramTheFrontEndOrAFault) {
  struct Case {
    const char* what;
    int stop_signal;
    std::vector<pc::KeyCode> script;
    RunEnd expected;
  };
  RunEnd by_program;
  by_program.status = 7;
  RunEnd by_front_end;
  by_front_end.stop_signal = 15;
  RunEnd by_fault;
  by_fault.fault = "no key left";
  const Case cases[] = {
      {"the program", 0, {pc::kKeyEscape}, by_program},
      {"the front end", 15, {}, by_front_end},
      {"a fault", 0, {}, by_fault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInFrontEnd front_end;
    front_end.stop_signal = c.stop_signal;
    front_end.script = c.script;
    ProgramRun run({}, front_end);
    RunEnd end = run.Run([] {
      pc::DosReadKey();
      pc::DosTerminate(7);
    });
    EXPECT_EQ(end.status, c.expected.status);
    EXPECT_EQ(end.stop_signal, c.expected.stop_signal);
    EXPECT_EQ(end.fault, c.expected.fault);
  }
}

}  // namespace
}  // namespace frontend
