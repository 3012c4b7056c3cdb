// The PC interface on the simulated PC: the same PROBE program as PROBE.EXE
// in DOSBox, on a fresh machine set up like the DOSBox run, checked against
// the same table of rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dos/program.h"
#include "pc/sim/machine.h"
#include "support/sim_fixture.h"
#include "tests/pc_probe/probe_rows.h"

namespace glyf::pc_probe {
namespace {

// The card sits at 330h only, as DOSBox's does, so that 300h is an empty bus;
// the clock is the host's, as DOSBox's runs at wall-clock speed.
pc::sim::MachineOptions LikeDosbox() {
  pc::sim::MachineOptions options;
  options.mpu_base = 0x330;
  options.program_path = "C:\\PROBE.EXE";
  return options;
}

class SimulatedPcInterface : public testing::SimTest {
 protected:
  SimulatedPcInterface() : SimTest(LikeDosbox()) {}
};

TEST_F(SimulatedPcInterface, EveryFacilityAnswersAsOnDos) {
  pc::sim::Machine& m = machine();
  m.SetClock(pc::sim::HostTickClock());
  m.keys().PushBytes(kKeys);
  m.instruments().stdout_is_console = false;  // redirected to a file
  std::ofstream(drive() / "READONLY.TXT") << 'x';
  std::filesystem::permissions(drive() / "READONLY.TXT", std::filesystem::perms::owner_read);

  EXPECT_EQ(RunProgram(dos_program_main), kExitStatus);
  ExpectRows(stdout_text(), Machine::kSimulated);
  EXPECT_EQ(midi_out(), kMidiBytes);
}

}  // namespace
}  // namespace glyf::pc_probe
