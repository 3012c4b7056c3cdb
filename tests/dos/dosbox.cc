#include "tests/dos/dosbox.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace glyf::dos_testing {
namespace {

// DOSBox writes each MIDI byte to its OSS device as a sequencer event:
// 05h (SEQ_MIDIPUTC), the byte, the device number, 00h.
constexpr std::uint8_t kSeqMidiPutc = 0x05;
constexpr int kSeqEventBytes = 4;

// The unprivileged user that DOSBox runs as when the tests run as root: only
// then does a read-only file refuse to open for writing.
constexpr uid_t kNobody = 65534;

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

}  // namespace

std::filesystem::path DosTool(const std::string& name) {
  return std::filesystem::path(GLYF_DOS_TOOL_DIR) / name;
}

std::string DosboxCommand() {
  const char* env = std::getenv("GLYF_DOSBOX");
  return env && *env ? env : GLYF_DOSBOX;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

DosboxSession::DosboxSession(const std::string& name, DosboxOptions options)
    // Run as root, DOSBox drops to nobody, who must reach the folder: /tmp
    // is open to all where TMPDIR may not be.
    : work_((::geteuid() == 0 ? std::filesystem::path("/tmp")
                              : std::filesystem::temp_directory_path()) /
            ("glyf-dosbox-" + std::to_string(::getpid()) + "-" + name)),
      options_(std::move(options)) {
  std::filesystem::remove_all(work_);
  std::filesystem::create_directories(work_);
  std::filesystem::permissions(work_, std::filesystem::perms::all);
  // DOSBox opens the capture for writing and never creates it.
  WriteBytes(midi_capture(), {});
  std::filesystem::permissions(midi_capture(), std::filesystem::perms::all);
}

DosboxSession::~DosboxSession() {
  std::error_code ec;
  if (!std::getenv("GLYF_KEEP_DOSBOX")) std::filesystem::remove_all(work_, ec);
}

std::vector<std::uint8_t> DosboxSession::MidiBytes() const {
  std::vector<std::uint8_t> raw = ReadBytes(midi_capture());
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + kSeqEventBytes <= raw.size(); i += kSeqEventBytes)
    if (raw[i] == kSeqMidiPutc) bytes.push_back(raw[i + 1]);
  return bytes;
}

int DosboxSession::Run() {
  const std::filesystem::path conf = work_ / "dosbox.conf";
  {
    std::ofstream out(conf);
    out << "[sdl]\noutput=surface\n"
        << "[dosbox]\nmachine=" << options_.machine << "\nmemsize=4\n"
        << "[cpu]\ncore=normal\ncputype=386\ncycles=fixed " << options_.cycles << "\n"
        << "[mixer]\nnosound=true\n"
        << "[speaker]\npcspeaker=false\n"
        << "[midi]\nmpu401=uart\nmididevice=oss\nmidiconfig=" << midi_capture().string() << "\n"
        << "[autoexec]\n@echo off\nmount d " << work_.string() << "\n";
    for (const std::string& line : autoexec_) out << line << "\r\n";
    out << "exit\n";
  }
  // Everything DOSBox may write is open to all, so that it can run
  // unprivileged; a file without the owner's write bit stays read-only.
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(work_)) {
    const fs::perms p = entry.status().permissions();
    if (entry.is_directory())
      fs::permissions(entry.path(), fs::perms::all);
    else if ((p & fs::perms::owner_write) != fs::perms::none)
      fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read |
                                        fs::perms::others_write);
    else
      fs::permissions(entry.path(),
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const std::filesystem::path log_file = work_ / "dosbox.log";
  std::string command = "cd " + Quoted(work_.string()) + " && HOME=" + Quoted(work_.string()) +
                        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  if (::geteuid() == 0)
    command += " setpriv --reuid=" + std::to_string(kNobody) +
               " --regid=" + std::to_string(kNobody) + " --clear-groups";
  command += " timeout -k 5 " + std::to_string(options_.timeout_seconds) + " " + DosboxCommand() +
             " -conf " + Quoted(conf.string()) + " -noconsole > " + Quoted(log_file.string()) +
             " 2>&1 < /dev/null";
  int status = std::system(command.c_str());
  std::ifstream in(log_file);
  std::stringstream text;
  text << in.rdbuf();
  log_ = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace glyf::dos_testing
