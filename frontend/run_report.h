// What a front end says when a run has ended, in the order it is said: the
// program's own last words when no screen showed them, what the MIDI output
// said when it failed, why a card pinned by --mpu was not found, a fault of
// the simulated PC, and the delivery log's count last. The same for glyf's
// terminal run, glyf --send and the page, so each tells the user the same.
#pragma once

#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/program_run.h"
#include "pc/sim/machine.h"

namespace frontend {

struct ReportedRun {
  const RunEnd& end;
  // Its count comes last; none where a status line keeps counts beyond the
  // run (the page's last as long as the page).
  const DeliveryLog* log;
  const pc::sim::MachineOptions& machine;  // where the card was pinned, drive C:
  bool screen_shown = true;                // the user saw the program's screen
  RunNotes notes = {};                     // the SysEx ID and the list, for the count
};

// Each line as it is to follow "glyf: ", with no line end. Text from outside
// (the program's screen, an output's words, a path) comes as it is: a
// terminal front end makes it safe to show.
std::vector<std::string> EndOfRunReport(const ReportedRun& run);

}  // namespace frontend
