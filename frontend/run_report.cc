/*
 * Builds the closing lines of a run from how it ended. Each line has its own condition, so several
 * may appear together, or none.
 */
#include "frontend/run_report.h"

#include "app/exit_status.h"
#include "app/program_path.h"
#include "base/hex.h"
#include "base/text.h"

namespace frontend {
namespace {

// After the program timed out looking for a card pinned elsewhere: where
// its address comes from, and the two ways out.
std::string PinnedCardMissed(const pc::sim::MachineOptions& machine) {
  base::Text<8> address;
  base::AppendHex(address, machine.mpu_base, 1);
  return "the program looks for the MIDI interface elsewhere than at " +
         std::string(address.data(), address.length()) + "h" +
         ", where --mpu pins the card: delete " +
         (machine.drive_c / app::kConfigFileName).string() +
         " to choose the address again, or give --mpu the address in it";
}

}  // namespace

std::vector<std::string> EndOfRunReport(const ReportedRun& run) {
  const RunEnd& end = run.end;
  std::vector<std::string> lines;
  // The status is set only when the program ended itself; after a fault or a stop it is still the
  // default 0 and must not be read as a result.
  bool program_ended = end.fault.empty() && end.stop_signal == 0;
  if (!run.screen_shown && program_ended && end.status != app::kExitNormal)
    lines.push_back(end.last_line);
  if (!end.midi_failure.empty()) lines.push_back("the MIDI output failed: " + end.midi_failure);
  // The pinned address is blamed only when the program never reached the card at its ports and no
  // send failed; a failed send has its own line above.
  if (program_ended && end.status == app::kExitInterfaceTimeout && end.midi_failure.empty() &&
      run.machine.mpu_pinned && !end.card_addressed)
    lines.push_back(PinnedCardMissed(run.machine));
  if (!end.fault.empty()) lines.push_back("the simulated PC stopped: " + end.fault);
  if (run.log != nullptr) lines.push_back(run.log->Summary(run.notes));
  return lines;
}

}  // namespace frontend
