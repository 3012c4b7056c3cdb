// glyf's one JACK client: it lists the MIDI input ports there are to send to,
// owns our output port, and hands whole messages to JACK's process thread
// through a lock-free ring. Every wait is bounded, a server that dies is
// noticed at once (its shutdown callback) and a message that cannot be
// delivered is an error, never dropped in silence.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "glyf/midi/jack/jack_error.h"

namespace glyf::jack {

// The bound on each call's waits for the server unless ClientOptions give
// another; the words of a time-out state it (JackServerFailure).
inline constexpr std::chrono::milliseconds kWaitBound{1000};

struct ClientOptions {
  // JACK names a client's socket without the server's name: two clients of
  // one name on two servers at once break one of them, so tests running side
  // by side give distinct names. A name taken on the server gets a suffix.
  std::string client_name = "glyf";
  // Empty: $JACK_DEFAULT_SERVER, else the default server. Never started.
  std::string server_name;
  // How long each call waits for the server in all: for its process cycle,
  // for room, or for the answer to a request (open, port, connect, close).
  std::chrono::milliseconds wait_bound = kWaitBound;
  // Our MIDI output port, registered before the client is activated when
  // not empty (as OpenOutput would later): a port made on an active client
  // costs the server a graph change while the user waits.
  std::string output_port = {};
  // Activated at once, as a client that sends must be. False: out of the
  // server's graph until Activate, as a client that only lists ports should
  // be (glyf --list, at every Tab of the completion): it costs the user's
  // running graph no change, and its close waits for no cycle, so a
  // process that gives up a close under load leaves no half-gone client
  // in the graph.
  bool active = true;
};

struct PortInfo {
  std::string name;  // "client:port"
  bool physical = false;
};

class JackClient {
 public:
  struct Opened {
    std::unique_ptr<JackClient> client;  // null when error is set
    std::error_code error;
  };

  // The single jack_client_open of a run, active at once unless the options
  // say otherwise: kNoServer, or kTimedOut from a server that does not answer.
  static Opened Open(const ClientOptions& options);
  // Joins the server's graph; done once, later calls return at once.
  // kServerGone or kTimedOut as Open's.
  std::error_code Activate();
  // Closes as Close does.
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // Other clients' MIDI input ports, the ones our output can connect to.
  std::vector<PortInfo> MidiInputPorts() const;

  // Registers our MIDI output port, once.
  std::error_code OpenOutput(const std::string& port_name = "Glyphcaster");
  // Connects our output to a MIDI input port named "client:port"; one that
  // is already connected is fine.
  std::error_code Connect(const std::string& destination);
  // Whether anything was connected to our output in the last process cycle,
  // which is where a message sent now goes (a connection made meanwhile
  // counts from the cycle it takes effect in); right after Connect, taken
  // as connected until that cycle. Never waits.
  bool IsConnected() const;
  // Whether a MIDI input port of that name is there now.
  bool HasInputPort(const std::string& name) const;
  // Readable (an eventfd) once IsConnected changed, an xrun came or the
  // server went, for a poll that then asks again; TakeChange empties it.
  int change_fd() const;
  void TakeChange();

  // One whole message as one JACK MIDI event. Returns once the process
  // callback has put it into our port buffer for the current cycle, so a
  // success means a live server has it. Waits for room in the ring and for
  // that cycle, in all at most wait_bound; a message over
  // max_message_bytes() is kTooLarge at once. JACK MIDI events are never
  // split: a receiver must get system exclusive whole. An empty message
  // sends nothing. After kTimedOut the message is withdrawn, and further
  // sends fail at once until the server runs a cycle again.
  std::error_code Send(std::span<const std::uint8_t> message);

  // Waits for one more full cycle after the last message went out, since a
  // client that leaves in the cycle of its last event loses it, then closes
  // the client; within wait_bound in all. A server that does not answer the
  // close is left to finish it with the process's end (kTimedOut). Further
  // calls return the first result.
  std::error_code Close();

  // The shutdown callback has come: the server died or threw us out.
  bool server_gone() const;
  // How many xruns the server has reported since we joined: cycles whose
  // MIDI events may have been dropped. Each one also wakes change_fd.
  int xruns() const;
  // The messages put into our port buffer in the cycles around each xrun,
  // which a receiver may never have had.
  int messages_maybe_missed() const;
  // The largest message Send takes: one event in an empty port buffer (known
  // after the first cycle with our port), and never more than the ring holds.
  std::size_t max_message_bytes() const;
  // Our name as the server gave it, and our output port's full name.
  std::string client_name() const;
  std::string output_name() const;

 private:
  struct Impl;
  explicit JackClient(std::shared_ptr<Impl> impl);
  static std::error_code ActivateBefore(const std::shared_ptr<Impl>& impl,
                                        std::chrono::steady_clock::time_point deadline);
  // Shared with the thread that closes the client: JACK's callbacks use it
  // until the close ends.
  std::shared_ptr<Impl> impl_;
};

}  // namespace glyf::jack
