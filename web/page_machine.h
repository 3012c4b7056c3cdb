// The simulated PC the page runs the program on: the display adapter the
// user chose, drive C: in the page's own files, and a jumperless MPU-401, so
// that whatever address GLYF.CFG holds or the welcome screen is given, the
// card answers there, as glyf's card does without --mpu.
#pragma once

#include <filesystem>

#include "pc/sim/machine.h"

namespace web {

pc::sim::MachineOptions PageMachineOptions(bool mono, const std::filesystem::path& drive_c);

}  // namespace web
