// The exit statuses have one table, glyf/exit_status.h's (the program's
// from app/exit_status.h with glyf's own): --help prints it and the README's
// table must say the same, row for row.
#include "glyf/exit_status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "glyf/options.h"

namespace glyf {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string RunTimeErrorText(screen::RunTimeError error) {
  auto message = screen::RunTimeErrorMessage(error);
  return std::string(message.data, message.length);
}

// The table in the order of the statuses, run-time errors as the README
// words them.
Rows ExpectedRows() {
  Rows rows;
  bool run_time_errors_added = false;
  for (const app::ExitStatusMeaning& entry : kExitStatusMeanings) {
    if (!run_time_errors_added && entry.status > app::kExitNeeds386) {
      for (screen::RunTimeError error : app::kRunTimeErrorStatuses)
        rows.push_back({std::to_string(static_cast<int>(error)),
                        "run-time error \"" + RunTimeErrorText(error) + "\""});
      run_time_errors_added = true;
    }
    bool signal = entry.status == kExitSignalBase;
    rows.push_back({signal ? "128+N" : std::to_string(entry.status), entry.meaning});
  }
  return rows;
}

// The rows of the table under "## Exit statuses", header and ruler left out.
Rows ReadmeRows() {
  std::ifstream in(GLYF_SOURCE_DIR "/README.md");
  Rows rows;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Exit statuses";
    if (!in_section || line.rfind("| ", 0) != 0 || line == "| status | meaning |") continue;
    std::size_t bar = line.find(" | ");
    if (bar == std::string::npos || line.size() < bar + 5) continue;
    rows.push_back({line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5)});
  }
  return rows;
}

TEST(ExitStatus, TheReadmeTableIsTheProgramsTable) {
  Rows readme = ReadmeRows();
  ASSERT_FALSE(readme.empty()) << "no exit status table in README.md";
  EXPECT_EQ(readme, ExpectedRows());
}

TEST(ExitStatus, HelpListsEveryStatusWithItsMeaning) {
  std::string help = HelpText();
  std::string flat;  // the help's words on one line, as the table has them
  std::istringstream words(help.substr(help.find("Exit status:")));
  for (std::string word; words >> word;) flat += word + " ";
  for (const app::ExitStatusMeaning& entry : kExitStatusMeanings) {
    SCOPED_TRACE(entry.meaning);
    EXPECT_NE(flat.find(std::string(entry.meaning) + " "), std::string::npos);
  }
  for (screen::RunTimeError error : app::kRunTimeErrorStatuses)
    EXPECT_NE(flat.find(std::to_string(static_cast<int>(error)) + " " + RunTimeErrorText(error)),
              std::string::npos);
}

}  // namespace
}  // namespace glyf
