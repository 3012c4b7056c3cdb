// How long GLYF.EXE takes from the last key of a name to the last MIDI byte
// of its message, in DOSBox at a fixed emulated speed: the longest message
// (sixteen nines, 681 bytes) against the same keys abandoned with Escape,
// each timed by CLOCK.EXE around the program, several rounds in one session.
// The wire itself needs 681 x 10 bits / 31,250 baud = 218 ms.
//
//   dos_send_benchmark [cycles]     (default 3000, about a 386 at 16-20 MHz)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "app/program_path.h"
#include "tests/dos/dosbox.h"

using namespace glyf::dos_testing;

namespace {

constexpr int kRounds = 8;
constexpr double kPitHz = 1193182.0;

std::vector<std::uint8_t> Keys(bool send) {
  std::vector<std::uint8_t> keys(16, '9');
  if (send) keys.push_back('\r');
  keys.push_back(0x1B);
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  DosboxOptions options;
  options.cycles = argc > 1 ? std::atoi(argv[1]) : 3000;
  options.timeout_seconds = 240;
  DosboxSession session("benchmark", options);
  std::filesystem::copy_file(DosTool("CLOCK.EXE"), session.work() / "CLOCK.EXE");
  const auto drive = session.work() / "C";
  std::filesystem::create_directories(drive);
  std::filesystem::copy_file(DosTool("GLYF.EXE"), drive / "GLYF.EXE");
  WriteBytes(drive / app::kConfigFileName, {'3', '3', '0', '\r', '\n'});
  WriteBytes(session.work() / "SEND.BIN", Keys(true));
  WriteBytes(session.work() / "KEEP.BIN", Keys(false));
  session.AddLine("mount c " + drive.string());
  session.AddLine("c:");
  for (int round = 0; round < kRounds; ++round) {
    for (const char* variant : {"SEND", "KEEP"}) {
      session.AddLine("cls");
      session.AddLine(std::string("D:\\CLOCK.EXE D:\\") + variant + ".TIM");
      session.AddLine(std::string("GLYF.EXE < D:\\") + variant + ".BIN");
      session.AddLine(std::string("D:\\CLOCK.EXE D:\\") + variant + ".TIM");
    }
  }
  if (session.Run() != 0) {
    std::fprintf(stderr, "DOSBox failed:\n%s\n", session.log().c_str());
    return 1;
  }
  auto durations = [&](const char* variant) {
    std::vector<std::uint8_t> raw = ReadBytes(session.work() / (std::string(variant) + ".TIM"));
    std::vector<double> ms;
    for (std::size_t i = 0; i + 16 <= raw.size(); i += 16) {
      std::uint64_t t[2] = {};
      for (int k = 0; k < 2; ++k)
        for (int b = 7; b >= 0; --b) t[k] = t[k] << 8 | raw[i + 8 * k + b];
      ms.push_back(static_cast<double>(t[1] - t[0]) * 1000.0 / kPitHz);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
  };
  const std::vector<double> send = durations("SEND");
  const std::vector<double> keep = durations("KEEP");
  if (send.size() != kRounds || keep.size() != kRounds) {
    std::fprintf(stderr, "missing timings\n");
    return 1;
  }
  const std::size_t midi = session.MidiBytes().size();
  const double median_send = send[kRounds / 2];
  const double median_keep = keep[kRounds / 2];
  std::printf("cycles=fixed %d, %d rounds, %zu MIDI bytes in all (%d expected)\n", options.cycles,
              kRounds, midi, kRounds * 681);
  std::printf("run with the name sent:    median %.1f ms (%.1f-%.1f)\n", median_send, send.front(),
              send.back());
  std::printf("run with the name dropped: median %.1f ms (%.1f-%.1f)\n", median_keep, keep.front(),
              keep.back());
  std::printf("last key to last MIDI byte: %.1f ms (the wire needs 218 ms for 681 bytes)\n",
              median_send - median_keep);
  return 0;
}
