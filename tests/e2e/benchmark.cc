// Measures glyf beside programs that do the same with the least effort (a
// benchmark, not a test; tools/bench.sh runs it). Every program is the real
// binary, started by fork and exec on a pseudo-terminal of 80x25 as a shell
// starts it; the figures are of its whole process (all threads) as the
// kernel counts them in /proc:
//  - start-up, from the fork to the first painted screen: glyf with no MIDI
//    system beside `dialog --inputbox`, glyf with a JACK server beside a
//    one-client libjack program (glyf_jack_one_client);
//  - idle: CPU and wake-ups per second while waiting for a key;
//  - CPU per keystroke (a character, then Backspace) beside nano;
//  - Enter to the arrival of a 681-byte name message at a JACK receiver,
//    beside the one-client program sending as much;
//  - glyf's peak resident memory (VmHWM).
// A private JACK server (dummy driver, 256 frames at 48 kHz) runs for the
// JACK figures; its name and every client name are unique to this run.
// Usage: glyf_benchmark GLYF JACK_ONE_CLIENT [RUNS]
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_path.h"
#include "base/version.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kNameMessageBytes = 681;  // a 16-character name

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// ---- a program on a pseudo-terminal ----

std::string Which(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string folder; std::getline(path, folder, ':');)
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
  return {};
}

struct Child {
  pid_t pid = -1;
  int master = -1;
  Clock::time_point forked;
  std::string shown;
};

// Everything the child needs is made before the fork: the benchmark has
// JACK threads, and a forked child may only exec.
Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_strings(extra_env);
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string key = entry.substr(0, entry.find('=') + 1);
    bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                [&](const std::string& x) { return x.rfind(key, 0) == 0; });
    if (!replaced) env_strings.push_back(entry);
  }
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy(argv);
  std::string path = Which(argv_copy[0]);
  for (auto& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);
  Child c;
  winsize ws{25, 80, 0, 0};
  c.forked = Clock::now();
  c.pid = ::forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    ::execve(path.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  return c;
}

// Reads what the child shows until done() holds or the limit runs out,
// answering cursor position requests as a terminal does. The moment the
// read that completed it returned.
std::optional<Clock::time_point> ReadUntil(Child& c, const std::function<bool()>& done,
                                           Clock::duration limit = 10s) {
  auto deadline = Clock::now() + limit;
  while (!done()) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{c.master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[16384];
    ssize_t n = ::read(c.master, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    c.shown.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t at; (at = c.shown.find("\x1b[6n")) != std::string::npos;) {
      c.shown.erase(at, 4);
      ssize_t w = ::write(c.master, "\x1b[1;1R", 6);
      (void)w;
    }
  }
  return Clock::now();
}

std::optional<Clock::time_point> ReadUntilShown(Child& c, const std::string& text,
                                                Clock::duration limit = 10s) {
  return ReadUntil(
      c, [&] { return c.shown.find(text) != std::string::npos; }, limit);
}

// Reads until the child has shown nothing for quiet.
void Drain(Child& c, std::chrono::milliseconds quiet) {
  for (;;) {
    pollfd p{c.master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
    char buffer[16384];
    if (::read(c.master, buffer, sizeof buffer) <= 0) return;
  }
}

void Type(Child& c, std::string_view keys) {
  ssize_t w = ::write(c.master, keys.data(), keys.size());
  (void)w;
}

// Escape (or SIGTERM when it does not end by it), then the exit, bounded.
void End(Child& c, bool escape_ends_it = true) {
  if (escape_ends_it)
    Type(c, "\x1b");
  else
    ::kill(c.pid, SIGTERM);
  auto deadline = Clock::now() + 5s;
  int status = 0;
  while (::waitpid(c.pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(c.pid, SIGKILL);
      ::waitpid(c.pid, &status, 0);
      break;
    }
    Drain(c, 10ms);
  }
  ::close(c.master);
}

// ---- the kernel's account of a process ----

// CPU time of every thread, in nanoseconds (schedstat: time on a CPU).
double CpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns / 1e9;
  }
  return total;
}

long StatusField(const std::filesystem::path& status, const std::string& field) {
  std::ifstream in(status);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

// Context switches of every thread: each is a wake-up after a wait or a
// preemption.
long Switches(pid_t pid) {
  long total = 0;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
    total += StatusField(task.path() / "status", "voluntary_ctxt_switches") +
             StatusField(task.path() / "status", "nonvoluntary_ctxt_switches");
  return total;
}

long PeakResidentKib(pid_t pid) {
  return StatusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
}

// ---- JACK: a private server and a receiver in this process ----

class JackServer {
 public:
  explicit JackServer(std::string name) : name_(std::move(name)) {
    std::string jackd = Which("jackd");
    if (jackd.empty()) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
      ::execl(jackd.c_str(), "jackd", "-n", name_.c_str(), "--no-realtime", "-d", "dummy", "-r",
              "48000", "-p", "256", "-C", "0", "-P", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~JackServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    auto deadline = Clock::now() + 5s;
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// A MIDI input port that notes when each event arrives (at the start of the
// process cycle that holds it) and wakes the main thread through a pipe.
class Receiver {
 public:
  bool Open(const JackServer& server, const std::string& client_name) {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto deadline = Clock::now() + 10s;
    while (!client_ && Clock::now() < deadline) {
      jack_status_t status{};
      client_ = jack_client_open(client_name.c_str(),
                                 static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &status, server.name().c_str());
      if (!client_) std::this_thread::sleep_for(50ms);
    }
    if (!client_) return false;
    port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &Receiver::Process, this);
    return port_ && jack_activate(client_) == 0;
  }
  ~Receiver() {
    if (client_) jack_client_close(client_);
    for (int fd : wake_)
      if (fd >= 0) ::close(fd);
  }
  std::string port_name() const { return jack_port_name(port_); }
  bool Connect(const std::string& source) {
    return jack_connect(client_, source.c_str(), port_name().c_str()) == 0;
  }
  int arrived() const { return arrived_.load(); }

  // Waits for the next arrival after `before` messages; when it came.
  std::optional<Clock::time_point> WaitArrival(int before, Clock::duration limit = 2s) {
    auto deadline = Clock::now() + limit;
    while (arrived_.load() <= before) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{wake_[0], POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
      char buffer[64];
      while (::read(wake_[0], buffer, sizeof buffer) > 0) {
      }
    }
    return Clock::time_point(Clock::duration(last_arrival_ns_.load()));
  }

 private:
  static int Process(jack_nframes_t frames, void* self_pointer) {
    auto* self = static_cast<Receiver*>(self_pointer);
    auto now = Clock::now().time_since_epoch().count();
    void* buffer = jack_port_get_buffer(self->port_, frames);
    jack_nframes_t events = jack_midi_get_event_count(buffer);
    if (events == 0) return 0;
    self->last_arrival_ns_.store(now);
    self->arrived_.fetch_add(static_cast<int>(events));
    char b = 1;
    ssize_t w = ::write(self->wake_[1], &b, 1);
    (void)w;
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  int wake_[2] = {-1, -1};
  std::atomic<int> arrived_{0};
  std::atomic<Clock::rep> last_arrival_ns_{0};
};

// ---- the measurements ----

struct Program {
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string ready_text;  // shown once its first screen is painted
  bool escape_ends_it = true;
};

// Fork to first screen, in ms, over runs.
std::vector<double> StartUps(const Program& p, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Child c = Spawn(p.argv, p.env);
    auto shown = ReadUntilShown(c, p.ready_text);
    if (shown) times.push_back(Ms(*shown - c.forked));
    Drain(c, 50ms);
    End(c, p.escape_ends_it);
    if (!shown) {
      std::fprintf(stderr, "%s: no first screen within 10 s\n", p.label.c_str());
      break;
    }
  }
  return times;
}

struct Idle {
  double cpu_percent = 0;
  double wakeups_per_second = 0;
};

Idle IdleOf(Child& c, Clock::duration span) {
  Drain(c, 300ms);
  double cpu = CpuSeconds(c.pid);
  long switches = Switches(c.pid);
  auto start = Clock::now();
  ReadUntil(
      c, [] { return false; }, span);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {100 * (CpuSeconds(c.pid) - cpu) / seconds,
          static_cast<double>(Switches(c.pid) - switches) / seconds};
}

// CPU per key in µs: a character, then Backspace, each awaited on the screen.
double CpuPerKey(Child& c, int pairs) {
  Drain(c, 200ms);
  double before = CpuSeconds(c.pid);
  for (int i = 0; i < pairs; ++i) {
    for (std::string_view key : {std::string_view("a"), std::string_view("\x7f")}) {
      std::size_t shown = c.shown.size();
      Type(c, key);
      ReadUntil(
          c, [&] { return c.shown.size() > shown; }, 2s);
      Drain(c, 2ms);
    }
  }
  return 1e6 * (CpuSeconds(c.pid) - before) / (2.0 * pairs);
}

// The server's period: 256 frames at 48 kHz.
constexpr auto kPeriod = std::chrono::microseconds(256 * 1'000'000 / 48'000);

// Enter typed at a moment spread evenly over the server's period, the same
// moments for every program: the wait for the next cycle, up to a period,
// is otherwise set by how long the program takes to fall quiet after each
// name, and the figures would compare that rather than the programs.
std::vector<double> EnterToArrival(Child& c, Receiver& rx, int names, bool type_name) {
  std::vector<double> latencies;
  std::mt19937 moments(1);
  std::uniform_int_distribution<long> offset_us(0, kPeriod.count() - 1);
  for (int i = 0; i < names; ++i) {
    if (type_name) {
      Type(c, "9999999999999999");
      Drain(c, 20ms);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(offset_us(moments)));
    int before = rx.arrived();
    auto sent = Clock::now();
    Type(c, "\r");
    auto arrival = rx.WaitArrival(before);
    if (arrival) {
      latencies.push_back(Ms(*arrival - sent));
    } else {
      // A non-realtime server under load drops a cycle's events (an xrun).
      std::fprintf(stderr, "message %d did not arrive within 2 s\n", i + 1);
    }
    Drain(c, 20ms);
  }
  return latencies;
}

void Row(const char* what, const std::string& a, double a_value, const std::string& b,
         double b_value, const char* unit) {
  std::printf("%-34s %-24s %9.3f %-3s | %-26s %9.3f %-3s | x%.2f\n", what, a.c_str(), a_value, unit,
              b.c_str(), b_value, unit, b_value > 0 ? a_value / b_value : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: glyf_benchmark GLYF JACK_ONE_CLIENT [RUNS]\n");
    return 2;
  }
  std::string glyf = std::filesystem::absolute(argv[1]);
  std::string one_client = std::filesystem::absolute(argv[2]);
  int runs = argc > 3 ? std::atoi(argv[3]) : 15;
  std::string tag = std::to_string(::getpid());
  jack_set_error_function([](const char*) {});
  jack_set_info_function([](const char*) {});
  auto work = std::filesystem::temp_directory_path() / ("gb" + tag);
  std::filesystem::create_directories(work / "d");
  std::ofstream(work / "d" / app::kConfigFileName, std::ios::binary) << "330\r\n";
  std::string drive = (work / "d").string();
  std::vector<std::string> no_jack = {"JACK_DEFAULT_SERVER=gbnone" + tag, "JACK_NO_START_SERVER=1",
                                      "TERM=xterm-256color"};
  std::printf("%-34s %-38s | %-40s | ratio\n", "", "glyf", "beside");

  // ---- no MIDI system ----
  Program glyf_alone{"glyf, no MIDI system",
                     {glyf, "--drive", drive},
                     no_jack,
                     "Glyphcaster " GLYPHCASTER_VERSION};
  Program dialog{"dialog --inputbox",
                 {"dialog", "--inputbox", "Object name", "8", "40"},
                 no_jack,
                 "\x1b[34X"};  // the input field cleared: the last thing it draws
  auto glyf_times = StartUps(glyf_alone, runs);
  auto dialog_times = Which("dialog").empty() ? std::vector<double>{} : StartUps(dialog, runs);
  Row("start-up, median (ms)", glyf_alone.label, Median(glyf_times), dialog.label,
      Median(dialog_times), "ms");

  Child c = Spawn(glyf_alone.argv, glyf_alone.env);
  ReadUntilShown(c, glyf_alone.ready_text);
  Idle idle = IdleOf(c, 3s);
  std::vector<double> glyf_keys, nano_keys;
  for (int round = 0; round < 3; ++round) glyf_keys.push_back(CpuPerKey(c, 200));
  long glyf_peak = PeakResidentKib(c.pid);
  End(c);
  if (!Which("nano").empty()) {
    auto file = (work / "nano.txt").string();
    Child n = Spawn({"nano", "--ignorercfiles", file}, no_jack);
    ReadUntilShown(n, "GNU nano");
    for (int round = 0; round < 3; ++round) nano_keys.push_back(CpuPerKey(n, 200));
    Type(n, "\x18");  // Ctrl+X: leave, nothing to save
    End(n, false);
  }
  Row("CPU per keystroke, median (us)", glyf_alone.label, Median(glyf_keys), "nano",
      Median(nano_keys), "us");
  std::printf("%-34s %-24s %9.3f %%   wake-ups/s %.1f\n", "idle", glyf_alone.label.c_str(),
              idle.cpu_percent, idle.wakeups_per_second);
  std::printf("%-34s %-24s %9ld KiB\n", "peak resident memory (VmHWM)", glyf_alone.label.c_str(),
              glyf_peak);

  // ---- a JACK server ----
  JackServer server("gb" + tag);
  Receiver rx;
  if (server.pid() <= 0 || !rx.Open(server, "gb" + tag + "rx")) {
    std::fprintf(stderr, "no JACK server: the JACK figures are left out\n");
    std::filesystem::remove_all(work);
    return 0;
  }
  std::vector<std::string> jack_env = {"JACK_DEFAULT_SERVER=" + server.name(),
                                       "JACK_NO_START_SERVER=1", "TERM=xterm-256color"};
  Program glyf_jack{"glyf, JACK",
                    {glyf, "--drive", drive, "--port", "jack:" + rx.port_name()},
                    jack_env,
                    "Glyphcaster " GLYPHCASTER_VERSION};
  Program yardstick{"one-client libjack",
                    {one_client, "gb" + tag + "tx", std::to_string(kNameMessageBytes)},
                    jack_env,
                    "ready",
                    true};
  auto glyf_jack_times = StartUps(glyf_jack, runs);
  auto yardstick_times = StartUps(yardstick, runs);
  Row("start-up, median (ms)", glyf_jack.label, Median(glyf_jack_times), yardstick.label,
      Median(yardstick_times), "ms");

  c = Spawn(glyf_jack.argv, glyf_jack.env);
  ReadUntilShown(c, glyf_jack.ready_text);
  Idle jack_idle = IdleOf(c, 3s);
  auto glyf_latency = EnterToArrival(c, rx, 60, true);
  long glyf_jack_peak = PeakResidentKib(c.pid);
  End(c);
  Child y = Spawn(yardstick.argv, yardstick.env);
  ReadUntilShown(y, "ready");
  // Connected to the receiver as glyf is while idle: each cycle it then
  // wakes the receiver too.
  bool yardstick_connected = rx.Connect("gb" + tag + "tx:out");
  Idle yardstick_idle = IdleOf(y, 3s);
  long yardstick_peak = PeakResidentKib(y.pid);
  std::vector<double> yardstick_latency;
  if (yardstick_connected) yardstick_latency = EnterToArrival(y, rx, 60, false);
  End(y);
  Row("Enter to arrival, median (ms)", glyf_jack.label, Median(glyf_latency), yardstick.label,
      Median(yardstick_latency), "ms");
  Row("Enter to arrival, max (ms)", glyf_jack.label, Max(glyf_latency), yardstick.label,
      Max(yardstick_latency), "ms");
  Row("idle CPU (%)", glyf_jack.label, jack_idle.cpu_percent, yardstick.label,
      yardstick_idle.cpu_percent, "%");
  Row("idle wake-ups per second", glyf_jack.label, jack_idle.wakeups_per_second, yardstick.label,
      yardstick_idle.wakeups_per_second, "/s");
  Row("peak resident memory (VmHWM, KiB)", glyf_jack.label, static_cast<double>(glyf_jack_peak),
      yardstick.label, static_cast<double>(yardstick_peak), "KiB");
  std::filesystem::remove_all(work);
  return 0;
}
