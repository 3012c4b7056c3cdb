#include "glyf/send_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/glyf.h"
#include "glyf/exit_status.h"

namespace glyf {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// glyf with the real program, on a drive of the test's own, its standard
// output and error kept in files. --hex opens no MIDI system, so the runs
// meet none of this machine's.
class ScriptRun : public ::testing::Test {
 protected:
  ScriptRun()
      : folder_(std::filesystem::temp_directory_path() /
                ("glyf-script-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(drive());
  }
  ~ScriptRun() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path drive() const { return folder_ / "d"; }
  std::filesystem::path config() const { return drive() / "GLYF.CFG"; }

  struct Ran {
    GlyfEnd end;
    std::string out;
    std::string err;
  };
  Ran Glyf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--drive", drive().string()});
    int out = ::open((folder_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = ::open((folder_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    GlyfEnd end = RunGlyf(
        arguments, [] { app::GlyfMain(); }, GlyfIo{-1, out, err});
    ::close(out);
    ::close(err);
    return {end, Read(folder_ / "out"), Read(folder_ / "err")};
  }

  std::filesystem::path folder_;
};

// Every GLYF.CFG that would bring the welcome screen refuses the run before
// anything is sent, and the file stays byte for byte as it was; the others
// are taken as the program takes them, hex digits at the start of the first
// line, whatever follows.
TEST_F(ScriptRun, AGlyfCfgThatWouldBringTheWelcomeScreenIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::string contents;
    std::string refusal;  // a part of it; empty: taken
  } cases[] = {
      {"the address", "330\r\n", ""},
      {"no line end", "300", ""},
      {"a sign and lower case", "+33f\r\n", ""},
      {"digits, then anything", "330 is the card\nmore", ""},
      {"hex letters only", "abc\r\n", ""},
      {"empty", "", "is empty"},
      {"an empty first line", "\r\n330\r\n", "holds no address the program takes (\"\")"},
      {"Ctrl+Z first",
       "\x1a"
       "330",
       "holds no address"},
      {"a system-board port", "0\r\n", "holds no address the program takes (\"0\")"},
      {"below 100h", "FF\r\n", "(\"FF\")"},
      {"past FFFFh", "10000\r\n", "holds no address"},
      {"FFFFh wraps to port 0", "FFFF\r\n", "holds no address"},
      {"words", "hello\r\n", "(\"hello\")"},
      {"a blank first", " 330\r\n", "holds no address"},
      {"a control shown safe", "\x1b[2J\r\n", "(\"\\x1b[2J\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(config(), c.contents);
    Ran ran = Glyf({"--hex", "A", "B"});
    EXPECT_EQ(Read(config()), c.contents) << "GLYF.CFG changed";
    if (c.refusal.empty()) {
      EXPECT_EQ(ran.end.status, 0) << ran.err;
      EXPECT_NE(ran.out.find("F0 "), std::string::npos) << ran.out;
      continue;
    }
    EXPECT_EQ(ran.end.status, kExitSetUpError);
    EXPECT_EQ(ran.out, "") << "a refused run printed a message";
    EXPECT_EQ(ran.err.rfind("glyf: " + config().string() + " ", 0), 0u) << ran.err;
    EXPECT_NE(ran.err.find(c.refusal), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("run glyf once on the terminal"), std::string::npos) << ran.err;
  }
  std::filesystem::remove(config());
  Ran ran = Glyf({"--hex", "A"});
  EXPECT_EQ(ran.end.status, kExitSetUpError);
  EXPECT_NE(ran.err.find("no GLYF.CFG in " + drive().string() + " yet"), std::string::npos)
      << ran.err;
  EXPECT_FALSE(std::filesystem::exists(config()));
}

// Quiet leaves only errors on standard error; the messages are the same.
TEST_F(ScriptRun, QuietKeepsGlyfsOwnLinesOffStandardError) {
  Write(config(), "330\r\n");
  Ran told = Glyf({"--hex", "A", "B"});
  EXPECT_EQ(told.end.status, 0);
  EXPECT_EQ(told.err, "glyf: 2 names kept in standard output (as hex; --hex sends nothing)\n");
  for (const char* quiet : {"-q", "--quiet", "--qu"}) {
    SCOPED_TRACE(quiet);
    Ran ran = Glyf({quiet, "--hex", "A", "B"});
    EXPECT_EQ(ran.end.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, told.out);
  }
  // An error is still said, and so is the count of a run that failed.
  EXPECT_NE(Glyf({"-q", "--hex", "A~"}).err.find("cannot send \"A~\""), std::string::npos);
  Ran failed = Glyf({"-q", "--mpu", "300", "--hex", "A"});
  EXPECT_EQ(failed.end.status, app::kExitInterfaceTimeout);
  EXPECT_NE(failed.err.find("glyf: The MIDI interface at 330h does not respond."),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("no names kept in standard output"), std::string::npos) << failed.err;
}

// A reader of --trace that quits after one line: its output fails with its
// words, the program meets that as its card's time-out, and the count of
// what went out is said; no SIGPIPE ends glyf.
TEST_F(ScriptRun, ATraceReaderThatQuitsFailsThatOutputWithTheCount) {
  Write(config(), "330\r\n");
  int pipe_ends[2];
  ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
  // The smallest pipe, so glyf meets the closed end long before its last name.
  ::fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096);
  std::thread reader([read_end = pipe_ends[0]] {
    char c = 0;
    while (::read(read_end, &c, 1) == 1 && c != '\n') {
    }
    ::close(read_end);
  });
  std::vector<std::string> arguments = {"--trace", "/dev/fd/" + std::to_string(pipe_ends[1]),
                                        "--hex"};
  for (int i = 0; i < 60; ++i) arguments.push_back("NAME " + std::to_string(1000000 + i));
  Ran ran = Glyf(arguments);
  ::close(pipe_ends[1]);
  reader.join();
  EXPECT_EQ(ran.end.status, app::kExitInterfaceTimeout) << ran.err;
  EXPECT_EQ(ran.end.signal_number, 0);
  EXPECT_NE(ran.err.find("glyf: the MIDI output failed: /dev/fd/" + std::to_string(pipe_ends[1]) +
                         ": Broken pipe"),
            std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find(" kept in standard output (as hex; --hex sends nothing)"),
            std::string::npos)
      << ran.err;
}

TEST(SendNames, RefusalsSayWhatTheFieldWouldNotTake) {
  struct Case {
    std::string name;
    std::string refusal;  // a part of it; empty: taken
  } cases[] = {
      {"", ""},
      {"Grand Piano", ""},
      {" a{  ", ""},
      {"-PAD-", ""},
      {"0123456789ABCDEF", ""},
      {"0123456789ABCDEFG", "it has 17 characters, a name at most 16"},
      {"a~b", "not ~"},
      {"caf\xc3\xa9",
       "\"caf\xc3\xa9\": a name takes only the ASCII characters from space to }, not \xc3\xa9"},
      {"x\x1b[2J",
       "\"x\\x1b[2J\": a name takes only the ASCII characters from space to }, not \\x1b"},
      {std::string(70000, 'A'), "it has 70000 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    Result<> taken = CheckName(c.name);
    std::string refusal = taken ? "" : taken.error().text;
    if (c.refusal.empty())
      EXPECT_EQ(refusal, "");
    else
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
}

}  // namespace
}  // namespace glyf
