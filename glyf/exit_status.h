// glyf's own exit statuses around the program's (app/exit_status.h), and the
// one table of them all: --help prints it, and the README's table is checked
// against it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/exit_status.h"

namespace glyf {

inline constexpr std::uint8_t kExitSetUpError = 1;  // glyf could not start
// A --send run that ended well but sent a name while no port was connected
// to glyf's: a script tells a name that went nowhere from one that arrived.
// Above the program's run-time errors, which take the numbers of BASIC's.
inline constexpr std::uint8_t kExitSentToNoOne = 80;
// Ended by signal N with status 128+N, as shells report it.
inline constexpr std::uint8_t kExitSignalBase = 128;

// In the order of their numbers, the run-time errors
// (app::kRunTimeErrorStatuses) falling between the last two.
inline constexpr app::ExitStatusMeaning kExitStatusMeanings[] = {
    app::kProgramExitStatuses[0],
    {kExitSetUpError,
     "glyf could not start: a bad option, no terminal on standard input and output, a terminal "
     "smaller than 80x24, a MIDI port not found or not opened, a drive folder that cannot be "
     "made or that others may write to, a name or a GLYF.CFG that --send or --hex refuses, a "
     "list that --names refuses; or the simulated PC failed"},
    app::kProgramExitStatuses[1],
    app::kProgramExitStatuses[2],
    app::kProgramExitStatuses[3],
    {kExitSentToNoOne,
     "glyf --send sent every name, but at least one while no port was connected to the MIDI "
     "output (JACK, and ALSA's virtual port, tell)"},
    {kExitSignalBase,
     "ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGQUIT); the terminal is restored"},
};

// Every status of the program is in the table, in order.
constexpr bool TableHoldsTheProgramsStatuses() {
  std::size_t at = 0;
  for (const app::ExitStatusMeaning& entry : kExitStatusMeanings) {
    if (at < sizeof app::kProgramExitStatuses / sizeof app::kProgramExitStatuses[0] &&
        entry.status == app::kProgramExitStatuses[at].status)
      ++at;
  }
  return at == sizeof app::kProgramExitStatuses / sizeof app::kProgramExitStatuses[0];
}
static_assert(TableHoldsTheProgramsStatuses());

}  // namespace glyf
