// The whole program on the simulated PC, one test per case file; dos_tests
// runs the same files on DOSBox.
#include <gtest/gtest.h>

#include "app/glyf.h"
#include "support/sim_fixture.h"
#include "tests/cases/case_file.h"

namespace glyf::cases {
namespace {

// A redirected standard input that has run dry keeps answering its last
// byte; the simulated PC asks for more keys instead, and gets the same
// answer, a bounded number of times.
constexpr int kRepeatsOfLastKey = 64;
// The BIOS tick moves every this many reads, so that a time-out of the
// interface wait ends after a bounded number of status polls.
constexpr std::uint32_t kReadsPerTick = 1000;

std::vector<Case> LoadCases() {
  try {
    return ReadCases(CasesFolder());
  } catch (const std::exception&) {
    return {};  // CaseFiles.AllParse names the fault
  }
}

pc::sim::MachineOptions OptionsFor(const Case& c) {
  pc::sim::MachineOptions options;
  options.adapter = c.mono ? pc::sim::Adapter::kMono : pc::sim::Adapter::kColour;
  options.program_path = c.program;
  return options;
}

class SimCase : public testing::SimTest, public ::testing::WithParamInterface<Case> {
 protected:
  SimCase() : SimTest(OptionsFor(GetParam())) {}
};

TEST_P(SimCase, RunsAsStated) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name + ": " + c.description);
  // The program file itself stands where DOS would find it, so that its
  // folder exists as on the real drive.
  DriveFiles drive_files = c.files;
  drive_files[c.ProgramOnDrive()] = {};
  WriteDrive(drive(), drive_files);
  StopPortTrace();
  test_clock().reads_per_tick = c.timer_still ? 0 : kReadsPerTick;
  for (std::uint8_t ch : c.before) machine().dos().WriteChar(ch);
  machine().keys().PushBytes(c.keys);
  int repeats = 0;
  host().key_source = [&](pc::sim::Machine& m) {
    if (repeats++ < kRepeatsOfLastKey) m.keys().PushBytes({c.keys.back()});
  };

  Outcome o;
  o.exit_status = machine().Run([] { app::GlyfMain(); });
  const pc::CursorState cursor = machine().Cursor(0);
  o.cursor = {cursor.row + 1, cursor.column + 1};
  for (int row = 1; row <= pc::kScreenRows; ++row)
    for (int column = 1; column <= pc::kScreenColumns; ++column)
      o.cells.push_back(machine().Cell(row, column));
  o.midi = midi_out();
  o.files = ReadDrive(drive(), c.ProgramOnDrive());
  ExpectOutcome(c, o);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimCase, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

TEST(CaseFiles, AllParse) {
  std::vector<Case> cases;
  ASSERT_NO_THROW(cases = ReadCases(CasesFolder()));
  EXPECT_FALSE(cases.empty());
}

}  // namespace
}  // namespace glyf::cases
