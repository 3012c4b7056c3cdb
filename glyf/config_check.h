// Whether the program would take the drive's GLYF.CFG or bring the welcome
// screen, which a --send or --hex run cannot answer: decided by the
// program's own reading of the file (app/config_file.h, app/card_address.h)
// on a simulated PC of its own, so the answer is the program's, file left
// as it is.
#pragma once

#include "glyf/system/result.h"
#include "pc/sim/machine.h"

namespace glyf {

// An error when the program would ask for the address: GLYF.CFG missing,
// empty, or with no address it takes on its first line. A file the program
// cannot read is no refusal: the run's program stops with its own report.
Result<> CheckConfigTaken(const pc::sim::MachineOptions& machine);

}  // namespace glyf
