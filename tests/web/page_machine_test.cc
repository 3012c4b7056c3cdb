// The page's PC has its card wherever the program looks: with each GLYF.CFG
// the program takes, and with each address typed on the welcome screen, the
// program on the page's machine reaches the name window and its name goes
// out; a GLYF.CFG it refuses brings the welcome screen, and the name goes
// out after it as well. A card pinned at 330h would lose all but 330h.
#include "web/page_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/glyf.h"
#include "app/program_path.h"
#include "frontend/name_reading.h"
#include "pc/key_codes.h"
#include "support/sim_fixture.h"

namespace web {
namespace {

class PageMachine : public glyf::testing::SimTest {
 protected:
  struct Run {
    int status = -1;
    bool welcome = false;  // the welcome screen was up at the first key
    std::optional<std::string> name_sent;
  };

  // The program on a fresh page machine over the page's drive: these keys
  // at the first key wait, then "A", Enter and Escape.
  Run RunWithKeys(std::vector<pc::KeyCode> keys) {
    drive_c_.DropOpenFiles();
    Reboot(PageMachineOptions(false, drive_c_));
    for (pc::KeyCode k : {pc::KeyCode{'A'}, pc::kKeyEnter, pc::kKeyEscape}) keys.push_back(k);
    Run run;
    host().key_source = [&, done = false](pc::sim::Machine& m) mutable {
      if (done) return;
      done = true;
      run.welcome =
          glyf::testing::ScreenText(m).find("Welcome to Glyphcaster") != std::string::npos;
      for (pc::KeyCode k : keys) m.PushKey(k);
    };
    run.status = RunProgram([] { app::GlyfMain(); });
    run.name_sent = frontend::NameInMessage(midi_out());
    return run;
  }

  void WriteConfig(const std::string& bytes) {
    drive_c_.Put(app::kConfigFileName, {bytes.begin(), bytes.end()});
  }
  void RemoveConfig() { drive_c_.Remove(app::kConfigFileName); }

 private:
  pc::sim::MemoryDrive drive_c_;  // the page's, across its runs
};

TEST_F(PageMachine, EveryKeptAddressReachesTheCard) {
  struct Config {
    const char* what;
    std::string bytes;
    bool taken;  // the program takes the address without asking
  };
  const Config configs[] = {
      {"as the welcome screen writes it", "330\r\n", true},
      {"the other usual address", "300\r\n", true},
      {"no line end", "2A0", true},
      {"lower case", "2a0\n", true},
      {"a plus sign", "+320", true},
      {"a minus sign: two's complement", "-330", true},
      {"leading zeros", "00000000000000000310", true},
      {"junk after the digits", "340 the MIDI card", true},
      {"the lowest card port", "100", true},
      {"the highest usable", "FFFE", true},
      {"Ctrl+Z ends the line", "330\x1A", true},
      {"the first 128 bytes read", std::string(125, '0') + "330", true},
      {"a system-board port", "FF", false},
      {"wraps the command port to 0", "FFFF", false},
      {"past 16 bits", "10330", false},
      {"a blank before the digits", " 330", false},
      {"no digits", "xyz", false},
      {"an empty first line", "\r\n330", false},
      {"only 128 bytes read", std::string(126, '0') + "330", false},
  };
  for (const Config& c : configs) {
    SCOPED_TRACE(c.what);
    WriteConfig(c.bytes);
    // Refused, the welcome screen offers 330: Enter takes it.
    Run run = RunWithKeys(c.taken ? std::vector<pc::KeyCode>{} : std::vector{pc::kKeyEnter});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.welcome, !c.taken);
    EXPECT_EQ(run.name_sent, "A");
  }
}

TEST_F(PageMachine, EveryAddressTypedOnTheWelcomeScreenReachesTheCard) {
  // The field takes only the digits 3 and 0, three of them over the 330 it
  // offers; these are the addresses it accepts.
  for (const char* typed : {"330", "300", "303", "333"}) {
    SCOPED_TRACE(typed);
    RemoveConfig();
    std::vector<pc::KeyCode> keys(typed, typed + 3);
    keys.push_back(pc::kKeyEnter);
    Run first = RunWithKeys(keys);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.welcome);
    EXPECT_EQ(first.name_sent, "A");
    // The next start takes the address it kept.
    Run next = RunWithKeys({});
    EXPECT_EQ(next.status, 0);
    EXPECT_FALSE(next.welcome);
    EXPECT_EQ(next.name_sent, "A");
  }
}

}  // namespace
}  // namespace web
