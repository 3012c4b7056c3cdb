// The whole program in DOSBox, the same case files as on the simulated PC:
// every case of one adapter runs in one DOSBox session, each on a drive C:
// of its own, its keys redirected from a file, and DUMP.EXE reading back
// the screen, the cursor, the exit status and the MIDI capture's length.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/cases/case_file.h"
#include "tests/dos/dosbox.h"
#include "tests/dos/screen_dump_format.h"

namespace glyf::dos_testing {
namespace {

namespace fs = std::filesystem;
using cases::Case;
using cases::Outcome;

struct DosRun {
  Outcome outcome;
  std::string fault;         // why there is no outcome
  std::string status_check;  // what "if errorlevel" found
  std::string timer_check;   // empty unless a stopped BIOS tick moved
};

std::uint32_t Le32(const std::vector<std::uint8_t>& b, int at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the cases of one adapter; their outcomes by case name.
std::map<std::string, DosRun> RunOnDosbox(const std::vector<Case>& all, bool mono) {
  std::map<std::string, DosRun> runs;
  DosboxOptions options;
  if (mono) options.machine = "hercules";
  DosboxSession session(mono ? "cases-mono" : "cases-colour", options);
  fs::copy_file(DosTool("DUMP.EXE"), session.work() / "DUMP.EXE");
  fs::copy_file(DosTool("TIMER.EXE"), session.work() / "TIMER.EXE");
  std::vector<const Case*> cases;
  for (const Case& c : all)
    if (c.mono == mono) cases.push_back(&c);
  if (cases.empty()) return runs;

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = *cases[i];
    const std::string n = std::to_string(i);
    const fs::path drive = session.work() / ("C" + n);
    fs::create_directories(drive);
    cases::WriteDrive(drive, c.files);
    std::string program = c.ProgramOnDrive();
    std::string host_program = program;
    std::replace(host_program.begin(), host_program.end(), '\\', '/');
    fs::create_directories((drive / host_program).parent_path());
    fs::copy_file(DosTool("GLYF.EXE"), drive / host_program);
    WriteBytes(session.work() / ("K" + n + ".BIN"), c.keys);
    // An "if" that fails still creates its redirection's file: append, and
    // judge by the content.
    const std::string status = std::to_string(c.exit_status);
    session.AddLine("mount c " + drive.string());
    session.AddLine("c:");
    session.AddLine("cls");
    if (!c.before.empty()) {
      WriteBytes(session.work() / ("B" + n + ".TXT"), c.before);
      session.AddLine("type D:\\B" + n + ".TXT");
    }
    if (c.timer_still) session.AddLine("D:\\TIMER.EXE STOP");
    session.AddLine(c.program + " < D:\\K" + n + ".BIN");
    session.AddLine("D:\\DUMP.EXE D:\\S" + n + ".BIN D:\\MIDI.RAW");
    session.AddLine("if errorlevel " + status + " if not errorlevel " +
                    std::to_string(c.exit_status + 1) + " echo " + status + ">> D:\\E" + n +
                    ".TXT");
    if (c.timer_still) {
      session.AddLine("D:\\TIMER.EXE GO");
      session.AddLine("if errorlevel 1 echo the BIOS tick moved>> D:\\T" + n + ".TXT");
    }
    session.AddLine("d:");
    session.AddLine("mount -u c");
  }
  const int status = session.Run();
  const std::vector<std::uint8_t> midi = session.MidiBytes();

  std::uint32_t midi_seen = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = *cases[i];
    const std::string n = std::to_string(i);
    DosRun& run = runs[c.name];
    const std::vector<std::uint8_t> dump = ReadBytes(session.work() / ("S" + n + ".BIN"));
    if (dump.size() != static_cast<std::size_t>(dos_dump::kDumpBytes) ||
        std::string(dump.begin(), dump.begin() + 8) != dos_dump::kMagic) {
      run.fault = "no screen dump (DOSBox status " + std::to_string(status) + ")\n" + session.log();
      continue;
    }
    Outcome& o = run.outcome;
    o.exit_status = dump[dos_dump::kExitOffset];
    o.cursor = {dump[dos_dump::kCursorOffset] + 1, dump[dos_dump::kCursorOffset + 1] + 1};
    for (int k = 0; k < dos_dump::kCells; ++k)
      o.cells.push_back(static_cast<std::uint16_t>(dump[dos_dump::kCellsOffset + 2 * k] |
                                                   dump[dos_dump::kCellsOffset + 2 * k + 1] << 8));
    // Four capture bytes per MIDI byte; each case's bytes follow the last's.
    const std::uint32_t midi_end = Le32(dump, dos_dump::kMidiBytesOffset) / 4;
    if (midi_end < midi_seen || midi_end > midi.size()) {
      run.fault = "the MIDI capture cannot be read";
      continue;
    }
    o.midi.assign(midi.begin() + midi_seen, midi.begin() + midi_end);
    midi_seen = midi_end;
    o.files = cases::ReadDrive(session.work() / ("C" + n), c.ProgramOnDrive());
    run.status_check = ReadText(session.work() / ("E" + n + ".TXT"));
    run.timer_check = ReadText(session.work() / ("T" + n + ".TXT"));
  }
  return runs;
}

std::vector<Case> LoadCases() {
  try {
    return cases::ReadCases(cases::CasesFolder());
  } catch (const std::exception&) {
    return {};  // the simulated PC's CaseFiles.AllParse names the fault
  }
}

class DosCase : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    const std::vector<Case> all = LoadCases();
    runs_ = RunOnDosbox(all, false);
    runs_.merge(RunOnDosbox(all, true));
  }
  static std::map<std::string, DosRun> runs_;
};
std::map<std::string, DosRun> DosCase::runs_;

TEST_P(DosCase, RunsAsStated) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name + ": " + c.description);
  const DosRun& run = runs_[c.name];
  ASSERT_EQ(run.fault, "");
  cases::ExpectOutcome(c, run.outcome);
  EXPECT_EQ(run.status_check, std::to_string(c.exit_status) + "\r\n")
      << "the exit status as the batch file's \"if errorlevel\" sees it";
  EXPECT_EQ(run.timer_check, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DosCase, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace glyf::dos_testing
