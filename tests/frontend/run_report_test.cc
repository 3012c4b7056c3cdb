// The end-of-run report the terminal run and glyf --send share: which lines
// a run's end brings, in which order, the count always last.
#include "frontend/run_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

// Builds one finished run for each table row and compares the whole list of lines from
// EndOfRunReport, so a missing, extra or misplaced line fails that row. A row gives how the run
// ended, whether the card was pinned and whether the screen was shown. Its own lines leave out the
// summary, which the loop takes from the log and puts at the end.
TEST(EndOfRunReport, SaysWhatTheRunsEndCallsForInOrder) {
  // The 300h and /d/GLYF.CFG in this text come from mpu_base and drive_c as the loop sets them, so
  // they must change together.
  const std::string kHint =
      "the program looks for the MIDI interface elsewhere than at 300h, where --mpu pins the "
      "card: delete /d/GLYF.CFG to choose the address again, or give --mpu the address in it";
  const std::string kTimeout = "The MIDI interface at 330h does not respond.";
  // The hint is expected only with status 2, a pinned card that was never addressed and no MIDI
  // failure; neighbouring rows change one of these to make it go away.
  struct Case {
    const char* what;
    int status;
    int stop_signal;
    std::string fault;
    std::string midi_failure;
    bool card_addressed;
    bool pinned;
    bool screen_shown;
    std::vector<std::string> lines;  // before the summary
  } cases[] = {
      {"Escape", 0, 0, "", "", true, true, false, {}},
      {"a pinned card missed, on the terminal", 2, 0, "", "", false, true, true, {kHint}},
      {"a pinned card missed, with no screen", 2, 0, "", "", false, true, false, {kTimeout, kHint}},
      {"a jumperless card is never missed", 2, 0, "", "", false, false, true, {}},
      {"the card reached, then its time-out", 2, 0, "", "", true, true, true, {}},
      {"the output failed: its words, no hint",
       2,
       0,
       "",
       "/dev/full: No space left on device",
       false,
       true,
       false,
       {kTimeout, "the MIDI output failed: /dev/full: No space left on device"}},
      {"a fault of the simulated PC",
       0,
       0,
       "no key left",
       "",
       false,
       true,
       false,
       {"the simulated PC stopped: no key left"}},
      {"a signal: the program did not end", 0, 15, "", "", false, true, false, {}},
  };
  DeliveryLog log({"/d/out.syx", true, "no MIDI system runs", ""}, Reach::kKept);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::sim::MachineOptions machine;
    machine.mpu_base = 0x300;
    machine.mpu_pinned = c.pinned;
    machine.drive_c = "/d";
    RunEnd end;
    end.status = c.status;
    end.stop_signal = c.stop_signal;
    end.fault = c.fault;
    end.midi_failure = c.midi_failure;
    end.card_addressed = c.card_addressed;
    // Set in every row, yet expected back only where the status is not 0 and no screen was shown,
    // so its absence elsewhere is the report's choice.
    end.last_line = kTimeout;
    std::vector<std::string> expected = c.lines;
    expected.push_back(log.Summary());
    EXPECT_EQ(EndOfRunReport({end, &log, machine, c.screen_shown}), expected);
  }
}

}  // namespace
}  // namespace frontend
