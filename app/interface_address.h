// The MPU-401's I/O base address: read from GLYF.CFG beside the program, or
// asked for on the welcome screen and kept there.
#pragma once

#include "app/program_path.h"
#include "midi/mpu401_uart.h"

namespace app {

// Fills the port set from GLYF.CFG, or from the welcome screen, which writes
// the file; path gets the configuration path. Does not return when the user
// ends the welcome screen with Escape or the program path cannot be found.
void GetInterfaceAddress(ConfigPath& path, midi::PortSet& ports);

}  // namespace app
