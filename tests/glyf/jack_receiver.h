// A JACK client of the tests with one MIDI input port, "CLIENT:in": it keeps
// every event that reaches it, whole, in order, and counts the XRuns the
// server reports (a non-realtime server under load drops the events of a
// cycle some client did not finish in time).
#pragma once

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace glyf::testing {

class JackReceiver {
 public:
  using Message = std::vector<std::uint8_t>;

  JackReceiver(const std::string& server, const std::string& client);
  ~JackReceiver();
  JackReceiver(const JackReceiver&) = delete;
  JackReceiver& operator=(const JackReceiver&) = delete;

  bool open() const { return port_ != nullptr; }
  std::string port_name() const;

  // Every event so far, once one equal to `last` has come or the bound has
  // passed: events keep their order, so nothing sent before `last` is to come.
  std::vector<Message> WaitFor(const Message& last, std::chrono::milliseconds bound);
  // Whether events were lost because the test did not read them in time.
  bool overflowed() const { return overflow_.load(); }
  unsigned xruns() const { return xruns_.load(); }

 private:
  static int Process(jack_nframes_t frames, void* arg);
  static int XRun(void* arg);
  void Drain();

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  jack_ringbuffer_t* ring_ = nullptr;
  std::atomic<bool> overflow_{false};
  std::atomic<unsigned> xruns_{0};
  std::vector<Message> messages_;
};

}  // namespace glyf::testing
