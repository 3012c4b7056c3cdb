// One headless DOSBox run: a work folder mounted as D: (tools, key files,
// dumps, the MIDI capture), an autoexec, and a hard bound on the time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace glyf::dos_testing {

struct DosboxOptions {
  std::string machine = "svga_s3";  // "hercules" for the monochrome adapter
  int cycles = 20000;               // fixed: emulated speed, about a fast 386
  int timeout_seconds = 90;
};

class DosboxSession {
 public:
  // A fresh work folder named after the session.
  explicit DosboxSession(const std::string& name, DosboxOptions options = {});
  ~DosboxSession();
  DosboxSession(const DosboxSession&) = delete;
  DosboxSession& operator=(const DosboxSession&) = delete;

  const std::filesystem::path& work() const { return work_; }  // drive D:
  // Every byte the program sent to the MPU-401's data port, in order.
  std::vector<std::uint8_t> MidiBytes() const;
  // The raw capture: DOSBox writes 4 bytes per MIDI byte.
  std::filesystem::path midi_capture() const { return work_ / "MIDI.RAW"; }

  void AddLine(const std::string& line) { autoexec_.push_back(line); }

  // Runs DOSBox to the end of the autoexec; the status of the run (124 when
  // it had to be stopped). DOSBox's own output goes to log().
  int Run();
  const std::string& log() const { return log_; }

 private:
  std::filesystem::path work_;
  DosboxOptions options_;
  std::vector<std::string> autoexec_;
  std::string log_;
};

// Where the built tools and DOSBox are; set by the build.
std::filesystem::path DosTool(const std::string& name);  // "DUMP.EXE", "GLYF.EXE"
std::string DosboxCommand();

// Bytes of a host file.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace glyf::dos_testing
