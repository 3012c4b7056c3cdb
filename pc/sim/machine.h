// The simulated PC: one object holds the whole machine. The pc.h functions act
// on the machine made current by a Machine::Current scope; a test makes a
// fresh machine per case and inspects it afterwards.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/sim/mpu401.h"

namespace pc::sim {

// Ends a run by unwinding: DOS function 4Ch.
struct ProgramExit {
  int status;
};

// A fault of the simulated machine or of the test driving it (a key script
// that ran dry, memory outside the 1 MiB): the run cannot go on.
class MachineFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Adapter { kColour, kMono };

struct PortAccess {
  enum Kind : std::uint8_t { kRead, kWrite };
  Kind kind;
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};
std::string ToString(const PortAccess& access);  // "out 331 FF", "in 330 FE"

struct VideoStore {
  std::uint32_t address;  // linear
  std::uint16_t value;
  bool interrupts_enabled;
  std::size_t port_accesses = 0;  // port accesses traced before this store, for ordering
};

// Ticks since midnight at 18.2 Hz; the machine asks whenever the program reads
// the BIOS tick count.
using TickClock = std::function<std::uint32_t()>;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// The host's monotonic clock, starting at the host's time of day.
TickClock HostTickClock();

// A clock for tests: it stands still unless advanced, or moves one tick every
// reads_per_tick reads of the tick count when that is set.
struct TestClock {
  std::uint32_t ticks = 0;
  std::uint32_t reads_per_tick = 0;
  std::uint32_t reads = 0;
};

struct MachineOptions {
  Adapter adapter = Adapter::kColour;
  std::uint16_t mpu_base = 0x330;
  bool mpu_present = true;
  std::filesystem::path drive_c;  // host folder standing for C:; empty: no drive
  std::string program_path = "C:\\GLYF.EXE";
  std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
  std::uint8_t dos_major = 5;
  std::uint8_t dos_minor = 0;
};

class Machine {
 public:
  explicit Machine(MachineOptions options = {});
  ~Machine();  // host files the program left open are closed
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Makes a machine the target of the pc.h functions for the scope's lifetime.
  class Current {
   public:
    explicit Current(Machine& m);
    ~Current();
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

   private:
    Machine* previous_;
  };
  // The current machine; a MachineFault when there is none.
  static Machine& Active();

  // Makes this machine current, runs the program until DOS function 4Ch and
  // returns the exit status. A program that returns ends with status 0.
  int Run(const std::function<void()>& program);

  // ---- memory: any access outside the 1 MiB is a MachineFault ----
  static constexpr std::uint32_t kMemoryBytes = 0x100000;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset);
  std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset);
  void WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
  // Stores into video memory are recorded with the interrupt flag.
  const std::vector<VideoStore>& video_stores() const { return video_stores_; }
  void ClearVideoStores() { video_stores_.clear(); }

  // ---- interrupts ----
  bool interrupts_enabled() const { return interrupts_enabled_; }
  void SetInterruptsEnabled(bool on) {
    if (on && !interrupts_enabled_) ++interrupt_enables_;
    interrupts_enabled_ = on;
  }
  // Times the flag went from clear to set (STI after CLI).
  std::uint32_t interrupt_enables() const { return interrupt_enables_; }
  void SetVector(std::uint8_t interrupt, FarPointer vector);

  // ---- screen ----
  Adapter adapter();  // from the equipment word, as the BIOS reports it
  // Rewrites equipment word, video mode, CRTC port and cursor shape.
  void SetAdapter(Adapter adapter);
  void SetScreenSize(int columns, int rows);
  int columns();
  int rows();
  std::uint32_t VideoBase(int page);                      // linear address of a page's first cell
  std::uint16_t Cell(int row, int column, int page = 0);  // 1-based
  void SetCell(int row, int column, std::uint16_t cell, int page = 0);
  // The screen as text, one line per row with '\n' after each (code page 437
  // bytes as they are), or its attributes, two hex digits per cell.
  std::string ScreenText(int page = 0);
  std::string ScreenAttributes(int page = 0);
  std::string RowText(int row, int page = 0);
  std::string RowAttributes(int row, int page = 0);
  // Fills the screen with text (one line per row), for "what was there before".
  void FillScreen(const std::string& lines, std::uint8_t attribute = 0x07);
  CursorState Cursor(int page = 0);                   // BIOS cursor, 0-based
  void SetCursor(int row, int column, int page = 0);  // 0-based
  int beeps() const { return beeps_; }
  std::function<void()> on_beep;
  // Called before every teletype output with its character, e.g. to look at
  // the cursor while a program draws.
  std::function<void(std::uint8_t)> on_teletype;
  // Called before a BIOS scroll moves cells up (0-based rows and columns,
  // clipped to the screen), so a host showing the screen can scroll what it
  // shows instead of repainting it. Not called when a scroll only blanks.
  std::function<void(int page, int top, int left, int bottom, int right, int lines)> on_scroll;

  // ---- BIOS video services, as the pc.h functions reach them ----
  void BiosSetCursorShape(std::uint16_t shape);
  void BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
  CursorState BiosReadCursor(std::uint8_t page);
  void BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                    std::uint8_t bottom, std::uint8_t right);
  void BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                              std::uint16_t count);
  void BiosTeletype(std::uint8_t ch, std::uint8_t page);

  // ---- ports: an unmapped port reads FFh, as on an empty bus ----
  std::uint8_t PortRead(std::uint16_t port);
  void PortWrite(std::uint16_t port, std::uint8_t value);
  const std::vector<PortAccess>& port_trace() const { return port_trace_; }
  void ClearPortTrace() { port_trace_.clear(); }
  void SetPortTraceEnabled(bool on) { trace_ports_ = on; }
  Mpu401& mpu() { return mpu_; }
  std::uint16_t mpu_base() const { return mpu_base_; }
  void SetMpuPresent(bool present) { mpu_present_ = present; }
  // Every MIDI byte the card sent, when no other sink is set.
  const std::vector<std::uint8_t>& midi_out() const { return midi_out_; }
  void SetMidiSink(Mpu401::ByteSink sink);
  // The CRT status register (CRTC base + 6): bit 0 toggles on every read.
  std::uint32_t crt_status_reads() const { return crt_status_reads_; }
  // Reads of the CRT status register made while interrupts were enabled.
  std::uint32_t crt_status_reads_with_interrupts() const {
    return crt_status_reads_with_interrupts_;
  }
  // A dead register: every read gives this value instead of toggling.
  void SetCrtStatusStuck(std::optional<std::uint8_t> value) { crt_status_stuck_ = value; }

  // ---- clock ----
  void SetClock(TickClock clock) { clock_ = std::move(clock); }
  TestClock& test_clock() { return test_clock_; }  // the default clock

  // ---- keyboard: DOS function 07h reads from the queue ----
  void PushKeys(const std::vector<std::uint8_t>& bytes);
  void PushKey(int key_code);  // > 0 a character, < 0 minus a scan code
  // Asked for more keys when the queue is empty; without one the run faults.
  std::function<void(Machine&)> key_source;
  std::size_t keys_left() const { return keys_.size(); }
  int input_flushes() const { return input_flushes_; }

  // ---- DOS ----
  DosVersion dos_version() const { return {dos_major_, dos_minor_}; }
  void SetDosVersion(std::uint8_t major, std::uint8_t minor);
  std::uint16_t psp_segment() const { return kPspSegment; }
  std::uint16_t environment_segment() const { return kEnvironmentSegment; }
  // Writes an environment block: the strings, the closing empty string, then
  // (DOS 3 and later) a count of 1 and the program path; an MCB precedes it.
  void SetEnvironment(const std::vector<std::string>& strings, const std::string& program_path,
                      std::uint16_t paragraphs = 16);
  bool stdout_is_console = true;
  // With stdout_is_console false: standard output is the NUL device, not a file.
  bool stdout_is_nul = false;
  // Characters written to standard output (console or redirected).
  const std::string& stdout_text() const { return stdout_text_; }
  std::uint16_t multiplex_answer = 0x1600;  // AX that INT 2Fh AX=1600h returns
  int multiplex_calls() const { return multiplex_calls_; }
  std::optional<int> exit_status() const { return exit_status_; }

  // ---- files on the drives ----
  void MapDrive(char letter, const std::filesystem::path& folder);
  // The next file call of this DOS function fails with this error instead.
  void FailNext(std::uint8_t function, std::uint16_t error);
  // Makes the next writes fall short (disk full) from this many bytes on.
  void SetDiskFreeBytes(std::optional<std::uint64_t> bytes) { disk_free_bytes_ = bytes; }
  int open_handles() const { return static_cast<int>(handles_.size()); }

  DosResult DosOpen(const char* path, std::uint8_t mode);
  DosResult DosCreate(const char* path);
  DosResult DosRead(std::uint16_t handle, void* buffer, std::uint16_t count);
  DosResult DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count);
  DosResult DosSeek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset,
                    std::uint32_t& position);
  DosResult DosClose(std::uint16_t handle);
  DosResult DosDelete(const char* path);
  DosResult DosGetDeviceInfo(std::uint16_t handle);
  std::uint8_t DosReadKey();
  void DosFlushInput();
  void DosWriteChar(std::uint8_t ch);
  std::uint16_t Multiplex(std::uint16_t ax);
  [[noreturn]] void Terminate(std::uint8_t status);

  // Resolves a DOS path to a host path inside its drive's folder; an error
  // code when it leaves the folder or names no drive.
  DosResult Resolve(const char* dos_path, std::filesystem::path& host_path);

 private:
  static constexpr std::uint16_t kPspSegment = 0x0800;
  static constexpr std::uint16_t kEnvironmentSegment = 0x0700;

  std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset, std::uint32_t size);
  std::uint16_t TickWordAt(std::uint16_t offset);
  std::uint8_t CurrentPage();
  void ScrollPage(std::uint8_t page, std::uint8_t attribute, int top, int left, int bottom,
                  int right, int lines);
  bool Fails(std::uint8_t function, DosResult& result);

  std::vector<std::uint8_t> memory_;
  std::vector<VideoStore> video_stores_;
  bool interrupts_enabled_ = true;
  std::uint32_t interrupt_enables_ = 0;

  std::vector<PortAccess> port_trace_;
  bool trace_ports_ = true;
  Mpu401 mpu_;
  std::uint16_t mpu_base_;
  bool mpu_present_;
  std::vector<std::uint8_t> midi_out_;
  std::uint32_t crt_status_reads_ = 0;
  std::uint32_t crt_status_reads_with_interrupts_ = 0;
  std::optional<std::uint8_t> crt_status_stuck_;

  TickClock clock_;
  TestClock test_clock_;

  std::deque<std::uint8_t> keys_;
  int input_flushes_ = 0;
  int beeps_ = 0;

  std::uint8_t dos_major_;
  std::uint8_t dos_minor_;
  std::string stdout_text_;
  int multiplex_calls_ = 0;
  std::optional<int> exit_status_;

  std::map<char, std::filesystem::path> drives_;
  std::map<std::uint16_t, int> handles_;  // DOS handle -> host descriptor
  std::map<std::uint8_t, std::uint16_t> fail_next_;
  std::optional<std::uint64_t> disk_free_bytes_;
};

}  // namespace pc::sim
