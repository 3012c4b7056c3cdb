// A private JACK server on the dummy backend for one test: a name of its own
// (tests run side by side), started and stopped by the test, every wait
// bounded. Started as the end-to-end tests' jack.py starts one.
//
// libjack keeps 8 server slots in /dev/shm/jack-shm-registry, and a slot is
// given back only when its server ends cleanly or a server of the same name
// starts: 8 servers killed under other names and no JACK server starts on the
// machine any more ("Too many servers already active"). So a killed server is
// started once more under its name and stopped with SIGTERM.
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

  // For faults: SIGKILL, SIGSTOP, SIGCONT. After SIGKILL, reaps the server.
  void Signal(int signal);
  // SIGTERM and a bounded wait (SIGKILL past it); a killed server is started
  // and stopped once more for its slot; the log and the semaphores its
  // clients left in /dev/shm are removed.
  void Stop();
  // The end of jackd's log, for failure messages.
  std::string LogTail() const;

 private:
  bool Start();
  bool Answers(std::chrono::milliseconds bound) const;
  void Terminate();

  std::string name_;
  std::string log_;
  pid_t pid_ = -1;
  bool killed_ = false;
  std::string failure_;
};

// Ends a child within the bound: true when it was reaped, false when it was
// still running at the deadline.
bool ReapWithin(pid_t pid, std::chrono::milliseconds bound);

}  // namespace glyf::testing
