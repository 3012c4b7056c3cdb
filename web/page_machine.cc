#include "web/page_machine.h"

namespace web {

pc::sim::MachineOptions PageMachineOptions(bool mono, pc::sim::MemoryDrive& drive_c) {
  pc::sim::MachineOptions options;
  options.adapter = mono ? pc::sim::Adapter::kMono : pc::sim::Adapter::kColour;
  options.files = &drive_c;
  // A page has no jumpers to set: the card settles where the program sends
  // its first reset.
  options.mpu_pinned = false;
  return options;
}

}  // namespace web
