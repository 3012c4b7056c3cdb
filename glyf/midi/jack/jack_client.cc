#include "glyf/midi/jack/jack_client.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "glyf/midi/jack/bounded_call.h"

namespace glyf::jack {
namespace {

// Room for a few long names at once; the port buffer (32,720 bytes of events
// on a 256-frame server) is the real limit of one message.
constexpr std::size_t kRingBytes = std::size_t{1} << 17;

// Ahead of each message in the ring. seq counts messages from 1.
struct Frame {
  std::uint64_t seq;
  std::uint64_t bytes;
};

using Clock = std::chrono::steady_clock;

timespec MonotonicTime(Clock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  return {static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

// Shared between the sender's thread and JACK's threads. The JACK side only
// reads the ring, stores atomics and posts the semaphore: no lock, no
// allocation, nothing a real-time thread or a signal handler may not do.
struct JackClient::Impl {
  jack_client_t* client = nullptr;
  jack_ringbuffer_t* ring = nullptr;
  sem_t wake;          // posted by the process callback while waiting, and at shutdown
  int change_fd = -1;  // an eventfd: our port's connections changed, or the server went
  std::atomic<jack_port_t*> port{nullptr};
  // Whether our port had a connection in the last cycle: -1 before the
  // first. Read by the process callback, where libjack answers from the
  // graph as it runs; anywhere else jack_port_connected sleeps 1.1 periods
  // while a graph change is pending (after every connect or new port).
  std::atomic<int> connected{-1};
  // Cycles left in which a connection we made may still be on its way into
  // the graph (the server switches graphs at a cycle's start): meanwhile it
  // counts as made, and a send waits for it, or a message in that cycle
  // would go to no one.
  std::atomic<int> connecting_cycles{0};
  std::atomic<bool> gone{false};
  std::atomic<int> xruns{0};
  // Messages put into the port buffer in each of the last cycles (by cycle
  // number, modulo), and how many of them an xrun may have dropped. Which
  // cycle overran the report does not say, and it comes from libjack's
  // notification thread, late by as much as that thread waited for the
  // processor: the last kCyclesAtRisk cycles count, each once, some 0.34 s
  // at 256 frames. A message said to be at risk that arrived costs the user
  // a look; one missed and not said is the fault.
  static constexpr std::uint64_t kCyclesAtRisk = 64;
  std::atomic<int> taken_in_cycle[kCyclesAtRisk + 1] = {};
  std::atomic<std::uint64_t> counted_through_cycle{0};
  std::atomic<int> maybe_missed{0};
  std::atomic<bool> waiting{false};
  std::atomic<std::uint64_t> cycles{0};
  // The highest seq decided: put into the port buffer by the process
  // callback, or withdrawn by the sender after a time-out. Whoever moves it
  // past a seq first decides that message.
  std::atomic<std::uint64_t> decided{0};
  std::atomic<std::uint64_t> rejected{0};  // the last seq too large for an empty buffer
  std::atomic<std::uint64_t> taken_cycle{0};
  std::atomic<std::size_t> max_event_bytes{0};

  // The sender's own.
  std::chrono::milliseconds wait_bound = kWaitBound;
  std::uint64_t last_seq = 0;
  std::optional<std::uint64_t> stalled_at_cycle;
  std::optional<std::error_code> closed;
  bool active = false;

  ~Impl() {
    if (change_fd >= 0) ::close(change_fd);
    if (ring) jack_ringbuffer_free(ring);
    sem_destroy(&wake);
  }

  static int Process(jack_nframes_t frames, void* arg) {
    Impl& s = *static_cast<Impl*>(arg);
    std::uint64_t cycle = s.cycles.load(std::memory_order_relaxed) + 1;
    if (jack_port_t* port = s.port.load()) {
      int connected = jack_port_connected(port) > 0 ? 1 : 0;
      if (int left = s.connecting_cycles.load(); left > 0) {
        s.connecting_cycles.store(connected ? 0 : left - 1);
        if (left > 1) connected = 1;
      }
      // Changes are rare; the eventfd write does not block.
      if (s.connected.exchange(connected) != connected) s.NoteChange();
      void* buffer = jack_port_get_buffer(port, frames);
      jack_midi_clear_buffer(buffer);
      std::size_t empty_max = jack_midi_max_event_size(buffer);
      s.max_event_bytes.store(empty_max);
      s.taken_in_cycle[cycle % (kCyclesAtRisk + 1)].store(s.Deliver(buffer, empty_max, cycle));
    }
    s.cycles.store(cycle);
    if (s.waiting.load()) sem_post(&s.wake);
    return 0;
  }

  // Moves whole messages from the ring into the port buffer while they fit;
  // one that does not fit this cycle waits for the next. Returns how many
  // went in.
  int Deliver(void* buffer, std::size_t empty_max, std::uint64_t cycle) {
    int taken = 0;
    for (;;) {
      Frame f;
      std::size_t readable = jack_ringbuffer_read_space(ring);
      if (readable < sizeof f) return taken;
      jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&f), sizeof f);
      if (readable - sizeof f < f.bytes) return taken;  // the sender is still writing it
      std::uint64_t was = decided.load();
      bool drop = was >= f.seq;  // withdrawn after a time-out
      if (!drop) {
        if (f.bytes > empty_max) {
          rejected.store(f.seq);
          drop = true;
        } else if (f.bytes > jack_midi_max_event_size(buffer)) {
          return taken;
        }
        if (!decided.compare_exchange_strong(was, f.seq)) drop = true;
      }
      jack_ringbuffer_read_advance(ring, sizeof f);
      jack_midi_data_t* event = drop ? nullptr : jack_midi_event_reserve(buffer, 0, f.bytes);
      if (event) {
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(event), f.bytes);
        taken_cycle.store(cycle);
        ++taken;
      } else {
        jack_ringbuffer_read_advance(ring, f.bytes);
      }
    }
  }

  // May come on any thread, even from a signal handler inside libjack.
  // JACK2 calls one of the two shutdown callbacks, PipeWire's libjack only
  // the plain one: both are registered, and the first to come is the one
  // that counts.
  static void InfoShutdown(jack_status_t, const char*, void* arg) { Shutdown(arg); }
  static void Shutdown(void* arg) {
    Impl& s = *static_cast<Impl*>(arg);
    if (s.gone.exchange(true)) return;
    sem_post(&s.wake);
    s.NoteChange();
  }

  // The server missed a cycle's deadline: the MIDI events of that cycle may
  // never have reached a receiver, and the sender cannot tell which.
  static int Xrun(void* arg) {
    Impl& s = *static_cast<Impl*>(arg);
    std::uint64_t now = s.cycles.load();
    std::uint64_t from = now > kCyclesAtRisk ? now - kCyclesAtRisk + 1 : 1;
    from = std::max(from, s.counted_through_cycle.exchange(now) + 1);
    int at_risk = 0;
    for (std::uint64_t c = from; c <= now; ++c)
      at_risk += s.taken_in_cycle[c % (kCyclesAtRisk + 1)].load();
    s.maybe_missed.fetch_add(at_risk);
    s.xruns.fetch_add(1);
    s.NoteChange();
    return 0;
  }

  void NoteChange() {
    std::uint64_t one = 1;
    ssize_t n = ::write(change_fd, &one, sizeof one);  // full only after 2^64-1 changes
    (void)n;
  }

  // A server call or a wait that ran out: the server is taken as stopped
  // until it runs a cycle again.
  std::error_code TimedOut() {
    stalled_at_cycle = cycles.load();
    return JackError::kTimedOut;
  }

  bool Stalled() {
    if (stalled_at_cycle && cycles.load() != *stalled_at_cycle) stalled_at_cycle.reset();
    return stalled_at_cycle.has_value();
  }

  // Sleeps on the semaphore until done() holds, the server goes, or the
  // deadline passes.
  template <typename Done>
  std::error_code WaitFor(Done done, Clock::time_point deadline) {
    waiting.store(true);
    std::error_code result;
    timespec until = MonotonicTime(deadline);
    for (;;) {
      if (done()) break;
      if (gone.load()) {
        result = JackError::kServerGone;
        break;
      }
      if (sem_clockwait(&wake, CLOCK_MONOTONIC, &until) != 0 && errno == ETIMEDOUT) {
        if (!done()) result = gone.load() ? JackError::kServerGone : JackError::kTimedOut;
        break;
      }
    }
    waiting.store(false);
    return result;
  }

  // After a failed wait: takes the message back unless the process callback
  // took it meanwhile. True when it was taken after all.
  bool Withdraw(std::uint64_t seq) {
    std::uint64_t was = decided.load();
    while (was < seq && !decided.compare_exchange_weak(was, seq)) {
    }
    return was >= seq;
  }
};

JackClient::JackClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

JackClient::~JackClient() {
  Close();
}

JackClient::Opened JackClient::Open(const ClientOptions& options) {
  auto impl = std::make_shared<Impl>();
  impl->wait_bound = options.wait_bound;
  sem_init(&impl->wake, 0, 0);
  impl->change_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (impl->change_fd < 0) return {nullptr, std::error_code(errno, std::generic_category())};
  impl->ring = jack_ringbuffer_create(kRingBytes);
  if (!impl->ring) return {nullptr, std::make_error_code(std::errc::not_enough_memory)};
  int flags = JackNoStartServer;
  if (!options.server_name.empty()) flags |= JackServerName;
  auto deadline = Clock::now() + options.wait_bound;
  auto opened = CallBefore(
      deadline,
      [name = options.client_name, server = options.server_name, flags] {
        jack_status_t status{};
        return jack_client_open(name.c_str(), static_cast<jack_options_t>(flags), &status,
                                server.c_str());
      },
      [](jack_client_t* late) {
        if (late) jack_client_close(late);
      });
  if (!opened) return {nullptr, JackError::kTimedOut};
  if (!*opened) return {nullptr, JackError::kNoServer};
  impl->client = *opened;
  jack_set_process_callback(impl->client, &Impl::Process, impl.get());
  jack_on_info_shutdown(impl->client, &Impl::InfoShutdown, impl.get());
  jack_on_shutdown(impl->client, &Impl::Shutdown, impl.get());
  jack_set_xrun_callback(impl->client, &Impl::Xrun, impl.get());
  if (!options.output_port.empty()) {
    std::string name = options.output_port;
    auto port = CallBefore(deadline, [impl, name] {
      return jack_port_register(impl->client, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                JackPortIsOutput, 0);
    });
    if (!port || !*port) {
      CallBefore(deadline, [impl] { return jack_client_close(impl->client); });
      return {nullptr, port ? JackError::kPortRefused : JackError::kTimedOut};
    }
    impl->port.store(*port);
  }
  if (options.active) {
    if (std::error_code e = ActivateBefore(impl, deadline)) {
      CallBefore(deadline, [impl] { return jack_client_close(impl->client); });
      return {nullptr, e};
    }
  }
  return {std::unique_ptr<JackClient>(new JackClient(std::move(impl))), {}};
}

std::error_code JackClient::ActivateBefore(const std::shared_ptr<Impl>& impl,
                                           Clock::time_point deadline) {
  if (impl->active) return {};
  auto activated = CallBefore(deadline, [impl] { return jack_activate(impl->client); });
  if (!activated) return JackError::kTimedOut;
  if (*activated != 0) return JackError::kServerGone;
  impl->active = true;
  return {};
}

std::error_code JackClient::Activate() {
  if (impl_->closed) return *impl_->closed;
  return ActivateBefore(impl_, Clock::now() + impl_->wait_bound);
}

std::vector<PortInfo> JackClient::MidiInputPorts() const {
  std::vector<PortInfo> ports;
  if (impl_->closed || impl_->gone.load()) return ports;
  const char** names =
      jack_get_ports(impl_->client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
  if (!names) return ports;
  for (const char** name = names; *name; ++name) {
    jack_port_t* port = jack_port_by_name(impl_->client, *name);
    bool physical = port && (jack_port_flags(port) & JackPortIsPhysical);
    ports.push_back({*name, physical});
  }
  jack_free(names);
  return ports;
}

std::error_code JackClient::OpenOutput(const std::string& port_name) {
  if (impl_->closed) return JackError::kNoOutput;
  if (impl_->gone.load()) return JackError::kServerGone;
  if (impl_->port.load()) return JackError::kPortRefused;
  auto port = CallBefore(Clock::now() + impl_->wait_bound, [impl = impl_, port_name] {
    return jack_port_register(impl->client, port_name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                              JackPortIsOutput, 0);
  });
  if (!port) return impl_->TimedOut();
  if (!*port) return impl_->gone.load() ? JackError::kServerGone : JackError::kPortRefused;
  impl_->port.store(*port);
  return {};
}

std::error_code JackClient::Connect(const std::string& destination) {
  jack_port_t* ours = impl_->closed ? nullptr : impl_->port.load();
  if (!ours) return JackError::kNoOutput;
  if (impl_->gone.load()) return JackError::kServerGone;
  jack_port_t* theirs = jack_port_by_name(impl_->client, destination.c_str());
  if (!theirs || !(jack_port_flags(theirs) & JackPortIsInput) ||
      std::strcmp(jack_port_type(theirs), JACK_DEFAULT_MIDI_TYPE) != 0)
    return JackError::kPortNotFound;
  auto r = CallBefore(Clock::now() + impl_->wait_bound, [impl = impl_, ours, destination] {
    return jack_connect(impl->client, jack_port_name(ours), destination.c_str());
  });
  if (!r) return impl_->TimedOut();
  if (*r == 0 || *r == EEXIST) {
    // Eight cycles are plenty for a server that runs.
    impl_->connecting_cycles.store(8);
    impl_->connected.store(1);
    return {};
  }
  return impl_->gone.load() ? JackError::kServerGone : JackError::kPortRefused;
}

bool JackClient::HasInputPort(const std::string& name) const {
  if (impl_->closed || impl_->gone.load()) return false;
  jack_port_t* port = jack_port_by_name(impl_->client, name.c_str());
  return port && (jack_port_flags(port) & JackPortIsInput);
}

int JackClient::change_fd() const {
  return impl_->change_fd;
}

void JackClient::TakeChange() {
  std::uint64_t count = 0;
  ssize_t n = ::read(impl_->change_fd, &count, sizeof count);  // non-blocking
  (void)n;
}

bool JackClient::IsConnected() const {
  jack_port_t* port = impl_->closed ? nullptr : impl_->port.load();
  return port && !impl_->gone.load() && impl_->connected.load() == 1;
}

std::error_code JackClient::Send(std::span<const std::uint8_t> message) {
  Impl& s = *impl_;
  if (s.closed || !s.port.load()) return JackError::kNoOutput;
  if (s.gone.load()) return JackError::kServerGone;
  if (message.empty()) return {};
  if (message.size() > max_message_bytes()) return JackError::kTooLarge;
  if (s.Stalled()) return JackError::kTimedOut;
  auto deadline = Clock::now() + s.wait_bound;
  std::size_t need = sizeof(Frame) + message.size();
  // A connection just made: into the graph first.
  std::error_code e = s.WaitFor([&] { return s.connecting_cycles.load() == 0; }, deadline);
  if (!e) e = s.WaitFor([&] { return jack_ringbuffer_write_space(s.ring) >= need; }, deadline);
  if (e) return e == JackError::kTimedOut ? s.TimedOut() : e;
  Frame f{++s.last_seq, message.size()};
  jack_ringbuffer_write(s.ring, reinterpret_cast<const char*>(&f), sizeof f);
  jack_ringbuffer_write(s.ring, reinterpret_cast<const char*>(message.data()), message.size());
  e = s.WaitFor([&] { return s.decided.load() >= f.seq; }, deadline);
  if (e && !s.Withdraw(f.seq)) return e == JackError::kTimedOut ? s.TimedOut() : e;
  if (s.rejected.load() == f.seq) return JackError::kTooLarge;
  return {};
}

std::error_code JackClient::Close() {
  Impl& s = *impl_;
  if (s.closed) return *s.closed;
  std::error_code result;
  auto deadline = Clock::now() + s.wait_bound;
  if (s.gone.load()) {
    result = JackError::kServerGone;
  } else if (s.Stalled()) {
    result = JackError::kTimedOut;
    deadline = Clock::now();
  } else if (s.taken_cycle.load() != 0) {
    std::uint64_t last = s.taken_cycle.load();
    result = s.WaitFor([&] { return s.cycles.load() > last; }, deadline);
  }
  // The thread keeps our state for the callbacks until the server lets go.
  if (!CallBefore(deadline, [impl = impl_] { return jack_client_close(impl->client); }) && !result)
    result = JackError::kTimedOut;
  s.closed = result;
  return result;
}

bool JackClient::server_gone() const {
  return impl_->gone.load();
}

int JackClient::xruns() const {
  return impl_->xruns.load();
}

int JackClient::messages_maybe_missed() const {
  return impl_->maybe_missed.load();
}

std::size_t JackClient::max_message_bytes() const {
  std::size_t ring_max = kRingBytes - 1 - sizeof(Frame);
  std::size_t event_max = impl_->max_event_bytes.load();
  return event_max != 0 && event_max < ring_max ? event_max : ring_max;
}

std::string JackClient::client_name() const {
  return impl_->closed ? std::string() : jack_get_client_name(impl_->client);
}

std::string JackClient::output_name() const {
  jack_port_t* port = impl_->closed ? nullptr : impl_->port.load();
  return port ? jack_port_name(port) : std::string();
}

}  // namespace glyf::jack
