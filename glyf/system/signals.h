// The signals of a run of glyf. Ending ones (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE) are noted and wake the key wait, so the run ends with the terminal
// restored; SIGWINCH and SIGCONT are noted for a repaint; Ctrl+Z's SIGTSTP
// restores the terminal before the stop; a fatal signal restores it and then
// takes its default course.
#pragma once

#include <signal.h>

#include <utility>
#include <vector>

namespace glyf {

class SignalScope {
 public:
  // Installs the handlers; the destructor puts the previous ones back.
  SignalScope();
  ~SignalScope();
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

  // Becomes readable when a signal has been noted: for the key wait's poll.
  int wake_fd() const;
  // Empties the wake descriptor once the wait has seen it.
  void Drain();

  // The first ending signal that came, or 0.
  int stop_signal() const;
  // True once after a SIGWINCH.
  bool TakeResized();
  // True once after the process was continued from a stop.
  bool TakeContinued();

 private:
  void Install(int number, void (*handler)(int));
  std::vector<std::pair<int, struct sigaction>> saved_;
};

// For waits other than the key wait (a write to an output that stopped
// taking bytes): the wake descriptor of the scope in force, -1 when there is
// none, and the first ending signal that came, 0 when none.
int SignalWakeFd();
int PendingStopSignal();

}  // namespace glyf
