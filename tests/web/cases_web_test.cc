// The case files on the third machine, the browser page: each case the page
// can set up runs in headless Chromium (run_case.js presses its keys as a
// user would) and is checked by the same expectations as on the simulated
// PC and in DOSBox. A case the page cannot set up says why it is left out:
// each needs something no user of the page can bring about.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/exit_status.h"
#include "app/program_path.h"
#include "tests/cases/case_file.h"

namespace glyf::cases {
namespace {

namespace fs = std::filesystem;

constexpr int kRunSeconds = 120;  // one browser start and one run, with room to spare

std::vector<Case> LoadCases() {
  try {
    return ReadCases(CasesFolder());
  } catch (const std::exception&) {
    return {};  // CaseFiles.AllParse in cases_tests names the fault
  }
}

// Why the page cannot run a case, or empty. Each is a state no user of the
// page can reach: its program is always C:\GLYF.EXE, its clock is the
// browser's, its PC starts with an empty screen (no DOS prompt before it),
// its drive holds GLYF.CFG alone with no attributes, and its card is
// jumperless, so it answers at whatever address GLYF.CFG names.
std::string NotOnThePage(const Case& c) {
  if (c.program != "C:\\GLYF.EXE") return "the page's program is always C:\\GLYF.EXE";
  if (c.timer_still) return "the page's BIOS tick follows the browser's clock";
  if (!c.before.empty())
    return "the page's PC starts with an empty screen, no DOS prompt before it";
  if (c.exit_status == app::kExitInterfaceTimeout)
    return "the page's card is jumperless and answers at any address GLYF.CFG names; the "
           "page's time-out, an output failing during a run, is midi_test.js's";
  for (const DriveFiles* files : {&c.files, &c.files_after})
    for (const auto& [name, file] : *files) {
      if (name != app::kConfigFileName) return "the page's drive keeps GLYF.CFG alone";
      if (file.read_only)
        return "the page's GLYF.CFG lives in the browser's storage, which has "
               "no read-only attribute";
    }
  return "";
}

std::string Json(const std::vector<std::uint8_t>& bytes) {
  std::string s = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) s += (i ? "," : "") + std::to_string(bytes[i]);
  return s + "]";
}

std::vector<int> HexValues(std::istream& in) {
  std::vector<int> values;
  std::string word;
  while (in >> word) values.push_back(std::stoi(word, nullptr, 16));
  return values;
}

Outcome ReadOutcome(const fs::path& file) {
  Outcome o;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string item;
    words >> item;
    if (item == "exit") {
      words >> o.exit_status;
    } else if (item == "cursor") {
      words >> o.cursor.first >> o.cursor.second;
    } else if (item == "cells") {
      for (int v : HexValues(words)) o.cells.push_back(static_cast<std::uint16_t>(v));
    } else if (item == "midi") {
      for (int v : HexValues(words)) o.midi.push_back(static_cast<std::uint8_t>(v));
    } else if (item == "file") {
      std::string name;
      words >> name;
      DriveFile f;
      for (int v : HexValues(words)) f.bytes.push_back(static_cast<std::uint8_t>(v));
      o.files[name] = f;
    }
  }
  return o;
}

class PageCase : public ::testing::TestWithParam<Case> {};

TEST_P(PageCase, RunsAsStated) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name + ": " + c.description);
  if (std::string why = NotOnThePage(c); !why.empty()) GTEST_SKIP() << why;

  char folder_template[] = "/tmp/gwc-XXXXXX";
  ASSERT_NE(::mkdtemp(folder_template), nullptr);
  const fs::path folder = folder_template;
  const fs::path input = folder / "in.json";
  const fs::path outcome = folder / "outcome";
  auto config = c.files.find(app::kConfigFileName);
  std::ofstream(input) << "{\"keys\":" << Json(c.keys) << ",\"config\":"
                       << (config == c.files.end() ? "null" : Json(config->second.bytes))
                       << ",\"mono\":" << (c.mono ? "true" : "false") << "}";
  const std::string command = "timeout " + std::to_string(kRunSeconds) + " " + GLYF_RUN_CASE +
                              " '" + input.string() + "' '" + outcome.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Outcome o = ReadOutcome(outcome);
  ASSERT_EQ(o.cells.size(), static_cast<std::size_t>(pc::kScreenRows * pc::kScreenColumns))
      << "the screen read back";
  ExpectOutcome(c, o);
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageCase, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace glyf::cases
