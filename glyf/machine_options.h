// The simulated PC as glyf's options build it: the card where --mpu puts
// it, the drive folder as C:, and the monochrome adapter for --mono or
// NO_COLOR.
#pragma once

#include "glyf/options.h"
#include "pc/sim/machine.h"

namespace glyf {

pc::sim::MachineOptions MachineOptionsFor(const Options& options);

}  // namespace glyf
