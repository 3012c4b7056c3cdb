// --help, the manual (share/man/glyf.1.in as the build made it), the README's
// option table and the bash completion (share/bash-completion/glyf) name the
// options of glyf's option table, each with its short form and its value's
// placeholder, and glyf takes every spelling they show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "glyf/options.h"

namespace glyf {
namespace {

// Long option -> its short form ("" when it has none) and the placeholder of
// its value ("" for a flag; "NAME..." for every word after it).
struct Documented {
  std::string short_name;
  std::string placeholder;
};
using OptionTable = std::map<std::string, Documented>;

// One line per option, "-p --port NAME", so that a difference reads plainly.
std::string Lines(const OptionTable& table) {
  std::string text;
  for (const auto& [long_name, d] : table)
    text += (d.short_name.empty() ? "  " : d.short_name) + " " + long_name +
            (d.placeholder.empty() ? "" : " " + d.placeholder) + "\n";
  return text;
}

std::string Spelling(char short_name) {
  return short_name ? std::string{'-', short_name} : "";
}

OptionTable TheTable() {
  OptionTable table;
  for (const OptionSpec& spec : OptionSpecs())
    table["--" + std::string(spec.long_name)] = {Spelling(spec.short_name),
                                                 std::string(spec.placeholder)};
  return table;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}
std::string Source(const std::string& path) {
  return Contents(std::string(GLYF_SOURCE_DIR) + "/" + path);
}
std::string Manual() {
  return Contents(GLYF_MAN_PAGE);
}

// One option's entry: the short and long names in text, and the placeholder
// in capitals after the long one, with its "..." if it has one.
void AddEntry(const std::string& text, OptionTable& table) {
  static const std::regex long_name(R"re(--([a-z][-a-z]*)(\s+"?\s*([A-Z]+)("?\s*\.\.\.)?)?)re");
  static const std::regex short_name("(^|[^-A-Za-z])-([A-Za-z])\\b");
  std::smatch m;
  if (!std::regex_search(text, m, long_name)) return;
  Documented& d = table["--" + m[1].str()];
  d.placeholder = m[3].str() + (m[4].matched ? "..." : "");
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
  std::istringstream lines(Manual());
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

std::set<std::string> Split(const std::string& text, const std::regex& separator) {
  std::set<std::string> words;
  for (std::sregex_token_iterator it(text.begin(), text.end(), separator, -1), end; it != end; ++it)
    if (it->length() > 0) words.insert(*it);
  return words;
}

TEST(OptionDocs, HelpManualAndReadmeNameTheTablesOptions) {
  std::string table = Lines(TheTable());
  EXPECT_EQ(Lines(HelpOptions()), table) << "--help and the option table differ";
  EXPECT_EQ(Lines(ManOptions()), table) << "the manual and the option table differ";
  EXPECT_EQ(Lines(ReadmeOptions()), table) << "README.md and the option table differ";
  // What the options' lines leave out and each of the three says all the same.
  for (const char* words : {"GLYF_PORT", "SIGQUIT", "more than 16 characters"})
    for (const std::string& text : {HelpText(), Manual(), Source("README.md")})
      EXPECT_NE(text.find(words), std::string::npos) << words << " left out";
}

// The completion offers every spelling of every option for a word that
// starts with '-', and completes the value, not another option, after each
// spelling of an option that takes one: the patterns of its case on the
// previous word.
TEST(OptionDocs, TheCompletionKnowsTheTablesOptions) {
  std::set<std::string> spellings;
  std::set<std::string> taking_a_value;
  for (const OptionSpec& spec : OptionSpecs()) {
    for (std::string name : {"--" + std::string(spec.long_name), Spelling(spec.short_name)}) {
      if (name.empty()) continue;
      spellings.insert(name);
      if (spec.takes == OptionTakes::kValue) taking_a_value.insert(name);
    }
  }
  std::string script = Source("share/bash-completion/glyf");
  std::smatch offered;
  ASSERT_TRUE(std::regex_search(script, offered, std::regex(R"re(compgen -W "(-[^"]*)")re")))
      << "no list of options in share/bash-completion/glyf";
  EXPECT_EQ(Split(offered[1].str(), std::regex(" +")), spellings);

  std::set<std::string> patterns;
  static const std::regex pattern_line(R"(\n *(-[-a-zA-Z| ]*)\))");
  for (std::sregex_iterator it(script.begin(), script.end(), pattern_line), end; it != end; ++it)
    patterns.merge(Split((*it)[1].str(), std::regex(" *\\| *")));
  EXPECT_EQ(patterns, taking_a_value);
}

TEST(OptionDocs, GlyfTakesEverySpellingShown) {
  for (const OptionSpec& spec : OptionSpecs()) {
    for (const std::string& name :
         {"--" + std::string(spec.long_name), Spelling(spec.short_name)}) {
      if (name.empty()) continue;
      SCOPED_TRACE(name);
      std::vector<std::string> arguments = {name};
      // An address, a name, a file, a SysEx ID.
      if (!spec.placeholder.empty()) arguments.push_back("330");
      if (spec.id == OptionId::kDeviceId) arguments.back() = "16";
      EXPECT_EQ(ParseOptions(arguments, "/d").error, "");
    }
  }
}

}  // namespace
}  // namespace glyf
