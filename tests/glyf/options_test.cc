#include "glyf/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyf {
namespace {

TEST(Options, CommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // a part of it; empty: accepted
    std::uint16_t mpu_base = 0x330;
    std::string drive = "/home/u/.config/glyphcaster";
    std::string port = "";
    std::string syx = "";
    std::vector<std::string> send = {};
    bool list = false;
    bool help = false;
    bool version = false;
  };
  const std::string home = "/home/u/.config/glyphcaster";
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
      // Short options as MIDI tools spell them.
      {{"-p", "hw:1"}, "", 0x330, home, "hw:1"},
      {{"-p20:0"}, "", 0x330, home, "20:0"},
      {{"-p"}, "-p needs a value"},
      {{"-p", ""}, "-p needs a number or a name"},
      {{"-l"}, "", 0x330, home, "", "", {}, true},
      {{"-h"}, "", 0x330, home, "", "", {}, false, true},
      {{"-V"}, "", 0x330, home, "", "", {}, false, false, true},
      {{"-lV"}, "unknown option '-lV'"},
      // --send takes every word after it as a name, options or not.
      {{"--send", "A", "Grand Piano"}, "", 0x330, home, "", "", {"A", "Grand Piano"}},
      {{"-p", "rx", "--send", "-PAD-", "--list", ""},
       "",
       0x330,
       home,
       "rx",
       "",
       {"-PAD-", "--list", ""}},
      {{"--send"}, "--send needs at least one name"},
      {{"--send=A"}, "--send takes no value"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    ParsedOptions p = ParseOptions(c.arguments, "/home/u/.config/glyphcaster");
    if (!c.error.empty()) {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      continue;
    }
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.mpu_base, c.mpu_base);
    // Only --mpu pins the card; without it the card is jumperless.
    EXPECT_EQ(p.options.mpu_pinned, line.find("--mpu") != std::string::npos);
    EXPECT_EQ(p.options.drive, c.drive);
    EXPECT_EQ(p.options.port.value_or(""), c.port);
    EXPECT_EQ(p.options.syx.value_or("").string(), c.syx);
    EXPECT_EQ(p.options.send, c.send);
    EXPECT_EQ(p.options.sending, !c.send.empty());
    EXPECT_EQ(p.options.list, c.list);
    EXPECT_EQ(p.options.help, c.help);
    EXPECT_EQ(p.options.version, c.version);
  }
}

TEST(Options, PortKeptInTheEnvironmentYieldsToTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* glyf_port;
    std::string port;  // empty: none chosen
    bool from_environment;
  } cases[] = {
      {{}, "jack:receiver", "jack:receiver", true},
      {{"--port", "2"}, "jack:receiver", "2", false},
      {{"-p", "um-one"}, nullptr, "um-one", false},
      {{}, "", "", false},
      {{}, nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyf_port ? c.glyf_port : "(unset)");
    ParsedOptions p = ParseOptions(c.arguments, "/d");
    ASSERT_EQ(p.error, "");
    TakePortFromEnvironment(p.options, c.glyf_port);
    EXPECT_EQ(p.options.port.value_or(""), c.port);
    EXPECT_EQ(p.options.port_from_environment, c.from_environment);
  }
}

TEST(Options, MonoIsAFlagThatHelpExplains) {
  EXPECT_TRUE(ParseOptions({"--mono"}, "/d").options.mono);
  EXPECT_FALSE(ParseOptions({}, "/d").options.mono);
  EXPECT_NE(ParseOptions({"--mono=yes"}, "/d").error.find("--mono takes no value"),
            std::string::npos);
  std::string help = HelpText();
  EXPECT_NE(help.find("--mono"), std::string::npos);
  EXPECT_NE(help.find("NO_COLOR"), std::string::npos);
}

TEST(Options, DriveFolderFollowsXdgThenHome) {
  EXPECT_EQ(DefaultDrive("/x/conf", "/home/u"), "/x/conf/glyphcaster");
  EXPECT_EQ(DefaultDrive("relative", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive("", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive(nullptr, nullptr), "");
  EXPECT_NE(ParseOptions({}, "").error.find("--drive"), std::string::npos);
  EXPECT_EQ(ParseOptions({"--help"}, "").error, "");
}

TEST(Options, HelpNamesEveryOptionAndExitStatus) {
  std::string help = HelpText();
  for (const char* word : {"--drive", "--mpu", "--port", "--syx", "--trace", "--list", "--help",
                           "--version", "GLYF.SYX", "Glyphcaster", "\n  0 ", "\n  1 ", "\n  2 ",
                           "\n  3 ", "\n  4 ", "76 Path not found", "128+N"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace glyf
