/*
 * Opens a second sequencer client beside the one that owns the port, finds that port by process id
 * and name, and subscribes to the system's announcements. Watch hands out an object only when the
 * port was found and the subscription made. From then on a readable fd means that something was
 * announced, Drain empties the queue, and Count asks the sequencer afresh. They share one
 * non-blocking handle.
 */
#include "glyf/midi/rtmidi/alsa_subscribers.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

namespace glyf {

struct AlsaSubscribers::Handle {
  snd_seq_t* seq = nullptr;
  snd_seq_addr_t ours{};
  // Closing the client also takes down its port and its subscription, so the early returns in
  // Watch need no clean-up of their own.
  ~Handle() {
    if (seq) snd_seq_close(seq);
  }
};

AlsaSubscribers::AlsaSubscribers(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
AlsaSubscribers::~AlsaSubscribers() = default;

std::unique_ptr<AlsaSubscribers> AlsaSubscribers::Watch(const std::string& port_name) {
  auto handle = std::make_unique<Handle>();
  if (snd_seq_open(&handle->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
    handle->seq = nullptr;
    return nullptr;
  }
  snd_seq_t* seq = handle->seq;
  snd_seq_set_client_name(seq, "Glyphcaster status");
  int self = snd_seq_client_id(seq);
  snd_seq_client_info_t* client = nullptr;
  snd_seq_port_info_t* port = nullptr;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // The query answers with the client after the one set here, so -1 starts it at the first; the
  // port query below works alike.
  snd_seq_client_info_set_client(client, -1);
  bool found = false;
  while (!found && snd_seq_query_next_client(seq, client) >= 0) {
    int id = snd_seq_client_info_get_client(client);
    // The pid is -1 for the kernel's clients, and from kernels too old to say.
    if (id == self || snd_seq_client_info_get_pid(client) != ::getpid()) continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      const char* name = snd_seq_port_info_get_name(port);
      if (name && port_name == name) {
        // Copied by value, since the port info lives on this call's stack.
        handle->ours = *snd_seq_port_info_get_addr(port);
        found = true;
        break;
      }
    }
  }
  if (!found) return nullptr;
  int in = snd_seq_create_simple_port(
      seq, "announcements",
      SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
      SND_SEQ_PORT_TYPE_APPLICATION);
  if (in < 0 ||
      snd_seq_connect_from(seq, in, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
    return nullptr;
  pollfd descriptor{};
  if (snd_seq_poll_descriptors(seq, &descriptor, 1, POLLIN) != 1) return nullptr;
  // The constructor is private, out of make_unique's reach.
  std::unique_ptr<AlsaSubscribers> watch(new AlsaSubscribers(std::move(handle)));
  watch->fd_ = descriptor.fd;
  return watch;
}

int AlsaSubscribers::Count() const {
  snd_seq_query_subscribe_t* query = nullptr;
  snd_seq_query_subscribe_alloca(&query);
  snd_seq_query_subscribe_set_root(query, &handle_->ours);
  snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_READ);
  snd_seq_query_subscribe_set_index(query, 0);
  int count = 0;
  // One subscriber per answer; the sequencer refuses the index past the last.
  while (snd_seq_query_port_subscribers(handle_->seq, query) >= 0) {
    ++count;
    // With two subscribers, indexes 0 and 1 answer, 2 is refused, and the count is 2.
    snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
  }
  return count;
}

void AlsaSubscribers::Drain() {
  snd_seq_event_t* event = nullptr;
  // Non-blocking: -EAGAIN once none is left (or -ENOSPC after an overrun).
  while (snd_seq_event_input(handle_->seq, &event) >= 0) {
  }
}

}  // namespace glyf
