/*
 * Checks how the program finds its own path in DOS memory and forms the configuration file's path
 * from it. GetProgramPath skips the environment strings, reads the count word behind them and
 * copies the path that follows, in upper case, into a blank-padded text. FormConfigurationPath
 * then puts the configuration file's name in place of the program's. A path that can't be had
 * gives length 0 and a blank text.
 */
#include "app/program_path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

class ProgramPathTest : public SimTest {
 protected:
  struct Found {
    std::uint16_t length;
    std::string text;  // the 80 positions and the two guard bytes behind them
  };
  Found Get() {
    char text[app::kPathTextLength + 2];
    std::string blanks(app::kPathTextLength, ' ');
    // A write past the 80 positions would change these two bytes, which the comparisons with
    // Padded would show.
    blanks += "##";
    blanks.copy(text, sizeof text);
    // A stale length, so that a result of 0 must have been set by the call.
    std::uint16_t length = 99;
    app::GetProgramPath({text, app::kPathTextLength}, length);
    return {length, std::string(text, sizeof text)};
  }
};

// A literal with its NULs, without the closing one.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the closing NUL, and taking the length from it keeps NULs inside the literal.
  return std::string(literal, N - 1);
}

std::string Padded(const std::string& path) {
  // The path may have at most kPathTextLength characters, or the unsigned subtraction wraps.
  return path + std::string(app::kPathTextLength - path.size(), ' ') + "##";
}

TEST_F(ProgramPathTest, PathsBehindTheEnvironment) {
  // 3 + 67 + 9 = 79. The next two reach 80, which just fits, and 81, which is reported as not
  // found instead of being cut.
  std::string dir79 = "C:\\" + std::string(67, 'D') + "\\GLYF.EXE";  // 79 characters
  std::string dir80 = "C:\\" + std::string(68, 'D') + "\\GLYF.EXE";
  std::string dir81 = "C:\\" + std::string(69, 'D') + "\\GLYF.EXE";
  ASSERT_EQ(dir79.size(), 79u);
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::string path;
    std::string expected;  // empty: not found
  } cases[] = {
      {"usual", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"}, "C:\\GLYF.EXE", "C:\\GLYF.EXE"},
      {"upper-cased", {"PATH=c:\\dos"}, "c:\\tools\\glyf.exe", "C:\\TOOLS\\GLYF.EXE"},
      {"other bytes as they are", {"X=1"}, "C:\\\x81~1\\G{}.EXE", "C:\\\x81~1\\G{}.EXE"},
      {"no strings", {}, "A:\\GLYF.EXE", "A:\\GLYF.EXE"},
      {"79 characters", {"A=B"}, dir79, dir79},
      {"80 characters", {"A=B"}, dir80, dir80},
      {"81 characters", {"A=B"}, dir81, ""},
      {"empty path", {"A=B"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    // 16 paragraphs are 256 bytes, so even the 81-character path lies inside the block and is
    // refused for its length alone.
    machine().dos().SetEnvironment(c.environment, c.path, 16);
    Found found = Get();
    EXPECT_EQ(found.length, c.expected.size());
    EXPECT_EQ(found.text, c.expected.empty() ? Padded("") : Padded(c.expected));
  }
}

// DOS puts the program's path behind the environment from version 3 on.
TEST_F(ProgramPathTest, NoPathBeforeDos3) {
  pc::sim::MachineOptions options;
  options.dos_major = 2;
  options.dos_minor = 11;
  Reboot(options);
  Found found = Get();
  EXPECT_EQ(found.length, 0);
  EXPECT_EQ(found.text, Padded(""));
}

TEST_F(ProgramPathTest, TwoNulsForAnEnvironmentWithoutStrings) {
  // Two NULs, the count 1 as a low and a high byte, then the path at offset 4.
  const std::string block = Bytes("\0\0\x01\0C:\\GLYF.EXE\0");
  for (std::size_t i = 0; i < block.size(); ++i)
    machine().memory().WriteByte(machine().dos().environment_segment(),
                                 static_cast<std::uint16_t>(i),
                                 static_cast<std::uint8_t>(block[i]));
  EXPECT_EQ(Get().text, Padded("C:\\GLYF.EXE"));
}

TEST_F(ProgramPathTest, TheScanStaysInsideTheEnvironmentBlock) {
  const std::uint16_t env = machine().dos().environment_segment();
  auto write = [&](std::uint16_t at, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      machine().memory().WriteByte(env, static_cast<std::uint16_t>(at + i),
                                   static_cast<std::uint8_t>(bytes[i]));
  };
  // A one-paragraph block whose strings run to its end; behind it lies what
  // looks like the rest of an environment.
  const std::string beyond = Bytes("\0\0\x01\0C:\\FAKE.EXE\0");
  struct Case {
    const char* name;
    // A scan that ran past the 16 As would take the bytes behind them for the end of the strings
    // and find FAKE.EXE. In the cut path, the first byte behind the block is a NUL, which would
    // make C:\GLYF.E look complete. In the last row the path is whole, but a count of 0 says there
    // is none.
    std::string block;  // 16 bytes
  } cases[] = {
      {"strings without an end", std::string(16, 'A')},
      {"count behind the end", Bytes("ABCDEFGHIJKLMN\0\0")},
      {"path cut by the end", Bytes("A=B\0\0\x01\0C:\\GLYF.E")},
      {"count of zero", Bytes("A=B\0\0\0\0C:\\G.E\0\0\0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.block.size(), 16u);
    machine().dos().SetEnvironment({}, "", 1);
    write(0, c.block);
    write(16, beyond);
    Found found = Get();
    EXPECT_EQ(found.length, 0);
    EXPECT_EQ(found.text, Padded(""));
  }
}

TEST_F(ProgramPathTest, NoEnvironmentSegment) {
  // Offset 2Ch of the program segment prefix holds the environment's segment, and 0 there means no
  // environment.
  machine().memory().WriteWord(machine().dos().psp_segment(), 0x2C, 0);
  EXPECT_EQ(Get().length, 0);
}

TEST_F(ProgramPathTest, ConfigurationFileBesideTheProgram) {
  const std::string config = app::kConfigFileName;
  struct Case {
    // What stands up to the last backslash, or else up to the drive's colon, is kept: B:GLYF.EXE
    // gives B: and the file name. A bare name has nothing to keep.
    const char* program;
    std::string expected;
  } cases[] = {
      {"C:\\GLYF.EXE", "C:\\" + config},
      {"A:\\GLYF.EXE", "A:\\" + config},
      {"C:\\TOOLS\\K.EXE", "C:\\TOOLS\\" + config},
      {"C:\\MIDI\\K2000\\GLYPHCST.EXE", "C:\\MIDI\\K2000\\" + config},
      {"B:GLYF.EXE", "B:" + config},
      {"GLYF.EXE", config},
      {"\\\\SERVER\\SHARE\\GLYF.EXE", "\\\\SERVER\\SHARE\\" + config},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // Filled beforehand, so that old text left in the result would show.
    app::ConfigPath path("stale");
    std::string program = c.program;
    app::FormConfigurationPath(base::TextView(program.data(), program.size()), path);
    EXPECT_EQ(std::string(path.data(), path.length()), c.expected);
  }
  // The longest path GetProgramPath can return, 80 characters. The folder part must come through
  // whole.
  std::string longest = "C:\\" + std::string(68, 'D') + "\\GLYF.EXE";
  app::ConfigPath path;
  app::FormConfigurationPath(base::TextView(longest.data(), longest.size()), path);
  EXPECT_EQ(std::string(path.data(), path.length()), "C:\\" + std::string(68, 'D') + "\\" + config);
}

}  // namespace
}  // namespace glyf::testing
