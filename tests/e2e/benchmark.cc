// Measures glyf on a pseudo-terminal with the real program (a benchmark, not
// a test): start-up to the first painted screen, CPU while it waits for a
// key, time from the key that ends a name to the message handed to the MIDI
// API (and how long the API takes), and peak memory.
// Usage: glyf_benchmark [glyf options...], e.g. --port jack:receiver.
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/glyf.h"
#include "host/glyf_run.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of one thread: glyf's own, not the benchmark's.
double CpuSeconds(std::thread& thread) {
  clockid_t clock{};
  timespec t{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
    return 0;
  return t.tv_sec + t.tv_nsec / 1e9;
}

struct Marks {
  std::mutex mutex;
  std::condition_variable changed;
  Clock::time_point last_keys, message, sent;
  int messages = 0;
};

}  // namespace

int main(int argc, char** argv) {
  auto drive = std::filesystem::temp_directory_path() / ("glyf-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(drive);
  std::ofstream(drive / "GLYF.CFG", std::ios::binary) << "330\r\n";
  std::vector<std::string> arguments = {"--drive", drive.string()};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);

  int master = -1, slave = -1;
  winsize ws{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return 1;
  int err = dup(slave);

  Marks marks;
  host::GlyfIo io{slave, slave, err, [&marks](host::RunEvent event) {
                    std::lock_guard<std::mutex> lock(marks.mutex);
                    auto now = Clock::now();
                    if (event == host::RunEvent::kKeysRead) marks.last_keys = now;
                    if (event == host::RunEvent::kMessageSending) marks.message = now;
                    if (event == host::RunEvent::kMessageSent) {
                      marks.sent = now;
                      ++marks.messages;
                      marks.changed.notify_all();
                    }
                  }};
  std::atomic<int> status{-1};
  auto start = Clock::now();
  std::thread glyf([&] {
    status = host::RunGlyf(
                 arguments, [] { app::GlyfMain(); }, io)
                 .status;
  });

  std::string shown;
  auto pump = [&](int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      char buffer[8192];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      shown.append(buffer, static_cast<std::size_t>(n));
      if (shown.find("\x1b[6n") != std::string::npos) {
        shown.replace(shown.find("\x1b[6n"), 4, "");
        ssize_t w = write(master, "\x1b[1;1R", 6);
        (void)w;
      }
    }
  };
  Clock::time_point first_paint{};
  for (int i = 0; i < 2000 && first_paint == Clock::time_point{}; ++i) {
    pump(5);
    if (shown.find("Glyphcaster 1.2") != std::string::npos) first_paint = Clock::now();
  }
  if (first_paint == Clock::time_point{}) {
    std::fprintf(stderr, "no screen within 10 s\n");
    return 1;
  }
  pump(200);

  double cpu_before = CpuSeconds(glyf);
  auto idle_start = Clock::now();
  pump(3000);
  double idle_cpu = CpuSeconds(glyf) - cpu_before;
  double idle_wall = std::chrono::duration<double>(Clock::now() - idle_start).count();

  std::vector<double> to_api, in_api;
  for (int i = 0; i < 50; ++i) {
    ssize_t w = write(master, "9999999999999999", 16);
    pump(20);
    int before;
    {
      std::lock_guard<std::mutex> lock(marks.mutex);
      before = marks.messages;
    }
    w = write(master, "\r", 1);
    (void)w;
    for (int k = 0; k < 400; ++k) {
      pump(5);
      std::lock_guard<std::mutex> lock(marks.mutex);
      if (marks.messages > before) break;
    }
    std::lock_guard<std::mutex> lock(marks.mutex);
    if (marks.messages == before) {
      std::fprintf(stderr, "no message for name %d\n", i);
      break;
    }
    to_api.push_back(Ms(marks.message - marks.last_keys));
    in_api.push_back(Ms(marks.sent - marks.message));
  }
  ssize_t w = write(master, "\x1b", 1);
  (void)w;
  for (int k = 0; k < 1000 && status < 0; ++k) pump(10);
  glyf.join();

  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::sort(to_api.begin(), to_api.end());
  std::sort(in_api.begin(), in_api.end());
  auto pct = [](const std::vector<double>& v, double q) {
    return v.empty() ? 0.0 : v[static_cast<std::size_t>(q * (v.size() - 1))];
  };
  std::printf("start-up to first painted screen: %.1f ms (in process, MIDI discovery included)\n",
              Ms(first_paint - start));
  std::printf("CPU of glyf while waiting for a key: %.3f%% (%.6f s CPU in %.1f s)\n",
              100.0 * idle_cpu / idle_wall, idle_cpu, idle_wall);
  std::printf(
      "last key of a 16-digit name (681 bytes) to the MIDI API: median %.3f ms, max %.3f ms (%zu "
      "names)\n",
      pct(to_api, 0.5), pct(to_api, 1.0), to_api.size());
  std::printf("time inside the output call: median %.3f ms, max %.3f ms\n", pct(in_api, 0.5),
              pct(in_api, 1.0));
  std::printf("peak memory (resident, whole process): %ld KiB\n", u.ru_maxrss);
  std::printf("exit status: %d\n", status.load());
  std::filesystem::remove_all(drive);
  return 0;
}
