/*
 * Runs KeyReader on two pipes, one in place of the terminal and one to wake it. The tests write
 * bytes, sometimes from a second thread after a delay, and check the status of Read, the decoded
 * keys and the time taken. Most reads get a limit of 5 seconds, far above the escape waits, so
 * running into the limit is not mistaken for a key that came late.
 */
#include "glyf/terminal/key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace glyf {
namespace {

using std::chrono::milliseconds;

class KeyReaderTest : public ::testing::Test {
 protected:
  KeyReaderTest() { OpenPipes(); }
  ~KeyReaderTest() override { ClosePipes(); }
  void OpenPipes() {
    EXPECT_EQ(::pipe(keys_), 0);
    EXPECT_EQ(::pipe(wake_), 0);
  }
  void ClosePipes() {
    // Closed descriptors are set to -1 and skipped, so the function can run again after a test has
    // closed some itself. Closing an old number twice could hit a descriptor that has since been
    // reused.
    for (int* fd : {&keys_[0], &keys_[1], &wake_[0], &wake_[1]}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Takes the key of each event whatever its kind, so an unexpected signal or report would show up
  // as an extra entry.
  std::vector<pc::KeyCode> Keys(const std::vector<InputEvent>& events) {
    std::vector<pc::KeyCode> keys;
    for (const auto& e : events) keys.push_back(e.key);
    return keys;
  }
  int keys_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
};

TEST_F(KeyReaderTest, ALoneEscapeComesAfterTheWaitAndNoSooner) {
  KeyReader reader(keys_[0], wake_[0], DecoderOptions{});
  Send("\x1b");
  std::vector<InputEvent> events;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(reader.Read(events, milliseconds(5000)), KeyReader::Status::kEvents);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(Keys(events), std::vector<pc::KeyCode>{27});
  // This is a lower bound only, as a busy machine may make the read take longer.
  EXPECT_GE(waited, kEscapeWait);
}

TEST(EscapeWait, FollowsEscdelayWhenItIsAWholeNumberOfMilliseconds) {
  struct Case {
    const char* escdelay;
    milliseconds wait;
  };
  // The whole text must be digits with a value from 0 to 10000. 10001, a sign, a space, a unit or
  // a number too large for 64 bits gives the default.
  const Case cases[] = {
      {nullptr, kEscapeWait},
      {"", kEscapeWait},
      {"250", milliseconds(250)},
      {"0", milliseconds(0)},
      {"10000", milliseconds(10000)},
      {"10001", kEscapeWait},
      {"-5", kEscapeWait},
      {"25ms", kEscapeWait},
      {" 25", kEscapeWait},
      {"1e3", kEscapeWait},
      {"99999999999999999999", kEscapeWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escdelay ? c.escdelay : "unset");
    EXPECT_EQ(EscapeWaitFrom(c.escdelay), c.wait);
  }
  EXPECT_EQ(kEscapeWait, milliseconds(100));
}

// The rest of an arrow key 50 ms after its ESC (a slow link) is still the
// arrow with the default wait, and a lone ESC waits as long as asked.
TEST_F(KeyReaderTest, TheEscapeWaitIsTheReadersOwn) {
  // Both waits are longer than the 50 ms delay of the rest, so ESC and "[A" must join into Up,
  // -72.
  for (milliseconds wait : {kEscapeWait, milliseconds(400)}) {
    SCOPED_TRACE(wait.count());
    KeyReader reader(keys_[0], wake_[0], DecoderOptions{}, wait);
    Send("\x1b");
    std::thread rest([this] {
      std::this_thread::sleep_for(milliseconds(50));
      Send("[A");
    });
    std::vector<InputEvent> events;
    ASSERT_EQ(reader.Read(events, milliseconds(5000)), KeyReader::Status::kEvents);
    rest.join();
    EXPECT_EQ(Keys(events), std::vector<pc::KeyCode>{-72});
  }
  // Here nothing follows the ESC, so the read has to last the full 400 ms before Escape comes out.
  KeyReader slow(keys_[0], wake_[0], DecoderOptions{}, milliseconds(400));
  Send("\x1b");
  std::vector<InputEvent> events;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(slow.Read(events, milliseconds(5000)), KeyReader::Status::kEvents);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(400));
  EXPECT_EQ(Keys(events), std::vector<pc::KeyCode>{27});
}

TEST_F(KeyReaderTest, ASequenceWhoseRestComesWithinTheWaitIsOneKey) {
  KeyReader reader(keys_[0], wake_[0], DecoderOptions{});
  Send("a\x1b[");
  std::thread rest([this] {
    std::this_thread::sleep_for(milliseconds(5));
    Send("A");
  });
  std::vector<InputEvent> events;
  // 'a' may be handed over before the arrow is complete, so Read is repeated until two events are
  // there or another status ends the loop.
  while (events.size() < 2 &&
         reader.Read(events, milliseconds(5000)) == KeyReader::Status::kEvents) {
  }
  rest.join();
  EXPECT_EQ(Keys(events), (std::vector<pc::KeyCode>{'a', -72}));
}

TEST_F(KeyReaderTest, WakesForASignalTimesOutAndSeesTheEnd) {
  KeyReader reader(keys_[0], wake_[0], DecoderOptions{});
  std::vector<InputEvent> events;
  EXPECT_EQ(reader.Read(events, milliseconds(10)), KeyReader::Status::kTimedOut);
  ASSERT_EQ(::write(wake_[1], "x", 1), 1);
  EXPECT_EQ(reader.Read(events, milliseconds(5000)), KeyReader::Status::kWoken);
  ::close(keys_[1]);
  // Marks the end as closed for ClosePipes, which runs again in the destructor.
  keys_[1] = -1;
  // Without a wake descriptor, the closed write end of the key pipe is what ends this read.
  KeyReader no_wake(keys_[0], -1, DecoderOptions{});
  EXPECT_EQ(no_wake.Read(events, milliseconds(5000)), KeyReader::Status::kClosed);
  EXPECT_TRUE(events.empty());
}

TEST_F(KeyReaderTest, ADescriptorThatIsNoLongerOpenEndsTheInput) {
  // The pointers name the members and not the numbers in them, so they still fit after the pipes
  // are reopened for the second round.
  for (int* closed : {&keys_[0], &wake_[0]}) {
    SCOPED_TRACE(closed == &keys_[0] ? "terminal" : "wake");
    ClosePipes();
    OpenPipes();
    // The reader is built while both descriptors are open, and one is closed behind its back
    // afterwards.
    KeyReader reader(keys_[0], wake_[0], DecoderOptions{});
    ::close(*closed);
    *closed = -1;
    std::vector<InputEvent> events;
    // A reader that ignored the closed descriptor would return kTimedOut after 200 ms.
    EXPECT_EQ(reader.Read(events, milliseconds(200)), KeyReader::Status::kClosed);
  }
}

}  // namespace
}  // namespace glyf
