// GLYF.EXE's stack, measured: GLYFSTK.EXE (GLYF.EXE with a high-water mark,
// tests/dos/stack_high_water.cc) runs every case file in DOSBox, through
// the welcome screen, names, time-outs and error reports. The deepest stack
// any of them used, plus a margin, must fit the stack that dos/tiny.ld gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/cases/case_file.h"
#include "tests/dos/dosbox.h"

namespace glyf::dos_testing {
namespace {

namespace fs = std::filesystem;

// For what DOSBox cannot show: a real BIOS's INT 10h runs on the caller's
// stack, and so do hardware interrupts with the handlers of resident
// drivers that hook them (timer, keyboard, mouse, network).
constexpr int kMarginBytes = 1024;

struct StackUse {
  int used = 0;
  int size = 0;
};

// Runs the cases of one adapter; one line "USED of SIZE" per run that ended.
std::vector<StackUse> RunCases(const std::vector<cases::Case>& all, bool mono, std::size_t& runs) {
  DosboxOptions options;
  if (mono) options.machine = "hercules";
  DosboxSession session(mono ? "stack-mono" : "stack-colour", options);
  fs::copy_file(DosTool("TIMER.EXE"), session.work() / "TIMER.EXE");
  runs = 0;
  for (const cases::Case& c : all) {
    if (c.mono != mono) continue;
    const std::string n = std::to_string(runs++);
    const fs::path drive = session.work() / ("C" + n);
    fs::create_directories(drive);
    cases::WriteDrive(drive, c.files);
    std::string program = c.ProgramOnDrive();
    std::replace(program.begin(), program.end(), '\\', '/');
    fs::create_directories((drive / program).parent_path());
    fs::copy_file(DosTool("GLYFSTK.EXE"), drive / program);
    WriteBytes(session.work() / ("K" + n + ".BIN"), c.keys);
    session.AddLine("mount c " + drive.string());
    session.AddLine("c:");
    if (c.timer_still) session.AddLine("D:\\TIMER.EXE STOP");
    session.AddLine(c.program + " < D:\\K" + n + ".BIN");
    if (c.timer_still) session.AddLine("D:\\TIMER.EXE GO");
    session.AddLine("d:");
    session.AddLine("mount -u c");
  }
  std::vector<StackUse> uses;
  if (runs == 0) return uses;
  EXPECT_EQ(session.Run(), 0) << session.log();
  std::ifstream in(session.work() / "STACK.TXT");
  for (std::string line; std::getline(in, line);) {
    StackUse use;
    std::string of;
    std::istringstream(line) >> use.used >> of >> use.size;
    EXPECT_EQ(of, "of") << line;
    uses.push_back(use);
  }
  return uses;
}

TEST(DosStack, TheDeepestCaseWithAMarginFitsTheStack) {
  const std::vector<cases::Case> all = cases::ReadCases(cases::CasesFolder());
  std::vector<StackUse> uses;
  for (bool mono : {false, true}) {
    std::size_t runs = 0;
    std::vector<StackUse> adapter_uses = RunCases(all, mono, runs);
    EXPECT_EQ(adapter_uses.size(), runs) << "every run must end through DosTerminate";
    uses.insert(uses.end(), adapter_uses.begin(), adapter_uses.end());
  }
  ASSERT_FALSE(uses.empty());
  const auto deepest =
      std::max_element(uses.begin(), uses.end(),
                       [](const StackUse& a, const StackUse& b) { return a.used < b.used; });
  std::cout << "GLYF.EXE stack: " << deepest->used << " of " << deepest->size
            << " bytes used at most, margin " << kMarginBytes << "\n";
  EXPECT_LE(deepest->used + kMarginBytes, deepest->size)
      << "the stack in dos/tiny.ld is too small for the deepest case";
}

}  // namespace
}  // namespace glyf::dos_testing
