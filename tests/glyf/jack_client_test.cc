// glyf's JACK output against a private dummy server and a receiver of the
// tests: messages arrive whole, connections are seen, and a server that dies
// or stops is an error within the bound instead of a hang.
#include "glyf/midi/jack/jack_client.h"

#include <gtest/gtest.h>
#include <jack/midiport.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "jack_receiver.h"
#include "jack_server.h"

namespace glyf::jack {
namespace {

using glyf::testing::JackReceiver;
using glyf::testing::JackServer;
using Message = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Clients are named by their socket alone, whatever the server: distinct
// per test process, since tests run side by side on servers of their own.
std::string ClientName(const char* role) {
  return "gj" + std::to_string(::getpid()) + role;
}

// System exclusive of `bytes` in all; its first two data bytes hold the seed,
// which tells messages apart, the rest a pattern. 681 is a name message.
Message SysEx(std::size_t bytes, unsigned seed = 0) {
  Message m(bytes, 0);
  m.front() = 0xF0;
  for (std::size_t i = 1; i + 1 < bytes; ++i) m[i] = (i * 7) & 0x7F;
  if (bytes > 3) m[1] = seed & 0x7F;
  if (bytes > 4) m[2] = (seed >> 7) & 0x7F;
  m.back() = 0xF7;
  return m;
}

// Every message sent arrives, whole, once and in order. The exceptions are
// the server's: a non-realtime server under load (tests run side by side)
// goes on without a client that did not finish its cycle in time and
// reports an XRun. The events of that cycle may be lost, or, when the sender
// was the late one, its port buffer of the cycle before is read again, so
// the last message arrives twice. The sender can see neither.
void ExpectArrived(const std::vector<Message>& sent, const std::vector<Message>& got,
                   const JackReceiver& receiver, const std::string& log) {
  EXPECT_FALSE(receiver.overflowed());
  std::size_t next = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (i > 0 && got[i] == got[i - 1] && receiver.xruns() > 0) continue;
    while (next < sent.size() && sent[next] != got[i]) ++next;
    if (next == sent.size()) {
      auto same = std::find(sent.begin(), sent.end(), got[i]);
      FAIL() << "message " << i << " received (" << got[i].size() << " bytes) is "
             << (same == sent.end() ? std::string("none of those sent")
                                    : "sent message " + std::to_string(same - sent.begin()) +
                                          " again or out of order")
             << "; " << receiver.xruns() << " XRuns; the server's log:\n"
             << log;
    }
    ++next;
  }
  if (got.size() < sent.size()) {
    EXPECT_GT(receiver.xruns(), 0u) << sent.size() - got.size() << " of " << sent.size()
                                    << " messages lost without an XRun; the server's log:\n"
                                    << log;
  }
}

class JackClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!JackServer::Installed()) GTEST_SKIP() << "jackd is not installed";
    server_.emplace();
    ASSERT_TRUE(server_->running()) << server_->failure();
    receiver_.emplace(server_->name(), ClientName("rx"));
    ASSERT_TRUE(receiver_->open()) << server_->LogTail();
  }

  void TearDown() override {
    if (server_) server_->Signal(SIGCONT);  // a receiver's close would wait for it
    client_.reset();
    receiver_.reset();
    if (server_) server_->Stop();
  }

  // Our client with its output connected to the receiver.
  JackClient& Connected() {
    auto opened = JackClient::Open({ClientName("tx"), server_->name()});
    EXPECT_FALSE(opened.error) << opened.error.message();
    client_ = std::move(opened.client);
    if (!client_) throw std::runtime_error("no client");
    EXPECT_FALSE(client_->OpenOutput());
    EXPECT_FALSE(client_->Connect(receiver_->port_name()));
    return *client_;
  }

  std::optional<JackServer> server_;
  std::optional<JackReceiver> receiver_;
  std::unique_ptr<JackClient> client_;
};

TEST(JackClientNoServer, OpenFailsWithoutStartingOne) {
  auto opened = JackClient::Open({ClientName("tx"), "glyfnone" + std::to_string(::getpid())});
  EXPECT_EQ(opened.error, JackError::kNoServer);
  EXPECT_EQ(opened.client, nullptr);
}

TEST_F(JackClientTest, PortsAndConnections) {
  auto opened = JackClient::Open({ClientName("tx"), server_->name()});
  ASSERT_FALSE(opened.error) << opened.error.message();
  JackClient& client = *opened.client;
  EXPECT_EQ(client.Send(SysEx(681)), JackError::kNoOutput);
  EXPECT_EQ(client.Connect(receiver_->port_name()), JackError::kNoOutput);
  EXPECT_FALSE(client.IsConnected());

  ASSERT_FALSE(client.OpenOutput());
  EXPECT_EQ(client.OpenOutput(), JackError::kPortRefused) << "a second port";
  EXPECT_EQ(client.output_name(), client.client_name() + ":Glyphcaster");
  std::vector<PortInfo> ports = client.MidiInputPorts();
  ASSERT_EQ(ports.size(), 1u) << "the receiver's input, not our output";
  EXPECT_EQ(ports[0].name, receiver_->port_name());
  EXPECT_FALSE(ports[0].physical);

  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.Connect("gjnobody:in"), JackError::kPortNotFound);
  EXPECT_EQ(client.Connect(client.output_name()), JackError::kPortNotFound) << "an output";
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.Connect(receiver_->port_name()));
  EXPECT_TRUE(client.IsConnected());
  EXPECT_FALSE(client.Connect(receiver_->port_name())) << "already connected";
  EXPECT_FALSE(client.Close());
  EXPECT_FALSE(client.IsConnected()) << "closed";
}

// glyf's way: the port made before the client joins the graph, the ports
// listed outside it (all that --list does), then the client activated and
// the connection made just before the first send, which must not go to no
// one.
TEST_F(JackClientTest, APortMadeBeforeActivationAndAMessageRightAfterConnecting) {
  ClientOptions options{ClientName("tb"), server_->name()};
  options.output_port = "Glyphcaster";
  options.active = false;
  auto opened = JackClient::Open(options);
  ASSERT_FALSE(opened.error) << opened.error.message();
  JackClient& client = *opened.client;
  EXPECT_EQ(client.output_name(), client.client_name() + ":Glyphcaster");
  EXPECT_EQ(client.OpenOutput(), JackError::kPortRefused) << "a second port";
  std::vector<PortInfo> ports = client.MidiInputPorts();
  ASSERT_EQ(ports.size(), 1u) << "listed before the client is in the graph";
  EXPECT_EQ(ports[0].name, receiver_->port_name());
  ASSERT_FALSE(client.Activate());
  EXPECT_FALSE(client.Activate()) << "once is enough";
  ASSERT_FALSE(client.Connect(receiver_->port_name()));
  EXPECT_TRUE(client.IsConnected()) << "counted as made from the moment it is";
  Message first = SysEx(681, 1);
  ASSERT_FALSE(client.Send(first));
  EXPECT_TRUE(client.IsConnected());
  EXPECT_FALSE(client.Close());
  std::vector<Message> got = receiver_->WaitFor(first, 5s);
  ExpectArrived({first}, got, *receiver_, server_->LogTail());
}

TEST_F(JackClientTest, MessagesArriveWholeAndInOrder) {
  JackClient& client = Connected();
  std::vector<Message> sent = {SysEx(681), {0x90, 0x3C, 0x7F}, {0xF8}, {0xC0, 0x05}, SysEx(2)};
  for (const Message& m : sent) ASSERT_FALSE(client.Send(m)) << m.size() << " bytes";
  // A cycle has run with our port: the limit is now one event in its buffer.
  std::size_t largest = client.max_message_bytes();
  EXPECT_GE(largest, 16384u) << "more than RtMidi's ring";
  sent.push_back(SysEx(largest));
  ASSERT_FALSE(client.Send(sent.back()));
  // A paste: 250 names, 170 KB, more than the ring holds; each send waits for
  // its cycle.
  for (unsigned i = 1; i <= 250; ++i) {
    sent.push_back(SysEx(681, i));
    ASSERT_FALSE(client.Send(sent.back())) << "name " << i;
  }
  ExpectArrived(sent, receiver_->WaitFor(sent.back(), 10s), *receiver_, server_->LogTail());
}

TEST_F(JackClientTest, TooLargeIsAnErrorNotALoss) {
  JackClient& client = Connected();
  // Before the first cycle the port buffer's limit is not known yet: the
  // process callback refuses the message then.
  EXPECT_EQ(client.Send(SysEx(40000)), JackError::kTooLarge);
  const std::vector<Message> sent = {SysEx(681, 1), SysEx(681, 2)};
  ASSERT_FALSE(client.Send(sent[0]));
  const std::size_t sizes[] = {client.max_message_bytes() + 1, 40000, 65536, 200000};
  for (std::size_t bytes : sizes)
    EXPECT_EQ(client.Send(SysEx(bytes)), JackError::kTooLarge) << bytes << " bytes";
  ASSERT_FALSE(client.Send(sent[1]));
  ExpectArrived(sent, receiver_->WaitFor(sent[1], 5s), *receiver_, server_->LogTail());
}

TEST_F(JackClientTest, ClosingDeliversTheLastMessage) {
  std::vector<Message> sent;
  for (unsigned i = 0; i < 5; ++i) {
    JackClient& client = Connected();
    sent.push_back(SysEx(681, i));
    ASSERT_FALSE(client.Send(sent.back()));
    EXPECT_FALSE(client.Close());
    client_.reset();
  }
  ExpectArrived(sent, receiver_->WaitFor(sent.back(), 5s), *receiver_, server_->LogTail());
}

// A client whose process callback overruns its cycle once when told to: the
// server reports an xrun to every client. Told to overrun at a message, it
// does so in the cycle that brings one to its input, so the message is in
// the cycle that overran however late the test's own thread runs.
class SlowClient {
 public:
  SlowClient(const std::string& server, const std::string& name) {
    client_ = jack_client_open(name.c_str(),
                               static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               nullptr, server.c_str());
    if (!client_) return;
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &SlowClient::Process, this);
    jack_activate(client_);
  }
  ~SlowClient() {
    if (client_) jack_client_close(client_);
  }
  bool open() const { return client_ != nullptr && input_ != nullptr; }
  std::string port_name() const { return jack_port_name(input_); }
  // A 5.3 ms cycle (256 frames at 48 kHz) overrun many times.
  void Overrun() { stall_ms_.store(kStallMs); }
  void OverrunAtNextMessage() { stall_at_message_ms_.store(kStallMs); }
  bool overran() const { return overran_.load(); }
  // Whether its input had a connection in the last cycle it ran: a
  // connection is in the graph only from a later cycle than the call.
  bool connected() const { return connected_.load(); }

 private:
  static constexpr int kStallMs = 60;

  static int Process(jack_nframes_t frames, void* arg) {
    auto& self = *static_cast<SlowClient*>(arg);
    self.connected_.store(jack_port_connected(self.input_) > 0);
    int ms = self.stall_ms_.exchange(0);
    if (ms == 0 && jack_midi_get_event_count(jack_port_get_buffer(self.input_, frames)) > 0)
      ms = self.stall_at_message_ms_.exchange(0);
    if (ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      self.overran_.store(true);
    }
    return 0;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* input_ = nullptr;
  std::atomic<int> stall_ms_{0};
  std::atomic<int> stall_at_message_ms_{0};
  std::atomic<bool> overran_{false};
  std::atomic<bool> connected_{false};
};

// A server beside others also overruns on its own: what holds whatever
// other xruns come is that the message of the cycle that overran is said to
// be at risk, and no message twice.
TEST_F(JackClientTest, AnXrunIsCountedWithTheMessagesAroundIt) {
  JackClient& client = Connected();
  SlowClient slow(server_->name(), ClientName("sl"));
  ASSERT_TRUE(slow.open()) << server_->LogTail();
  ASSERT_FALSE(client.Connect(slow.port_name()));
  // Our port already has the receiver, so the send does not wait for this
  // second connection to reach the graph: the test does.
  for (auto end = Clock::now() + 5s; !slow.connected() && Clock::now() < end;)
    std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(slow.connected()) << server_->LogTail();
  client.TakeChange();
  int before = client.xruns();
  slow.OverrunAtNextMessage();
  ASSERT_FALSE(client.Send(SysEx(681)));
  // The slow client overruns the cycle that brings it the message. On a
  // loaded machine the server may overrun that cycle on its own, and the
  // slow client, left out of it, never sees the message: either way the
  // xrun of the message's cycle counts the message, once.
  auto end = Clock::now() + 5s;
  while (client.messages_maybe_missed() == 0 && Clock::now() < end)
    std::this_thread::sleep_for(5ms);
  ASSERT_GT(client.xruns(), before) << server_->LogTail();
  EXPECT_EQ(client.messages_maybe_missed(), 1)
      << "the message of the cycle that overran, once (the slow client "
      << (slow.overran() ? "overran it" : "never saw it") << "); " << server_->LogTail();
  std::uint64_t changed = 0;
  EXPECT_EQ(::read(client.change_fd(), &changed, sizeof changed),
            static_cast<ssize_t>(sizeof changed))
      << "the xrun woke change_fd";
  slow.Overrun();
  end = Clock::now() + 5s;
  int first = client.xruns();
  while (client.xruns() == first && Clock::now() < end) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(client.messages_maybe_missed(), 1) << "a message counted again at a later xrun";
}

TEST_F(JackClientTest, KilledServerIsGoneAtOnce) {
  JackClient& client = Connected();
  ASSERT_FALSE(client.Send(SysEx(681)));
  server_->Signal(SIGKILL);
  auto start = Clock::now();
  EXPECT_EQ(client.Send(SysEx(681, 1)), JackError::kServerGone);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_TRUE(client.server_gone());
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(client.MidiInputPorts().empty());
  EXPECT_EQ(client.Send(SysEx(681, 2)), JackError::kServerGone);
  start = Clock::now();
  EXPECT_EQ(client.Close(), JackError::kServerGone);
  EXPECT_LT(Clock::now() - start, 3s);
}

TEST_F(JackClientTest, StoppedServerTimesOutAndRecovers) {
  JackClient& client = Connected();
  const Message before = SysEx(681, 1), during = SysEx(681, 2), after = SysEx(681, 3);
  ASSERT_FALSE(client.Send(before));
  server_->Signal(SIGSTOP);
  auto start = Clock::now();
  EXPECT_EQ(client.Send(during), JackError::kTimedOut);
  EXPECT_LT(Clock::now() - start, 3s);
  start = Clock::now();
  EXPECT_EQ(client.Send(during), JackError::kTimedOut) << "still stopped: at once";
  EXPECT_LT(Clock::now() - start, 500ms);
  server_->Signal(SIGCONT);
  std::error_code e = JackError::kTimedOut;
  for (auto end = Clock::now() + 5s; e == JackError::kTimedOut && Clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    e = client.Send(after);
  }
  EXPECT_FALSE(e) << e.message();
  // The one that timed out was withdrawn: it must not come after all.
  ExpectArrived({before, after}, receiver_->WaitFor(after, 5s), *receiver_, server_->LogTail());
}

TEST_F(JackClientTest, EveryServerCallIsBoundedWhenStopped) {
  JackClient& connected = Connected();
  ASSERT_FALSE(connected.Send(SysEx(681)));
  auto bare = JackClient::Open({ClientName("tb"), server_->name()});
  auto with_port = JackClient::Open({ClientName("tp"), server_->name()});
  ASSERT_TRUE(bare.client && with_port.client);
  ASSERT_FALSE(with_port.client->OpenOutput("out"));
  server_->Signal(SIGSTOP);
  struct Case {
    const char* call;
    std::function<std::error_code()> run;
  };
  const Case cases[] = {
      {"Open",
       [&] {
         return JackClient::Open({ClientName("to"), server_->name()}).error;
       }},
      {"OpenOutput", [&] { return bare.client->OpenOutput(); }},
      {"Connect", [&] { return with_port.client->Connect(receiver_->port_name()); }},
      {"Close", [&] { return connected.Close(); }},
  };
  for (const Case& c : cases) {
    auto start = Clock::now();
    EXPECT_EQ(c.run(), JackError::kTimedOut) << c.call;
    EXPECT_LT(Clock::now() - start, 3s) << c.call;
  }
}

}  // namespace
}  // namespace glyf::jack
