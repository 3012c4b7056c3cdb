// A JACK client of the tests with one MIDI input port, "CLIENT:in": it keeps
// every event that reaches it, whole, in order.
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

  // Every event so far, once `count` have come or the bound has passed.
  std::vector<Message> WaitFor(std::size_t count, std::chrono::milliseconds bound);
  // Whether events were lost because the test did not read them in time.
  bool overflowed() const { return overflow_.load(); }

 private:
  static int Process(jack_nframes_t frames, void* arg);
  void Drain();

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  jack_ringbuffer_t* ring_ = nullptr;
  std::atomic<bool> overflow_{false};
  std::vector<Message> messages_;
};

}  // namespace glyf::testing
