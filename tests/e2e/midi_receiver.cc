// A JACK MIDI receiver for the end-to-end tests: a virtual input port whose
// messages, system exclusive included, are appended to a file as they come.
// It ends on SIGTERM or after the given number of seconds, whichever is first.
#include <RtMidi.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t g_stop = 0;
int g_fd = -1;

void OnMessage(double, std::vector<unsigned char>* message, void*) {
  if (message->empty()) return;
  ssize_t n = ::write(g_fd, message->data(), message->size());
  (void)n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s CLIENT PORT FILE SECONDS\n", argv[0]);
    return 2;
  }
  g_fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (g_fd < 0) return 2;
  ::signal(SIGTERM, [](int) { g_stop = 1; });
  ::signal(SIGINT, [](int) { g_stop = 1; });
  try {
    RtMidiIn in(RtMidi::UNIX_JACK, argv[1]);
    in.ignoreTypes(false, false, false);
    in.setCallback(&OnMessage);
    in.openVirtualPort(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    while (!g_stop && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.closePort();
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "receiver: %s\n", e.getMessage().c_str());
    return 1;
  }
  ::close(g_fd);
  return 0;
}
