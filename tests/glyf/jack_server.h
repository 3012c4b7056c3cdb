// A private JACK server on the dummy backend for one test: a name of its own
// (tests run side by side), started and stopped by the test, every wait
// bounded. Started as the end-to-end tests' jack.py starts one.
//
// libjack keeps 8 server slots in /dev/shm/jack-shm-registry for the whole
// machine, and gives a slot back only when its server ends cleanly or a
// server of the same name starts: 8 servers killed under other names and no
// JACK server starts any more ("Too many servers already active"). So a
// server whose slot outlives it is started once more under its name and
// stopped with SIGTERM, and these tests hold at most 3 slots at once,
// leaving the rest to the other tests that run beside them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace glyf::testing {

class JackServer {
 public:
  // Starts jackd and waits until jack_lsp answers on it; failure() says why
  // when it did not come up.
  JackServer();
  // Stop().
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  static bool Installed();  // jackd and jack_lsp are on PATH

  bool running() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }
  const std::string& name() const { return name_; }

  // For faults: SIGKILL, SIGSTOP, SIGCONT. After SIGKILL, reaps the server;
  // after SIGSTOP, returns once all its threads have stopped.
  void Signal(int signal);
  // SIGTERM and a bounded wait (SIGKILL past it); a slot left behind is
  // given back; the log and the semaphores its clients left in /dev/shm are
  // removed.
  void Stop();
  // The end of jackd's log, for failure messages.
  std::string LogTail() const;

 private:
  bool TakeSeat();
  bool Start();
  bool Answers(std::chrono::milliseconds bound) const;
  void Terminate();
  bool HoldsSlot() const;

  std::string name_;
  std::string log_;
  pid_t pid_ = -1;
  int seat_ = -1;  // a locked file: one of the 3 slots these tests may use
  std::string failure_;
};

// Ends a child within the bound: true when it was reaped, false when it was
// still running at the deadline.
bool ReapWithin(pid_t pid, std::chrono::milliseconds bound);

}  // namespace glyf::testing
