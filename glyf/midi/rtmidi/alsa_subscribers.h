// Who reads from glyf's virtual ALSA port, which RtMidi does not tell: the
// port is found among the sequencer's clients by the process that owns it
// and its name, its subscribers are counted when asked, and the sequencer's
// announcements (System:Announce) say when that may have changed. A machine
// where any of it fails keeps the answer unknown, as RtMidi leaves it.
#pragma once

#include <memory>
#include <string>

namespace glyf {

class AlsaSubscribers {
 public:
  // Watches the port of that name of a client of this process; null when
  // there is none or the sequencer will not tell.
  static std::unique_ptr<AlsaSubscribers> Watch(const std::string& port_name);
  ~AlsaSubscribers();
  AlsaSubscribers(const AlsaSubscribers&) = delete;
  AlsaSubscribers& operator=(const AlsaSubscribers&) = delete;

  // The ports subscribed to read from ours now; -1 when the sequencer does
  // not answer.
  int Count() const;
  // Readable once an announcement came; Drain takes them all.
  int fd() const { return fd_; }
  void Drain();

 private:
  struct Handle;
  explicit AlsaSubscribers(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
  int fd_ = -1;
};

}  // namespace glyf
