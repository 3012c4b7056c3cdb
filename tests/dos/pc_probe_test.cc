// The PC interface on a real DOS machine: PROBE.EXE calls every facility in
// DOSBox and reports what came back; the answers are those of DOS 5, the
// BIOS and an MPU-401, the same table that the simulated PC must match
// (tests/pc_probe/pc_probe_sim_test.cc).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/dos/dosbox.h"
#include "tests/pc_probe/probe_rows.h"

namespace glyf::dos_testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DosPcInterface, EveryFacilityAnswersAsOnDos) {
  DosboxSession session("probe");
  const auto drive = session.work() / "C";
  std::filesystem::create_directories(drive);
  std::filesystem::copy_file(DosTool("PROBE.EXE"), drive / "PROBE.EXE");
  WriteBytes(drive / "KEYS.BIN", pc_probe::kKeys);
  WriteBytes(drive / "READONLY.TXT", {'x'});
  std::filesystem::permissions(drive / "READONLY.TXT", std::filesystem::perms::owner_read);
  session.AddLine("mount c " + drive.string());
  session.AddLine("c:");
  session.AddLine("cls");
  session.AddLine("PROBE.EXE < KEYS.BIN > OUT.TXT");
  const std::string status = std::to_string(pc_probe::kExitStatus);
  session.AddLine("if errorlevel " + status + " if not errorlevel " +
                  std::to_string(pc_probe::kExitStatus + 1) + " echo " + status +
                  ">> D:\\STATUS.TXT");
  ASSERT_EQ(session.Run(), 0) << session.log();

  pc_probe::ExpectRows(ReadText(drive / "OUT.TXT"), pc_probe::Machine::kReal);
  EXPECT_EQ(ReadText(session.work() / "STATUS.TXT"), status + "\r\n");
  EXPECT_EQ(session.MidiBytes(), pc_probe::kMidiBytes);
}

}  // namespace
}  // namespace glyf::dos_testing
