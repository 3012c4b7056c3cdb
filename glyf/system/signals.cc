#include "glyf/system/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "glyf/terminal/raw_terminal.h"

namespace glyf {
namespace {

int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_stop_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

constexpr std::array<int, 5> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void Wake() {
  char b = 1;
  ssize_t ignored = ::write(g_wake[1], &b, 1);
  (void)ignored;
}

void OnSignal(int signal_number) {
  int saved = errno;
  if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (signal_number == SIGCONT) {
    g_continued = 1;
  } else if (g_stop_signal == 0) {
    g_stop_signal = signal_number;
  }
  Wake();
  errno = saved;
}

void OnFatal(int signal_number) {
  RawTerminal::LeaveFromSignal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void OnTerminalStop(int) {
  int saved = errno;
  // The other processes of the job (a subshell or a pipeline around glyf)
  // stop at once on the SIGTSTP glyf sends its job, and their shell may take
  // the terminal back before this handler has left raw mode. A terminal
  // change from the background stops glyf with SIGTTOU; fg's SIGCONT would
  // then only let it go on into the stop below, for good. With SIGTTOU
  // blocked the change is made.
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  RawTerminal::LeaveFromSignal();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &plain, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued: back to raw mode at the next key wait.
  struct sigaction ours {};
  ours.sa_handler = &OnTerminalStop;
  sigaction(SIGTSTP, &ours, nullptr);
  g_continued = 1;
  Wake();
  errno = saved;
}

}  // namespace

SignalScope::SignalScope() {
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  g_stop_signal = 0;
  g_resized = 0;
  g_continued = 0;
  Install(SIGWINCH, &OnSignal);
  Install(SIGCONT, &OnSignal);
  Install(SIGTSTP, &OnTerminalStop);
  for (int s : kStopSignals) Install(s, &OnSignal);
  for (int s : kFatalSignals) Install(s, &OnFatal);
}

SignalScope::~SignalScope() {
  for (auto& [number, action] : saved_) sigaction(number, &action, nullptr);
  for (int& fd : g_wake)
    if (fd >= 0) ::close(fd), fd = -1;
}

int SignalScope::wake_fd() const {
  return g_wake[0];
}

void SignalScope::Drain() {
  char buffer[64];
  while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

int SignalScope::stop_signal() const {
  return g_stop_signal;
}

bool SignalScope::TakeResized() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool SignalScope::TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

int SignalWakeFd() {
  return g_wake[0];
}

int PendingStopSignal() {
  return g_stop_signal;
}

void SignalScope::Install(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  struct sigaction old {};
  sigaction(number, &action, &old);
  saved_.push_back({number, old});
}

}  // namespace glyf
