// A list of names typed into the program's own name field on the simulated
// PC, the run asking the list at each key wait: each name typed as the field
// opens and left for the user to edit and send, the list moving on as it
// goes out, a field cleared by hand or taken by typed-ahead keys left to the
// user, the welcome screen's field left alone, a kept place, Escape and a
// failed send; and the SysEx ID put in every name message on the way.
#include "frontend/name_list_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/glyf.h"
#include "app/name_window.h"
#include "frontend/name_reading.h"
#include "frontend/program_run.h"

namespace frontend {
namespace {

using Keys = std::vector<pc::KeyCode>;
using Texts = std::vector<std::string>;

Keys Typed(const std::string& text) {
  return Keys(text.begin(), text.end());
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Keys kEnter = {pc::kKeyEnter};
const Keys kEscape = {pc::kKeyEscape};

// What the name field shows, its end's blanks dropped; "-" when the cursor
// is not in it (another field waits).
std::string FieldShown(const ScreenView& screen) {
  if (screen.Cursor().row != app::kNameRow - 1) return "-";
  std::string text;
  for (int c = 0; c < app::kNameFieldWidth; ++c)
    text += static_cast<char>(screen.Cell(app::kNameRow, app::kNameFieldColumn + c) & 0xFF);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The user: a script of keys for each key wait, the field as each wait
// found it, and the names of the messages taken; the send numbered fail_at
// (from 1) fails.
class ListUser : public FrontEnd, public MessageSink {
 public:
  void WaitForKeys(const ScreenView& screen, Keys& keys) override {
    seen.push_back(FieldShown(screen));
    if (next == script.size()) throw std::runtime_error("no keys left");
    keys = script[next++];
  }
  MessageSink& Midi() override { return *this; }
  std::uint8_t DeviceId() override { return device_id; }
  NameListProgress* NamesToType() override { return list ? &*list : nullptr; }

  Handed Hand(const std::vector<std::uint8_t>& message) override {
    if (++hands == fail_at) return {nullptr, Reach::kUnknown, true, "cut", {}};
    sent.push_back(NameInMessage(message).value_or("?"));
    device_bytes.push_back(message.size() > 2 ? message[2] : 0xFF);
    return {&log, Reach::kConnected, false, "", {}};
  }

  std::vector<Keys> script;
  std::size_t next = 0;
  std::optional<NameListProgress> list;
  std::uint8_t device_id = 0;
  int fail_at = 0;
  int hands = 0;
  Texts seen;
  Texts sent;
  std::vector<std::uint8_t> device_bytes;
  DeliveryLog log{{"out", false, "", ""}, Reach::kConnected};
};

class NameListRun : public ::testing::Test {
 protected:
  NameListRun()
      : drive_(std::filesystem::temp_directory_path() /
               ("glyf-list-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(drive_);
    std::filesystem::create_directories(drive_);
  }
  ~NameListRun() override { std::filesystem::remove_all(drive_); }

  void KeepAddress() { std::ofstream(drive_ / "GLYF.CFG", std::ios::binary) << "330\r\n"; }

  RunEnd Run(ListUser& user) {
    pc::sim::MachineOptions machine;
    machine.drive_c = drive_;
    ProgramRun run(machine, user);
    return run.Run([] { app::GlyfMain(); });
  }

  std::filesystem::path drive_;
};

TEST_F(NameListRun, EachNameIsTypedAsTheFieldOpensAndTheListMovesOnAsItGoes) {
  const Texts kList = {"Warm Pad", "Bass", "Strings"};
  const struct {
    const char* what;
    std::size_t from = 0;  // a kept place
    std::vector<Keys> script;
    Texts seen;  // the field at each key wait
    Texts sent;
    std::size_t next, list_sent;
  } kCases[] = {
      {"sent as typed, edited, then blank once done",
       0,
       {kEnter, Keys{pc::kKeyBackspace} + Typed("2") + kEnter, Typed(" 1") + kEnter, kEscape},
       {"Warm Pad", "Bass", "Strings", ""},
       {"Warm Pad", "Bas2", "Strings 1"},
       3,
       3},
      {"cleared by hand: not typed again, and the user's name moves the list on",
       0,
       {{pc::kKeyCtrlHome}, Typed("X") + kEnter, kEscape},
       {"Warm Pad", "", "Bass"},
       {"X"},
       1,
       1},
      {"typed ahead: the user's keys have the field, the list waits for the next opening",
       0,
       {kEnter + Typed("Z"), kEnter, kEscape},
       {"Warm Pad", "Z", "Bass"},
       {"Warm Pad", "Z"},
       1,
       1},
      {"Escape mid-list", 0, {kEnter, kEscape}, {"Warm Pad", "Bass"}, {"Warm Pad"}, 1, 1},
      {"from a kept place", 2, {kEnter, kEscape}, {"Strings", ""}, {"Strings"}, 3, 1},
  };
  KeepAddress();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ListUser user;
    user.list.emplace(kList, c.from);
    user.script = c.script;
    RunEnd end = Run(user);
    EXPECT_EQ(end.fault, "");
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(user.seen, c.seen);
    EXPECT_EQ(user.sent, c.sent);
    EXPECT_EQ(user.list->next(), c.next);
    EXPECT_EQ(user.list->sent(), c.list_sent);
  }
}

TEST_F(NameListRun, TheWelcomeScreensFieldIsLeftAlone) {
  ListUser user;
  user.list.emplace(Texts{"Warm Pad"});
  user.script = {Typed("330") + kEnter, kEscape};
  RunEnd end = Run(user);
  EXPECT_EQ(end.fault, "");
  EXPECT_EQ(user.seen, (Texts{"-", "Warm Pad"}));
}

TEST_F(NameListRun, ASendThatFailsLeavesTheListWhereItWas) {
  KeepAddress();
  ListUser user;
  user.list.emplace(Texts{"Warm Pad", "Bass"});
  user.fail_at = 1;
  user.script = {kEnter};
  RunEnd end = Run(user);
  EXPECT_EQ(end.midi_failure, "cut");
  EXPECT_EQ(user.list->next(), 0u);
  EXPECT_EQ(user.list->sent(), 0u);
}

TEST_F(NameListRun, EveryNameMessageGoesToTheSysExId) {
  KeepAddress();
  for (std::uint8_t id : {0, 1, 16, 127}) {
    SCOPED_TRACE(static_cast<int>(id));
    ListUser user;
    user.device_id = id;
    user.list.emplace(Texts{"Warm Pad"});
    user.script = {kEnter, Typed("Own") + kEnter, kEscape};
    RunEnd end = Run(user);
    EXPECT_EQ(end.fault, "");
    EXPECT_EQ(user.sent, (Texts{"Warm Pad", "Own"})) << "read back whatever the ID";
    EXPECT_EQ(user.device_bytes, (std::vector<std::uint8_t>{id, id}));
    EXPECT_TRUE(user.list->done());
  }
}

TEST(NameListPlace, SaysWhereTheListIs) {
  NameListProgress list({"Warm Pad", "Bass"}, 1, 1);
  EXPECT_EQ(list.Place(), (ListPlace{2, 1, 1, "Bass"}));
  NameListProgress done({"Warm Pad", "Bass"}, 5, 9);
  EXPECT_EQ(done.Place(), (ListPlace{2, 2, 2, ""})) << "a kept place past the end is the end";
}

}  // namespace
}  // namespace frontend
