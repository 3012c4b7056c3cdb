// The simulated PC the page runs the program on: the display adapter the
// user chose, drive C: in the page's memory (the page keeps its GLYF.CFG in
// the browser's storage), and a jumperless MPU-401, so that whatever address
// GLYF.CFG holds or the welcome screen is given, the card answers there, as
// glyf's card does without --mpu.
#pragma once

#include "pc/sim/machine.h"
#include "pc/sim/memory_drive.h"

namespace web {

pc::sim::MachineOptions PageMachineOptions(bool mono, pc::sim::MemoryDrive& drive_c);

}  // namespace web
