// The yardstick of the benchmark: the least a JACK MIDI program does. It
// opens one client with one MIDI output port, activates it and says "ready";
// then each carriage return read from its terminal sends one
// system-exclusive message in the next process cycle, until Escape or the
// end of input. Usage: glyf_jack_one_client CLIENT MESSAGE_BYTES
#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

jack_port_t* g_port = nullptr;
std::vector<jack_midi_data_t> g_message;
std::atomic<int> g_to_send{0};

int Process(jack_nframes_t frames, void*) {
  void* buffer = jack_port_get_buffer(g_port, frames);
  jack_midi_clear_buffer(buffer);
  for (int n = g_to_send.exchange(0); n > 0; --n)
    jack_midi_event_write(buffer, 0, g_message.data(), g_message.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::size_t bytes = static_cast<std::size_t>(std::atoi(argv[2]));
  if (bytes < 2) return 2;
  g_message.assign(bytes, 0x11);
  g_message.front() = 0xF0;
  g_message.back() = 0xF7;
  jack_status_t status{};
  jack_client_t* client = jack_client_open(argv[1], JackNoStartServer, &status);
  if (!client) return 1;
  g_port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!g_port || jack_set_process_callback(client, Process, nullptr) != 0 ||
      jack_activate(client) != 0)
    return 1;
  termios saved{};
  bool terminal = tcgetattr(0, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
  }
  std::fputs("ready\r\n", stdout);
  std::fflush(stdout);
  for (;;) {
    char c = 0;
    if (read(0, &c, 1) != 1 || c == 0x1b) break;
    if (c == '\r') g_to_send.fetch_add(1);
  }
  if (terminal) tcsetattr(0, TCSANOW, &saved);
  jack_client_close(client);
  return 0;
}
