/*
 * Cuts PROBE's output at CR LF into rows keyed by their first word, then holds them against kRows,
 * where a row's marks and the machine decide whether it must be absent, equal or different. A row
 * leaves the map once compared, so what remains at the end is not in the table.
 */
#include "tests/pc_probe/probe_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace glyf::pc_probe {
namespace {

// Without a space, find gives npos and the whole line is the name, as for "stdout-by-handle".
std::string_view Name(std::string_view line) {
  return line.substr(0, line.find(' '));
}

}  // namespace

void ExpectRows(const std::string& output, Machine machine) {
  std::map<std::string, std::string, std::less<>> reported;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "the last row has no CR LF: " << output.substr(at);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    EXPECT_TRUE(reported.emplace(std::string(Name(line)), line).second)
        << "row reported twice: " << line;
    // After an unfinished last row this passes the size and ends the loop.
    at = end + 2;
  }
  for (const Row& row : kRows) {
    const std::string_view name = Name(row.line);
    auto it = reported.find(name);
    if (row.real_pc_only && machine == Machine::kSimulated) {
      // gtest builds the message only on failure, so end() is not dereferenced.
      EXPECT_EQ(it, reported.end()) << "a row of the real PC's machinery: " << it->second;
    } else if (it == reported.end()) {
      ADD_FAILURE() << "row missing: " << row.line;
      continue;
    } else if (!row.differs_on_simulated.empty() && machine == Machine::kSimulated) {
      EXPECT_NE(it->second, row.line)
          << "row " << name << " now agrees on the simulated PC: drop its mark ("
          << row.differs_on_simulated << ")";
    } else {
      EXPECT_EQ(it->second, row.line) << "row " << name;
    }
    if (it != reported.end()) reported.erase(it);
  }
  for (const auto& [name, line] : reported) ADD_FAILURE() << "row not in the table: " << line;
}

}  // namespace glyf::pc_probe
