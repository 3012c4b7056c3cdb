/*
 * Checks how command-line arguments become options or an error text, where the default drive
 * folder comes from, and what the help text must mention. The command lines are a table run
 * through one loop, with the default folder passed in as a fixed path, so no result depends on the
 * environment of the test run.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

TEST(Options, CommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // a part of it; empty: accepted
    // These defaults are what a command line without the option must give, so a row lists fields
    // up to the last one it changes.
    std::uint16_t mpu_base = 0x330;
    std::string drive = "/home/u/.config/glyphcaster";
    std::string port = "";
    std::string syx = "";
  };
  const Case cases[] = {
      {{}, ""},
      {{"--mpu", "300"}, "", 0x300},
      {{"--mpu=0x220"}, "", 0x220},
      {{"--mpu", "33Fh"}, "", 0x33F},
      {{"--mpu", "FFFF"}, "from 0 to FFFE"},
      {{"--mpu", "33G"}, "not '33G'"},
      {{"--mpu", "12345"}, "hexadecimal"},
      {{"--mpu"}, "--mpu needs a value"},
      {{"--drive", "/tmp/d"}, "", 0x330, "/tmp/d"},
      {{"--drive="}, "--drive needs a folder"},
      {{"--port", "jack:receiver"}, "", 0x330, "/home/u/.config/glyphcaster", "jack:receiver"},
      {{"--port=2", "--syx", "out.syx"}, "", 0x330, "/home/u/.config/glyphcaster", "2", "out.syx"},
      {{"--list=yes"}, "takes no value"},
      {{"-x"}, "unknown option '-x'"},
      {{"name"}, "unknown option 'name'"},
  };
  for (const Case& c : cases) {
    // The joined line is both the failure trace and the text searched for --mpu further down.
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    ParsedOptions p = ParseOptions(c.arguments, "/home/u/.config/glyphcaster");
    if (!c.error.empty()) {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      // A refused command line is judged by its message alone; its options are not looked at.
      continue;
    }
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.mpu_base, c.mpu_base);
    // Only --mpu pins the card; without it the card is jumperless.
    EXPECT_EQ(p.options.mpu_pinned, line.find("--mpu") != std::string::npos);
    EXPECT_EQ(p.options.drive, c.drive);
    // An absent port and an empty one compare alike here.
    EXPECT_EQ(p.options.port.value_or(""), c.port);
    EXPECT_EQ(p.options.syx.value_or("").string(), c.syx);
  }
}

TEST(Options, DriveFolderFollowsXdgThenHome) {
  EXPECT_EQ(DefaultDrive("/x/conf", "/home/u"), "/x/conf/glyphcaster");
  // A relative first folder is ignored just as an empty one is, and the home folder decides.
  EXPECT_EQ(DefaultDrive("relative", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive("", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive(nullptr, nullptr), "");
  // With no default folder the error has to point to --drive, but --help must work even then.
  EXPECT_NE(ParseOptions({}, "").error.find("--drive"), std::string::npos);
  EXPECT_EQ(ParseOptions({"--help"}, "").error, "");
}

TEST(Options, HelpNamesEveryOptionAndExitStatus) {
  std::string help = HelpText();
  // The status entries include the line break and indent, so the layout of that list is tested
  // too.
  for (const char* word : {"--drive", "--mpu", "--port", "--syx", "--trace", "--list", "--help",
                           "--version", "GLYF.SYX", "Glyphcaster", "\n  0 ", "\n  1 ", "\n  2 ",
                           "\n  3 ", "\n  4 ", "76 Path not found", "128+N"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace host
