#include "jack_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace glyf::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs a program with output to `out` (or nowhere), JACK kept from starting
// a server of its own; the child's pid, or -1. The child gets SIGTERM when
// the test process ends, so a test that crashes leaves no server behind.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& out) {
  std::vector<std::string> env{"JACK_NO_START_SERVER=1"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("JACK_", 0) != 0) env.emplace_back(*e);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (std::string& e : env) envp.push_back(e.data());
  args.push_back(nullptr);
  envp.push_back(nullptr);
  const char* path = out.empty() ? "/dev/null" : out.c_str();
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only async-signal-safe calls between fork and exec: the test has threads.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  int in = ::open("/dev/null", O_RDONLY);
  int to = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || to < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(to, 1);
  ::dup2(to, 2);
  ::execvpe(args[0], args.data(), envp.data());
  ::_exit(127);
}

bool OnPath(const char* program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');)
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

bool ReapWithin(pid_t pid, std::chrono::milliseconds bound) {
  auto end = Clock::now() + bound;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// kill() only makes a stop pending: each of the server's threads stops at its
// next return from the kernel, and under load its process thread may run a
// cycle or two first. waitpid reports the stop once every thread has it.
bool StoppedWithin(pid_t pid, std::chrono::milliseconds bound) {
  auto end = Clock::now() + bound;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid && WIFSTOPPED(status)) return true;
    if (r < 0 || Clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
}

bool JackServer::Installed() {
  return OnPath("jackd") && OnPath("jack_lsp");
}

JackServer::JackServer() {
  // Short: libjack overflows a buffer with server names of 25 characters or
  // more.
  char name[16];
  std::snprintf(name, sizeof name, "glyf%08x", static_cast<unsigned>(std::random_device{}()));
  name_ = name;
  log_ = "/tmp/" + name_ + ".log";
  if (TakeSeat()) Start();
}

// flock: the kernel lets go of a seat when its test process ends, however.
// JACK's servers are counted per machine, so every user takes seats from the
// same files: opened read-only, which flock needs no more than, a seat file
// another user made (mode 0644 under the usual umask) serves as well.
bool JackServer::TakeSeat() {
  auto end = Clock::now() + 120s;
  for (;;) {
    for (int seat = 0; seat < 3; ++seat) {
      std::string path = "/tmp/glyf-jack-seat-" + std::to_string(seat);
      int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        seat_ = fd;
        return true;
      }
      if (fd >= 0) ::close(fd);
    }
    if (Clock::now() >= end) {
      failure_ = "no JACK seat free within 120 s (/tmp/glyf-jack-seat-*)";
      return false;
    }
    std::this_thread::sleep_for(50ms);
  }
}

bool JackServer::Start() {
  // All 8 slots may be taken by servers of tests running beside this one;
  // they give them back as they end.
  auto slot_end = Clock::now() + 60s;
  for (;;) {
    ::truncate(log_.c_str(), 0);
    pid_ = Spawn({"jackd", "-n", name_, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256",
                  "-C", "0", "-P", "0"},
                 log_);
    if (pid_ < 0) {
      failure_ = "jackd could not be started";
      return false;
    }
    auto end = Clock::now() + 15s;
    while (Clock::now() < end) {
      if (ReapWithin(pid_, 0ms)) break;
      if (Answers(10s)) return true;
      std::this_thread::sleep_for(50ms);
    }
    if (pid_ >= 0 && !ReapWithin(pid_, 0ms)) {
      failure_ = "jackd did not answer within 15 s; its log:\n" + LogTail();
      return false;
    }
    pid_ = -1;
    std::string log = LogTail();
    if (log.find("Too many servers already active") == std::string::npos ||
        Clock::now() >= slot_end) {
      failure_ = "jackd ended at once; its log:\n" + log;
      return false;
    }
    std::this_thread::sleep_for(200ms);
  }
}

JackServer::~JackServer() {
  Stop();
}

bool JackServer::Answers(std::chrono::milliseconds bound) const {
  pid_t lsp = Spawn({"jack_lsp", "-s", name_}, "");
  if (lsp < 0) return false;
  auto end = Clock::now() + bound;
  for (;;) {
    int status = 0;
    if (::waitpid(lsp, &status, WNOHANG) == lsp) return WIFEXITED(status) && !WEXITSTATUS(status);
    if (Clock::now() >= end) {
      ::kill(lsp, SIGKILL);
      ::waitpid(lsp, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
}

void JackServer::Signal(int signal) {
  if (pid_ < 0) return;
  ::kill(pid_, signal);
  if (signal == SIGKILL && ReapWithin(pid_, 10s)) pid_ = -1;
  if (signal == SIGSTOP) StoppedWithin(pid_, 10s);
}

void JackServer::Terminate() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  if (!ReapWithin(pid_, 10s)) {
    ::kill(pid_, SIGKILL);
    ReapWithin(pid_, 10s);
  }
  pid_ = -1;
}

bool JackServer::HoldsSlot() const {
  std::ifstream in("/dev/shm/jack-shm-registry", std::ios::binary);
  std::string registry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return registry.find(":" + name_ + ":") != std::string::npos;
}

void JackServer::Stop() {
  if (log_.empty()) return;
  Terminate();
  if (HoldsSlot()) {
    Start();
    Terminate();
  }
  std::error_code e;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", e)) {
    std::string file = entry.path().filename();
    if (file.rfind("jack_sem.", 0) == 0 && file.find("_" + name_ + "_") != std::string::npos)
      std::filesystem::remove(entry.path(), e);
  }
  ::unlink(log_.c_str());
  log_.clear();
  if (seat_ >= 0) ::close(seat_);
  seat_ = -1;
}

std::string JackServer::LogTail() const {
  std::ifstream in(log_);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace glyf::testing
