// A run of glyf on a pseudo-terminal with a small stand-in program: what the
// terminal is sent, which keys reach the program, and the terminal's modes
// afterwards.
#include "glyf/glyf_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "fake_terminal.h"
#include "pc/pc.h"
#include "pc/text_mode.h"

namespace glyf {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Writes HELLO in yellow on blue at row 3, then reads keys until Escape; a
// key M sends a short system-exclusive message through the card at 330h.
std::vector<int> g_keys;
void StandInProgram() {
  const char* hello = "HELLO";
  for (int i = 0; i < 5; ++i)
    pc::PokeWord(pc::kColourVideoSegment,
                 static_cast<std::uint16_t>((2 * pc::kScreenColumns + i) * 2),
                 static_cast<std::uint16_t>(0x1E00 | hello[i]));
  pc::PortWrite(0x331, 0xFF);
  pc::PortWrite(0x331, 0x3F);
  pc::BiosSetCursorPosition(0, 7, 0);
  for (;;) {
    int key = pc::DosReadKey();
    if (key == 0) key = -pc::DosReadKey();
    g_keys.push_back(key);
    if (key == 27) return;
    if (key == 'M')
      for (std::uint8_t b : {0xF0, 0x07, 0x00, 0x78, 0xF7}) pc::PortWrite(0x330, b);
  }
}

class GlyfRunTest : public ::testing::Test {
 protected:
  GlyfRunTest()
      : drive_(std::filesystem::temp_directory_path() /
               ("glyf-front-" + std::to_string(::getpid()))),
        terminal_(pc::kScreenRows, pc::kScreenColumns) {
    std::filesystem::create_directories(drive_);
    winsize ws{pc::kScreenRows, pc::kScreenColumns, 0, 0};
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    g_keys.clear();
  }
  ~GlyfRunTest() override {
    if (glyf_.joinable()) {
      Type("\x1b");
      Pump(milliseconds(3000), [&] { return finished_.load(); });
      glyf_.join();
    }
    ::close(master_);
    ::close(slave_);
    std::filesystem::remove_all(drive_);
  }

  void Start(bool answer_cursor_report = true) {
    answer_ = answer_cursor_report;
    glyf_ = std::thread([this] {
      GlyfEnd end = RunGlyf({"--drive", drive_.string(), "--syx", (drive_ / "out.syx").string()},
                            StandInProgram, GlyfIo{slave_, slave_, ::dup(slave_)});
      status_ = end.status;
      signal_ = end.signal_number;
      finished_ = true;
    });
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads what glyf sends, into the fake terminal, until done() or the time
  // is up; answers the cursor position request when told to. Once done, what
  // glyf wrote last may still be on its way through the pty: it is read
  // until the pty has been quiet for a moment.
  template <typename Done>
  bool Pump(milliseconds limit, Done done) {
    constexpr int kQuietMs = 50;
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      bool finished = done();
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, finished ? kQuietMs : 10) <= 0) {
        if (finished) return true;
        continue;
      }
      char buffer[4096];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        if (finished) return true;
        continue;
      }
      std::string bytes(buffer, static_cast<std::size_t>(n));
      // Answered with where the fake terminal's cursor is, as a terminal does.
      if (auto at = bytes.find("\x1b[6n"); at != std::string::npos) {
        terminal_.Feed(bytes.substr(0, at));
        received_ += bytes.substr(0, at);
        bytes.erase(0, at + 4);
        if (answer_)
          Type("\x1b[" + std::to_string(terminal_.cursor_row() + 1) + ";" +
               std::to_string(terminal_.cursor_column() + 1) + "R");
      }
      terminal_.Feed(bytes);
      received_ += bytes;
    }
    return done();
  }

  bool Shows(const std::string& text) { return received_.find(text) != std::string::npos; }

  std::filesystem::path drive_;
  testing::FakeTerminal terminal_;
  int master_ = -1;
  int slave_ = -1;
  bool answer_ = true;
  std::thread glyf_;
  std::atomic<bool> finished_{false};
  int status_ = -1;
  int signal_ = 0;
  std::string received_;
};

TEST_F(GlyfRunTest, PaintsTheProgramSendsItsMessagesAndLeavesThePromptBelowTheScreen) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave_, &before), 0);
  Start();
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return Shows("HELLO"); }));
  EXPECT_NE(terminal_.Text(1).find("glyf: no MIDI system runs; messages go to"), std::string::npos);
  Type("M");
  Type("\x1b[A");
  Type("\x1b");
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return finished_.load(); }));
  glyf_.join();
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(g_keys, (std::vector<int>{'M', -72, 27}));
  EXPECT_EQ(terminal_.Text(3).substr(terminal_.Text(2).size()), "HELLO\n");
  EXPECT_EQ(terminal_.Attributes(2, 0, 5), "1E1E1E1E1E..");
  // The summary on a fresh line below what the program painted (HELLO on
  // row 3, wrapped at the edge when it is longer), not at the program's
  // cursor on row 8; the prompt's place below it.
  std::string summary = "glyf: no names kept in " + (drive_ / "out.syx").string() +
                        " (no MIDI system runs), and 1 other message";
  int summary_rows =
      static_cast<int>((summary.size() + pc::kScreenColumns - 1) / pc::kScreenColumns);
  constexpr int kFreshRow = 4;
  std::string shown;
  for (int r = kFreshRow; r < kFreshRow + summary_rows; ++r) {
    std::string row = terminal_.Text(r).substr(terminal_.Text(r - 1).size());
    row.pop_back();  // its '\n'
    if (r < kFreshRow + summary_rows - 1) row.resize(pc::kScreenColumns, ' ');
    shown += row;
  }
  EXPECT_EQ(shown, summary);
  EXPECT_EQ(terminal_.cursor_row(), kFreshRow - 1 + summary_rows);
  EXPECT_EQ(terminal_.cursor_column(), 0);
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.attribute(), -1);
  EXPECT_NE(received_.find("\x1b[>4;1m"), std::string::npos);  // modifyOtherKeys while running
  EXPECT_NE(received_.find("\x1b[>4;0m"), std::string::npos);  // and off again
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  std::ifstream syx(drive_ / "out.syx", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(syx), {}),
            std::string("\xF0\x07\x00\x78\xF7", 5));
}

TEST_F(GlyfRunTest, KeysBeforeALateCursorReportAreKeptAndTheReportIsNoKey) {
  Start(false);
  Type("ab");
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return Shows("HELLO"); }));
  // Answered after glyf stopped waiting: a CSI 5;1R that is not F3.
  Type("\x1b[5;1Rc\x1b");
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return finished_.load(); }));
  glyf_.join();
  EXPECT_EQ(g_keys, (std::vector<int>{'a', 'b', 'c', 27}));
}

TEST_F(GlyfRunTest, ASignalEndsTheRunWithTheTerminalRestored) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave_, &before), 0);
  Start();
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return Shows("HELLO"); }));
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  ::kill(::getpid(), SIGTERM);
  ASSERT_TRUE(Pump(milliseconds(5000), [&] { return finished_.load(); }));
  glyf_.join();
  EXPECT_EQ(status_, 128 + SIGTERM);
  EXPECT_EQ(signal_, SIGTERM);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_TRUE(terminal_.cursor_visible());
  EXPECT_EQ(terminal_.cursor_style(), 0);
}

// In raw mode the tty raises no signal: glyf acts on the keys as it would.
TEST_F(GlyfRunTest, CtrlCAndCtrlBackslashEndTheRunAsTheirSignalsWithTheTerminalRestored) {
  struct Case {
    const char* bytes;
    int signal_number;
  };
  const Case cases[] = {{"a\x03", SIGINT}, {"a\x1c", SIGQUIT}, {"a\x1b[99;5u", SIGINT}};
  termios before{};
  ASSERT_EQ(::tcgetattr(slave_, &before), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    finished_ = false;
    g_keys.clear();
    received_.clear();
    Start();
    ASSERT_TRUE(Pump(milliseconds(5000), [&] { return Shows("HELLO"); }));
    Type(c.bytes);
    ASSERT_TRUE(Pump(milliseconds(5000), [&] { return finished_.load(); }));
    glyf_.join();
    EXPECT_EQ(status_, 128 + c.signal_number);
    EXPECT_EQ(signal_, c.signal_number);
    // At most the key before (the tty too throws type-ahead away on an
    // interrupt); never a key for the control byte.
    EXPECT_TRUE(g_keys.empty() || g_keys == std::vector<int>{'a'}) << g_keys.size();
    termios after{};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_TRUE(terminal_.cursor_visible());
  }
}

}  // namespace
}  // namespace glyf
