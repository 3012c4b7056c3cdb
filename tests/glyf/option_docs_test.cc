// --help, the manual (share/man/glyf.1) and the README's option table name
// the same options, each with the same short form, and glyf takes every
// spelling they show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "glyf/options.h"

namespace glyf {
namespace {

// Long option -> its short form ("" when it has none), and whether it takes
// a value.
struct Documented {
  std::string short_name;
  bool value = false;
};
using OptionTable = std::map<std::string, Documented>;

// One line per option, "-p --port VALUE", so that a difference reads plainly.
std::string Lines(const OptionTable& table) {
  std::string text;
  for (const auto& [long_name, d] : table)
    text += (d.short_name.empty() ? "  " : d.short_name) + " " + long_name +
            (d.value ? " VALUE" : "") + "\n";
  return text;
}

std::string Source(const std::string& path) {
  std::ifstream in(std::string(GLYF_SOURCE_DIR) + "/" + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One option's entry: the short and long names in text, and whether a
// placeholder in capitals follows the long one.
void AddEntry(const std::string& text, OptionTable& table) {
  static const std::regex long_name("--([a-z]+)(\\s+\"?\\s*([A-Z]+))?");
  static const std::regex short_name("(^|[^-A-Za-z])-([A-Za-z])\\b");
  std::smatch m;
  if (!std::regex_search(text, m, long_name)) return;
  Documented& d = table["--" + m[1].str()];
  d.value = m[3].matched;
  if (std::smatch s; std::regex_search(text, s, short_name)) d.short_name = "-" + s[2].str();
}

OptionTable HelpOptions() {
  OptionTable table;
  std::istringstream lines(HelpText());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  -", 0) == 0) AddEntry(line.substr(0, line.find("  ", 2)), table);
  return table;
}

// The tag line after each .TP of the OPTIONS section, its \- read as -.
OptionTable ManOptions() {
  OptionTable table;
  std::istringstream lines(Source("share/man/glyf.1"));
  bool in_options = false;
  bool tag_next = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (tag_next) {
      AddEntry(std::regex_replace(std::regex_replace(line, std::regex("\\\\-"), "-"),
                                  std::regex("\\\\f[A-Z]"), ""),
               table);
      tag_next = false;
    }
    tag_next = line == ".TP";
  }
  return table;
}

// The first cell of each row of the table under "### glyf on Linux".
OptionTable ReadmeOptions() {
  OptionTable table;
  std::istringstream lines(Source("README.md"));
  bool in_section = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) in_section = line == "### glyf on Linux";
    if (in_section && line.rfind("| `-", 0) == 0) AddEntry(line.substr(0, line.find(" | ")), table);
  }
  return table;
}

TEST(OptionDocs, HelpManualAndReadmeNameTheSameOptions) {
  OptionTable help = HelpOptions();
  ASSERT_GE(help.size(), 5u) << "too few options found in --help";
  EXPECT_EQ(Lines(ManOptions()), Lines(help)) << "share/man/glyf.1 and --help differ";
  EXPECT_EQ(Lines(ReadmeOptions()), Lines(help)) << "README.md and --help differ";
  for (const std::string& text : {HelpText(), Source("share/man/glyf.1"), Source("README.md")})
    EXPECT_NE(text.find("GLYF_PORT"), std::string::npos) << "GLYF_PORT left out";
}

TEST(OptionDocs, GlyfTakesEverySpellingShown) {
  for (const auto& [long_name, documented] : HelpOptions()) {
    for (const std::string& name : {long_name, documented.short_name}) {
      if (name.empty()) continue;
      SCOPED_TRACE(name);
      std::vector<std::string> arguments = {name};
      if (documented.value) arguments.push_back("330");  // an address, a name, a file
      EXPECT_EQ(ParseOptions(arguments, "/d").error, "");
    }
  }
}

}  // namespace
}  // namespace glyf
