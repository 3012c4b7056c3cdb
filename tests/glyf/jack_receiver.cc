/*
 * Carries MIDI events from JACK's process thread to the test's thread through a ring buffer. The
 * process callback stores an event as a 4-byte length followed by its bytes; WaitFor polls, and
 * Drain turns finished records into entries of messages_, which the callbacks do not touch.
 */
#include "jack_receiver.h"

#include <jack/midiport.h>

#include <thread>

namespace glyf::testing {
namespace {

constexpr std::size_t kRingBytes = std::size_t{1} << 20;

}  // namespace

JackReceiver::JackReceiver(const std::string& server, const std::string& client) {
  ring_ = jack_ringbuffer_create(kRingBytes);
  jack_status_t status{};
  client_ = jack_client_open(
      client.c_str(),
      static_cast<jack_options_t>(JackNoStartServer | JackServerName | JackUseExactName), &status,
      server.c_str());
  if (!client_) return;
  jack_set_process_callback(client_, &Process, this);
  jack_set_xrun_callback(client_, &XRun, this);
  port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  // A failed activation clears the port so that open() reports it; the client stays for the
  // destructor to close.
  if (port_ && jack_activate(client_) != 0) port_ = nullptr;
}

JackReceiver::~JackReceiver() {
  // The client goes first, because its process callback uses the ring until then.
  if (client_) jack_client_close(client_);
  jack_ringbuffer_free(ring_);
}

std::string JackReceiver::port_name() const {
  return port_ ? jack_port_name(port_) : "";
}

int JackReceiver::Process(jack_nframes_t frames, void* arg) {
  JackReceiver& r = *static_cast<JackReceiver*>(arg);
  void* buffer = jack_port_get_buffer(r.port_, frames);
  std::uint32_t count = jack_midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) != 0) continue;
    std::uint32_t size = static_cast<std::uint32_t>(event.size);
    // Room for the whole record is checked before its length is written, so a lost event leaves no
    // stray length to shift later records.
    if (jack_ringbuffer_write_space(r.ring_) < sizeof size + size) {
      r.overflow_.store(true);
      continue;
    }
    jack_ringbuffer_write(r.ring_, reinterpret_cast<const char*>(&size), sizeof size);
    jack_ringbuffer_write(r.ring_, reinterpret_cast<const char*>(event.buffer), size);
  }
  return 0;
}

int JackReceiver::XRun(void* arg) {
  ++static_cast<JackReceiver*>(arg)->xruns_;
  return 0;
}

void JackReceiver::Drain() {
  for (;;) {
    std::uint32_t size = 0;
    std::size_t readable = jack_ringbuffer_read_space(ring_);
    if (readable < sizeof size) return;
    jack_ringbuffer_peek(ring_, reinterpret_cast<char*>(&size), sizeof size);
    // A length may be visible before its bytes. With 5 bytes readable and size 3, 5 - 4 = 1 is too
    // few, so the length stays for a later call.
    if (readable - sizeof size < size) return;
    jack_ringbuffer_read_advance(ring_, sizeof size);
    Message m(size);
    jack_ringbuffer_read(ring_, reinterpret_cast<char*>(m.data()), size);
    messages_.push_back(std::move(m));
  }
}

std::vector<JackReceiver::Message> JackReceiver::WaitFor(const Message& last,
                                                         std::chrono::milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Matching starts at the messages this call adds; an equal one returned earlier does not end
    // the wait.
    std::size_t seen = messages_.size();
    Drain();
    for (std::size_t i = seen; i < messages_.size(); ++i)
      if (messages_[i] == last) return messages_;
    if (std::chrono::steady_clock::now() >= end) return messages_;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace glyf::testing
