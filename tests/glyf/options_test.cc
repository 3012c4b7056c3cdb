/*
 * Checks how glyf reads its command line, picks its default folder and words its help. Rows of
 * arguments go through ParseOptions, which hands back the options together with an error text,
 * empty on success. The port and the SysEx ID can also come from the environment:
 * TakePortFromEnvironment and TakeDeviceIdFromEnvironment run on options already parsed, since
 * what the command line chose must win over them. DefaultDrive is tried on its own, and HelpText
 * is searched for words it has to contain.
 */
#include "glyf/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyf/drive_folder.h"

namespace glyf {
namespace {

// A row with an error passes when the parser's message contains that text; any other row must
// parse without error and match `accepted` in every field. Rows therefore name just the fields
// that differ from the defaults, and an option that disturbs an unrelated field still fails.
TEST(Options, CommandLines) {
  const std::string home = "/home/u/.config/glyphcaster";
  // The defaults are what an empty command line must yield, so a changed default in the parser has
  // to be changed here too. Rows fill this with designated initializers, which C++ accepts only in
  // the order of declaration: `.send` before `.hex_only`, `.port` before `.list`. Moving a field
  // can stop the table from compiling.
  struct Accepted {
    std::uint16_t mpu_base = 0x330;
    // Tells a base address given with --mpu from the default one.
    bool mpu_pinned = false;
    // Must stay equal to `home` above. The text is repeated because a member initializer of a
    // local struct cannot use the function's local variable.
    std::string drive = "/home/u/.config/glyphcaster";
    std::string port = "";
    std::string syx = "";
    std::string trace = "";
    std::vector<std::string> send = {};
    bool hex_only = false;
    bool mono = false;
    bool quiet = false;
    bool list = false;
    bool help = false;
    bool version = false;
    std::string names_file = "";
    bool list_sent = false;  // --send or --hex with the names of --names
    int device_id = 0;
    bool device_id_given = false;
  };
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // a part of it; empty: accepted as in `accepted`
    // The default lets rows that expect an error, or plain defaults, leave this out. It is not
    // looked at when `error` is set.
    Accepted accepted = {};
  };
  // Several rows depend on the whole set of option names. --li is accepted because --list alone
  // begins so, while --m is refused because --mpu and --mono both do; a new option that shares a
  // prefix can turn an accepted row into an ambiguous one. A value is taken before the word is
  // judged as an option: in `-p -- -l` the port becomes "--", so it does not end the options and
  // -l still counts. In -lprx, l is a flag and p takes the rest, "rx".
  const Case cases[] = {
      {{}, ""},
      {{"--mpu", "300"}, "", {.mpu_base = 0x300, .mpu_pinned = true}},
      {{"--mpu=0x220"}, "", {.mpu_base = 0x220, .mpu_pinned = true}},
      {{"--mpu", "33Fh"}, "", {.mpu_base = 0x33F, .mpu_pinned = true}},
      {{"--mpu", "FFFF"}, "from 0 to FFFE"},
      {{"--mpu", "33G"}, "not '33G'"},
      {{"--mpu", "12345"}, "hexadecimal"},
      {{"--mpu"}, "--mpu needs a value"},
      {{"--drive", "/tmp/d"}, "", {.drive = "/tmp/d"}},
      {{"--drive="}, "--drive needs a folder"},
      {{"--port", "jack:receiver"}, "", {.port = "jack:receiver"}},
      {{"--port=2", "--syx", "out.syx"}, "", {.port = "2", .syx = "out.syx"}},
      {{"--port"}, "--port needs a value"},
      {{"--trace", "t.txt", "--mono"}, "", {.trace = "t.txt", .mono = true}},
      {{"--list=yes"}, "--list takes no value"},
      {{"-x"}, "unknown option '-x'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"name"}, "unknown option 'name'"},
      {{""}, "unknown option ''"},
      // Short options as MIDI tools spell them, bundled as getopt bundles them.
      {{"-p", "hw:1"}, "", {.port = "hw:1"}},
      {{"-p20:0"}, "", {.port = "20:0"}},
      {{"-p"}, "-p needs a value"},
      {{"-p", ""}, "-p needs a number or a name"},
      {{"-l"}, "", {.list = true}},
      {{"-h"}, "", {.help = true}},
      {{"-V"}, "", {.version = true}},
      {{"-lh"}, "", {.list = true, .help = true}},
      {{"-lV"}, "", {.list = true, .version = true}},
      {{"-lp", "rx"}, "", {.port = "rx", .list = true}},
      {{"-lprx"}, "", {.port = "rx", .list = true}},
      {{"-lx"}, "unknown option '-x'"},
      {{"-lp"}, "-p needs a value"},
      // A long option is any unambiguous prefix of its name.
      {{"--li"}, "", {.list = true}},
      {{"--po=X"}, "", {.port = "X"}},
      {{"--po", "X"}, "", {.port = "X"}},
      {{"--po="}, "--port needs a number or a name"},
      {{"--po"}, "--port needs a value"},
      {{"--mp", "300"}, "", {.mpu_base = 0x300, .mpu_pinned = true}},
      {{"--m"}, "ambiguous option '--m': --mpu or --mono"},
      {{"--s=x"}, "ambiguous option '--s': --syx or --send"},
      {{"--lis=yes"}, "--list takes no value"},
      // "--" ends the options, and glyf takes nothing after them.
      {{"--"}, ""},
      {{"-l", "--"}, "", {.list = true}},
      {{"-p", "--", "-l"}, "", {.port = "--", .list = true}},
      {{"--", "-l"}, "'-l' after --"},
      // --send takes every word after it as a name, options or not.
      {{"--send", "A", "Grand Piano"}, "", {.send = {"A", "Grand Piano"}}},
      {{"-p", "rx", "--send", "-PAD-", "--list", ""},
       "",
       {.port = "rx", .send = {"-PAD-", "--list", ""}}},
      {{"--se", "-lh", "--", "x"}, "", {.send = {"-lh", "--", "x"}}},
      {{"--send"}, "--send needs at least one name, or --names FILE before it"},
      // --names gives --send and --hex their names, or the names come after them.
      {{"--names", "bank.txt", "--send"}, "", {.names_file = "bank.txt", .list_sent = true}},
      {{"--names=-", "--hex"}, "", {.hex_only = true, .names_file = "-", .list_sent = true}},
      {{"--names", "bank.txt", "--send", "A"},
       "names after --send and a list in --names bank.txt: give the names one way"},
      {{"--send", "--names", "bank.txt"}, "", {.send = {"--names", "bank.txt"}}},
      {{"--names", "bank.txt"}, "", {.names_file = "bank.txt"}},
      {{"--names="}, "--names needs a file, or - for standard input"},
      {{"--names"}, "--names needs a value"},
      // The SysEx ID, as the synthesizer shows it.
      {{"--device-id", "16"}, "", {.device_id = 16, .device_id_given = true}},
      {{"--device-id=0"}, "", {.device_id = 0, .device_id_given = true}},
      {{"--device-id", "127"}, "", {.device_id = 127, .device_id_given = true}},
      {{"--device-id", "128"}, "--device-id needs a SysEx ID from 0 to 127, not '128'"},
      {{"--device-id", "-1"}, "--device-id needs a SysEx ID from 0 to 127, not '-1'"},
      {{"--device-id=-1"}, "not '-1'"},
      {{"--device-id", "0x10"}, "not '0x10'"},
      {{"--device-id="}, "not ''"},
      {{"--dev", "1"}, "", {.device_id = 1, .device_id_given = true}},
      {{"--d"}, "ambiguous option '--d': --drive or --device-id"},
      {{"--n", "x"}, "", {.names_file = "x"}},
      {{"--send=A"}, "--send takes no value"},
      // --hex takes its names as --send does; the first of the two takes the rest.
      {{"--hex", "A", "-q"}, "", {.send = {"A", "-q"}, .hex_only = true}},
      {{"-q", "--send", "--hex"}, "", {.send = {"--hex"}, .quiet = true}},
      {{"--hex"}, "--hex needs at least one name"},
      {{"--h"}, "ambiguous option '--h': --hex or --help"},
      {{"--hel"}, "", {.help = true}},
      {{"-ql"}, "", {.quiet = true, .list = true}},
      {{"--quiet=1"}, "--quiet takes no value"},
  };
  for (const Case& c : cases) {
    std::string line;
    // The quotes keep word boundaries visible in a failure: 'Grand Piano' is one argument, not
    // two.
    for (const auto& a : c.arguments) line += "'" + a + "' ";
    SCOPED_TRACE(line);
    ParsedOptions p = ParseOptions(c.arguments, home);
    // A row wrongly accepted fails here as well, because its empty message cannot contain the
    // expected text. The options of a refused line are not compared.
    if (!c.error.empty()) {
      EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
      continue;
    }
    const Accepted& a = c.accepted;
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.mpu_base, a.mpu_base);
    EXPECT_EQ(p.options.mpu_pinned, a.mpu_pinned);
    EXPECT_EQ(p.options.drive, a.drive);
    // value_or folds an option that was never given into the empty text, so this and the similar
    // lines below do not tell the two apart.
    EXPECT_EQ(p.options.port.value_or(""), a.port);
    EXPECT_EQ(p.options.syx.value_or("").string(), a.syx);
    EXPECT_EQ(p.options.trace.value_or("").string(), a.trace);
    EXPECT_EQ(p.options.send, a.send);
    // Sending follows from names on the command line or from a list that --send or --hex is to
    // use. `--names bank.txt` alone sets the file and leaves sending false.
    EXPECT_EQ(p.options.sending, !a.send.empty() || a.list_sent);
    EXPECT_EQ(p.options.names_file.value_or(""), a.names_file);
    EXPECT_EQ(p.options.device_id, a.device_id);
    EXPECT_EQ(p.options.device_id_given, a.device_id_given);
    EXPECT_EQ(p.options.hex_only, a.hex_only);
    EXPECT_EQ(p.options.mono, a.mono);
    EXPECT_EQ(p.options.quiet, a.quiet);
    EXPECT_EQ(p.options.list, a.list);
    EXPECT_EQ(p.options.help, a.help);
    EXPECT_EQ(p.options.version, a.version);
  }
}

// getopt keeps its place in globals: a call that stopped inside a bundle
// must not leave the next call reading the rest of it.
TEST(Options, EachCommandLineIsReadAfresh) {
  // x is refused while l is still unread in the same word. Were that place kept, the next call
  // would pick up l and set list, which is why both list and version are checked after it.
  EXPECT_NE(ParseOptions({"-xl"}, "/d").error, "");
  ParsedOptions p = ParseOptions({"-V"}, "/d");
  EXPECT_EQ(p.error, "");
  EXPECT_FALSE(p.options.list);
  EXPECT_TRUE(p.options.version);
}

// port_from_environment is true just when the variable supplied the port: with --port 2 and
// jack:receiver in the environment, the port is 2 and the mark stays false.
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

// A bad value is returned as an error text and leaves the ID at 0. The command line is considered
// first, so "junk" goes unreported when --device-id 1 was given, and an explicit 0 holds against
// 16 in the environment. The number is read strictly: " 16" is refused for its leading blank.
TEST(Options, SysExIdKeptInTheEnvironmentYieldsToTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* glyf_device_id;
    int device_id;
    std::string error;
  } cases[] = {
      {{}, "16", 16, ""},
      {{}, "127", 127, ""},
      {{"--device-id", "1"}, "16", 1, ""},
      {{"--device-id", "0"}, "16", 0, ""},
      {{"--device-id", "1"}, "junk", 1, ""},
      {{}, "", 0, ""},
      {{}, nullptr, 0, ""},
      {{}, "128", 0, "GLYF_DEVICE_ID needs a SysEx ID from 0 to 127, not '128'"},
      {{}, "-1", 0, "GLYF_DEVICE_ID needs a SysEx ID from 0 to 127, not '-1'"},
      {{}, " 16", 0, "GLYF_DEVICE_ID needs a SysEx ID from 0 to 127, not ' 16'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyf_device_id ? c.glyf_device_id : "(unset)");
    ParsedOptions p = ParseOptions(c.arguments, "/d");
    ASSERT_EQ(p.error, "");
    // Compared whole, not in part as in CommandLines, so the message must name the variable rather
    // than the option.
    EXPECT_EQ(TakeDeviceIdFromEnvironment(p.options, c.glyf_device_id), c.error);
    EXPECT_EQ(p.options.device_id, c.device_id);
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

// An absolute configuration folder wins; a relative one is ignored in favour of .config under the
// home folder. Null is allowed for both arguments.
TEST(Options, DriveFolderFollowsXdgThenHome) {
  EXPECT_EQ(DefaultDrive("/x/conf", "/home/u"), "/x/conf/glyphcaster");
  EXPECT_EQ(DefaultDrive("relative", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive("", "/home/u"), "/home/u/.config/glyphcaster");
  EXPECT_EQ(DefaultDrive(nullptr, nullptr), "");
  EXPECT_NE(ParseOptions({}, "").error.find("--drive"), std::string::npos);
  // The folder argument that makes an empty command line fail must not stop --help, so the help
  // can be read where no drive folder can be worked out.
  EXPECT_EQ(ParseOptions({"--help"}, "").error, "");
}

TEST(Options, HelpNamesEveryOptionAndExitStatus) {
  std::string help = HelpText();
  // The exit statuses are matched with their line break and two-space indent, so a digit elsewhere
  // in the text does not count; laying out that list differently means changing these words. The
  // file name comes from kSyxFileName, so renaming it there keeps this check in step.
  for (const char* word : {"--drive", "--mpu", "--port", "--syx", "--trace", "--list", "--help",
                           "--version", kSyxFileName, "Glyphcaster", "\n  0 ", "\n  1 ", "\n  2 ",
                           "\n  3 ", "\n  4 ", "76 Path not found", "128+N"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace glyf
