// Writes the name messages the program sends for the names given, as a .syx
// file would hold them: what the end-to-end tests expect byte for byte.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/name_message.h"
#include "midi/mpu401_uart.h"
#include "pc/sim/machine.h"
#include "tests/support/stand_in_host.h"

int main(int argc, char** argv) {
  pc::sim::Machine machine;
  pc::sim::Machine::Current current(machine);
  std::vector<std::uint8_t> bytes;
  glyf::testing::StandInHost host;
  host.midi_sink = [&](std::uint8_t byte) {
    bytes.push_back(byte);
    return true;
  };
  machine.Attach(host);
  midi::PortSet ports{0x331, 0x331, 0x330};
  if (!midi::MpuReset(ports)) return 1;
  for (int i = 1; i < argc; ++i)
    if (!app::SendNameMessage(
            ports, base::TextView(argv[i], static_cast<std::uint16_t>(std::strlen(argv[i])))))
      return 1;
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
