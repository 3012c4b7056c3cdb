#include "glyf/machine_options.h"

#include <cstdlib>

namespace glyf {

pc::sim::MachineOptions MachineOptionsFor(const Options& options) {
  pc::sim::MachineOptions machine_options;
  // NO_COLOR set to anything (the no-color convention) asks for what --mono
  // gives: a PC with the monochrome adapter, which its program knows.
  const char* no_color = std::getenv("NO_COLOR");
  bool mono = options.mono || (no_color != nullptr && *no_color != '\0');
  machine_options.adapter = mono ? pc::sim::Adapter::kMono : pc::sim::Adapter::kColour;
  machine_options.mpu_base = options.mpu_base;
  machine_options.mpu_pinned = options.mpu_pinned;
  machine_options.drive_c = options.drive;
  return machine_options;
}

}  // namespace glyf
