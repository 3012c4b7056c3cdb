/*
 * Exercises the outputs that OpenSyxFile and OpenHexTrace give, against real files, links, a FIFO
 * and a device. The fixture makes a scratch folder for each test and removes it afterwards. A test
 * opens an output there, checks the result before using it, passes messages to Send, and destroys
 * the output before comparing the file's bytes. Failures are checked by error code and by a piece
 * of the text.
 */
#include "glyf/midi/file/file_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "glyf/drive_folder.h"

namespace glyf {
namespace {

class FileOutputs : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side out of each other's folder. Tests
  // within one process reuse the same path in turn, which works because the destructor removes it.
  FileOutputs()
      : folder_(std::filesystem::temp_directory_path() /
                ("glyf-out-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
  }
  ~FileOutputs() override { std::filesystem::remove_all(folder_); }
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
  // string, not as an error.
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::filesystem::path folder_;
};

TEST_F(FileOutputs, SyxAppendsRawMessagesAndTraceAppendsHexLines) {
  // The file starts with three bytes of its own, so the final comparison shows that opening it
  // does not truncate it.
  std::filesystem::path syx = folder_ / "a.syx";
  { std::ofstream(syx, std::ios::binary) << "\xF0\x01\xF7"; }
  OpenedOutput opened_syx = OpenSyxFile(syx);
  ASSERT_TRUE(opened_syx) << opened_syx.error().text;
  OpenedOutput opened_trace = OpenHexTrace(folder_ / "t.txt");
  ASSERT_TRUE(opened_trace) << opened_trace.error().text;
  auto& out = *opened_syx;
  auto& trace = *opened_trace;
  for (const auto& m :
       {std::vector<std::uint8_t>{0xF0, 0x07, 0x00, 0x78, 0xF7}, std::vector<std::uint8_t>{0xF8}}) {
    EXPECT_TRUE(out->Send(m));
    EXPECT_TRUE(trace->Send(m));
  }
  out.reset();
  trace.reset();
  // The length is given because the data holds a zero byte, at which a plain C string would end: 3
  // bytes from before, 5 and 1 sent make 9.
  EXPECT_EQ(Read("a.syx"), std::string("\xF0\x01\xF7\xF0\x07\x00\x78\xF7\xF8", 9));
  EXPECT_EQ(Read("t.txt"), "F0 07 00 78 F7\nF8\n");
}

TEST_F(FileOutputs, AFailedWriteIsReportedNotLost) {
  OpenedOutput missing = OpenSyxFile(folder_ / "missing" / "a.syx");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().text.find("missing"), std::string::npos);
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
  // A FIFO that no process reads: opening it must not wait for a reader.
  std::filesystem::path fifo = folder_ / "f.syx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OpenedOutput unread = OpenSyxFile(fifo);
  EXPECT_FALSE(unread);
  EXPECT_NE(unread.error().text.find("a FIFO that no process reads"), std::string::npos);
  // On Linux this device opens normally and fails writes for lack of space, so the error has to
  // come from Send and not from opening.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  OpenedOutput full = OpenSyxFile("/dev/full");
  ASSERT_TRUE(full) << full.error().text;
  Result<> sent = (*full)->Send({0xF0, 0xF7});
  ASSERT_FALSE(sent);
  EXPECT_NE(sent.error().text.find("/dev/full"), std::string::npos);
  EXPECT_EQ(sent.error().code, std::errc::no_space_on_device);
}

// A file that can grow no further part-way through a message (here by the
// file size limit, which any user may lower, as a full disk would stop it)
// keeps the messages before it whole and nothing of that one.
TEST_F(FileOutputs, AMessageThatDoesNotFitIsTakenBackWhole) {
  struct Case {
    const char* name;
    // OpenSyxFile also takes a Links argument, so its type does not fit this pointer; the lambda
    // wraps it and leaves that argument at its default.
    OpenedOutput (*open)(const std::filesystem::path&);
    std::string kept;  // the file's start, then the first message
  } cases[] = {
      {"syx", [](const std::filesystem::path& p) { return OpenSyxFile(p); },
       std::string("\xF0\x01\xF7\xF0\x07\x00\x78\xF7", 8)},
      {"trace", OpenHexTrace, std::string("\xF0\x01\xF7") + "F0 07 00 78 F7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path file = folder_ / (std::string(c.name) + ".out");
    { std::ofstream(file, std::ios::binary) << "\xF0\x01\xF7"; }
    OpenedOutput opened = c.open(file);
    ASSERT_TRUE(opened) << opened.error().text;
    ASSERT_TRUE((*opened)->Send({0xF0, 0x07, 0x00, 0x78, 0xF7}));
    // Room for 2 bytes of the next message.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // For syx the limit is 8 + 2 = 10 bytes while the message needs 5 more; for trace it is 18 + 2
    // = 20 while the line needs 15. Only the soft limit changes, so it can be raised again without
    // privileges.
    small.rlim_cur = c.kept.size() + 2;
    // The default action of SIGXFSZ ends the process; with it ignored, the write fails with EFBIG
    // instead.
    auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after the limit and the handler are put back: both apply to the
    // whole process, and a failed ASSERT leaves the test at once.
    Result<> sent = (*opened)->Send({0xF0, 0x07, 0x00, 0x79, 0xF7});
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().code, std::errc::file_too_large);
    EXPECT_EQ(sent.error().text.find("unfinished"), std::string::npos) << sent.error().text;
    opened->reset();
    EXPECT_EQ(Read(file.filename()), c.kept);
  }
}

TEST_F(FileOutputs, ALinkIsFollowedOnlyWhenTheUserNamedTheFile) {
  std::filesystem::path target = folder_ / "target";
  { std::ofstream(target, std::ios::binary) << "kept"; }
  std::filesystem::create_symlink(target, folder_ / kSyxFileName);
  OpenedOutput refused = OpenSyxFile(folder_ / kSyxFileName, Links::kRefuse);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("is a symbolic link"), std::string::npos)
      << refused.error().text;
  // A hard link is refused the same way, and followed when named.
  std::filesystem::create_hard_link(target, folder_ / "hard");
  OpenedOutput hard = OpenSyxFile(folder_ / "hard", Links::kRefuse);
  EXPECT_FALSE(hard);
  // The count is 2 for the target's own name and "hard"; the symbolic link adds nothing to it.
  EXPECT_NE(hard.error().text.find("has 2 hard links"), std::string::npos) << hard.error().text;
  // This output is a temporary, gone at the end of the statement with nothing sent, so the target
  // still holds only "kept".
  ASSERT_TRUE(OpenSyxFile(folder_ / "hard")) << "a named hard link refused";
  // Refusing links does not stop a file that does not exist yet from being opened.
  OpenedOutput fresh = OpenSyxFile(folder_ / "new.syx", Links::kRefuse);
  ASSERT_TRUE(fresh) << fresh.error().text;
  OpenedOutput followed = OpenSyxFile(folder_ / kSyxFileName);
  ASSERT_TRUE(followed) << followed.error().text;
  EXPECT_TRUE((*followed)->Send({0xF0, 0xF7}));
  followed->reset();
  // Just the two bytes sent through the symbolic link follow the old content, so the refused
  // openings left the target as it was.
  EXPECT_EQ(Read("target"), "kept\xF0\xF7");
}

}  // namespace
}  // namespace glyf
