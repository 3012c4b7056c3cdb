#include "pc/sim/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace pc::sim {
namespace {

Machine* g_active = nullptr;

constexpr std::uint32_t kBda = 0x400;
constexpr std::uint32_t kVideoStart = 0xA0000;
constexpr std::uint32_t kVideoEnd = 0xC0000;
constexpr std::uint16_t kFirstFileHandle = 5;   // 0-4 are the standard devices
constexpr std::uint16_t kHandleTableSize = 20;  // the job file table in the PSP
constexpr int kTextPages = 8;                   // 80x25 colour: 4 KB pages in B800-BFFF
constexpr std::uint16_t kVideoModeOffset = 0x49;
constexpr std::uint16_t kPageSizeOffset = 0x4C;
constexpr std::uint16_t kCrtStatusOffset = 6;  // from the CRTC base port
constexpr std::uint8_t kCrtRetrace = 0x09;     // display enable off and vertical retrace
constexpr std::uint16_t kDosErrorInvalidAccess = 12;
// An IRET in the BIOS segment: every vector points at a handler.
constexpr FarPointer kDefaultVector = {0xF000, 0xFF53};

std::uint16_t ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return kDosErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kDosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosErrorTooManyFiles;
    case EBADF:
      return kDosErrorBadHandle;
    case EROFS:
      return kDosErrorWriteProtected;
    case EIO:
      return kDosErrorDriveNotReady;
    default:
      return kDosErrorAccessDenied;
  }
}

DosResult Ok(std::uint16_t value) {
  return {value, 0};
}
DosResult Error(std::uint16_t code) {
  return {code, code};
}
DosResult FromErrno() {
  return Error(ErrorFromErrno(errno));
}

// The lowest handle free in the process's table, as DOS hands them out.
std::optional<std::uint16_t> FreeHandle(const std::map<std::uint16_t, int>& handles) {
  for (std::uint16_t h = kFirstFileHandle; h < kHandleTableSize; ++h)
    if (!handles.count(h)) return h;
  return std::nullopt;
}

bool IsReadOnly(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Characters DOS refuses in a file name.
bool ValidNameChar(unsigned char c) {
  if (c < 0x20) return false;
  for (char bad : std::string("\"*+,/:;<=>?[]|"))
    if (c == static_cast<unsigned char>(bad)) return false;
  return true;
}

}  // namespace

std::string ToString(const PortAccess& access) {
  char text[16];
  std::snprintf(text, sizeof text, "%s %03X %02X", access.kind == PortAccess::kRead ? "in" : "out",
                access.port, access.value);
  return text;
}

TickClock HostTickClock() {
  using namespace std::chrono;
  auto start = steady_clock::now();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  double midnight_seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  return [start, midnight_seconds] {
    double seconds = midnight_seconds + duration<double>(steady_clock::now() - start).count();
    // The PIT divides 1,193,182 Hz by 65,536.
    return static_cast<std::uint32_t>(seconds * 1193182.0 / 65536.0) % kTicksPerDay;
  };
}

Machine::Current::Current(Machine& m) : previous_(g_active) {
  g_active = &m;
}
Machine::Current::~Current() {
  g_active = previous_;
}

Machine& Machine::Active() {
  if (!g_active) throw MachineFault("no simulated PC is current");
  return *g_active;
}

Machine::Machine(MachineOptions options)
    : memory_(kMemoryBytes, 0),
      mpu_base_(options.mpu_base),
      mpu_present_(options.mpu_present),
      dos_major_(options.dos_major),
      dos_minor_(options.dos_minor) {
  for (int i = 0; i < 256; ++i) SetVector(static_cast<std::uint8_t>(i), kDefaultVector);
  SetScreenSize(80, 25);
  SetAdapter(options.adapter);
  WriteWord(0x40, 0x13, 640);  // KiB of conventional memory
  clock_ = [this] {
    TestClock& c = test_clock_;
    ++c.reads;
    if (c.reads_per_tick != 0 && c.reads % c.reads_per_tick == 0) ++c.ticks;
    return c.ticks % kTicksPerDay;
  };
  SetMidiSink(nullptr);

  // PSP: INT 20h at its start, the top of memory at 2, the environment at 2Ch.
  WriteWord(kPspSegment, 0x00, 0x20CD);
  WriteWord(kPspSegment, 0x02, 0x9FFF);
  WriteWord(kPspSegment, 0x2C, kEnvironmentSegment);
  SetEnvironment(options.environment, options.program_path);
  if (!options.drive_c.empty()) MapDrive('C', options.drive_c);
  video_stores_.clear();
}

Machine::~Machine() {
  for (auto& [handle, fd] : handles_) ::close(fd);
}

int Machine::Run(const std::function<void()>& program) {
  Current scope(*this);
  try {
    program();
    Terminate(0);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

// ---- memory ----------------------------------------------------------------

std::uint32_t Machine::Linear(std::uint16_t segment, std::uint16_t offset, std::uint32_t size) {
  std::uint32_t linear = (static_cast<std::uint32_t>(segment) << 4) + offset;
  if (linear + size > kMemoryBytes) {
    char text[80];
    std::snprintf(text, sizeof text, "memory access at %04X:%04X is outside the 1 MiB", segment,
                  offset);
    throw MachineFault(text);
  }
  // The tick count follows the clock whenever it is looked at.
  if (linear < kBda + kBdaTickCount + 4 && linear + size > kBda + kBdaTickCount) {
    std::uint32_t ticks = clock_();
    for (int i = 0; i < 4; ++i) memory_[kBda + kBdaTickCount + i] = (ticks >> (8 * i)) & 0xFF;
  }
  return linear;
}

std::uint8_t Machine::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  return memory_[Linear(segment, offset, 1)];
}

std::uint16_t Machine::ReadWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint32_t a = Linear(segment, offset, 2);
  return static_cast<std::uint16_t>(memory_[a] | (memory_[a + 1] << 8));
}

void Machine::WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  memory_[Linear(segment, offset, 1)] = value;
}

void Machine::WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  std::uint32_t a = Linear(segment, offset, 2);
  memory_[a] = value & 0xFF;
  memory_[a + 1] = value >> 8;
  if (a >= kVideoStart && a < kVideoEnd)
    video_stores_.push_back({a, value, interrupts_enabled_, port_trace_.size()});
}

void Machine::SetVector(std::uint8_t interrupt, FarPointer vector) {
  memory_[interrupt * 4] = vector.offset & 0xFF;
  memory_[interrupt * 4 + 1] = vector.offset >> 8;
  memory_[interrupt * 4 + 2] = vector.segment & 0xFF;
  memory_[interrupt * 4 + 3] = vector.segment >> 8;
}

// ---- screen ----------------------------------------------------------------

Adapter Machine::adapter() {
  return (ReadWord(0x40, kBdaEquipment) & kEquipmentVideoMask) == kEquipmentVideoMono
             ? Adapter::kMono
             : Adapter::kColour;
}

void Machine::SetAdapter(Adapter a) {
  std::uint16_t equipment = ReadWord(0x40, kBdaEquipment) & ~kEquipmentVideoMask;
  bool mono = a == Adapter::kMono;
  WriteWord(0x40, kBdaEquipment, equipment | (mono ? kEquipmentVideoMono : 0x20));
  WriteByte(0x40, kVideoModeOffset, mono ? 7 : 3);
  WriteWord(0x40, kBdaCrtcPort, mono ? 0x3B4 : 0x3D4);
  WriteWord(0x40, kBdaCursorShape, mono ? 0x0B0C : 0x0607);
  WriteByte(0x40, kBdaActivePage, 0);
  std::uint32_t base = mono ? 0xB0000 : 0xB8000;
  std::uint32_t bytes = mono ? 0x1000 : 0x8000;
  for (std::uint32_t i = 0; i < bytes; i += 2) {
    memory_[base + i] = ' ';
    memory_[base + i + 1] = 0x07;
  }
}

void Machine::SetScreenSize(int cols, int rows) {
  WriteWord(0x40, kBdaScreenColumns, static_cast<std::uint16_t>(cols));
  WriteByte(0x40, kBdaScreenRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  int bytes = cols * rows * 2;
  WriteWord(0x40, kPageSizeOffset, static_cast<std::uint16_t>((bytes + 2047) / 2048 * 2048));
}

int Machine::columns() {
  return ReadWord(0x40, kBdaScreenColumns) & 0xFF;
}
int Machine::rows() {
  return ReadByte(0x40, kBdaScreenRowsMinusOne) + 1;
}

std::uint32_t Machine::VideoBase(int page) {
  if (adapter() == Adapter::kMono) return 0xB0000;
  if (page < 0 || page >= kTextPages) {
    char text[48];
    std::snprintf(text, sizeof text, "there is no video page %d in text mode", page);
    throw MachineFault(text);
  }
  return 0xB8000 + static_cast<std::uint32_t>(page) * ReadWord(0x40, kPageSizeOffset);
}

std::uint16_t Machine::Cell(int row, int column, int page) {
  std::uint32_t a = VideoBase(page) + ((row - 1) * columns() + (column - 1)) * 2;
  return static_cast<std::uint16_t>(memory_.at(a) | (memory_.at(a + 1) << 8));
}

void Machine::SetCell(int row, int column, std::uint16_t cell, int page) {
  std::uint32_t a = VideoBase(page) + ((row - 1) * columns() + (column - 1)) * 2;
  memory_.at(a) = cell & 0xFF;
  memory_.at(a + 1) = cell >> 8;
}

std::string Machine::RowText(int row, int page) {
  std::string line;
  for (int c = 1; c <= columns(); ++c) line += static_cast<char>(Cell(row, c, page) & 0xFF);
  return line;
}

std::string Machine::RowAttributes(int row, int page) {
  std::string line;
  for (int c = 1; c <= columns(); ++c) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", Cell(row, c, page) >> 8);
    line += hex;
  }
  return line;
}

std::string Machine::ScreenText(int page) {
  std::string text;
  for (int r = 1; r <= rows(); ++r) text += RowText(r, page) + "\n";
  return text;
}

std::string Machine::ScreenAttributes(int page) {
  std::string text;
  for (int r = 1; r <= rows(); ++r) text += RowAttributes(r, page) + "\n";
  return text;
}

void Machine::FillScreen(const std::string& lines, std::uint8_t attribute) {
  int row = 1;
  std::size_t start = 0;
  while (row <= rows()) {
    std::size_t end = lines.find('\n', start);
    std::string line = start <= lines.size() ? lines.substr(start, end - start) : "";
    for (int c = 1; c <= columns(); ++c) {
      unsigned char ch = c <= static_cast<int>(line.size()) ? line[c - 1] : ' ';
      SetCell(row, c, static_cast<std::uint16_t>(ch | (attribute << 8)));
    }
    ++row;
    start = end == std::string::npos ? lines.size() + 1 : end + 1;
  }
}

CursorState Machine::Cursor(int page) {
  return BiosReadCursor(static_cast<std::uint8_t>(page));
}

void Machine::SetCursor(int row, int column, int page) {
  BiosSetCursorPosition(static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(row),
                        static_cast<std::uint8_t>(column));
}

// ---- BIOS video ------------------------------------------------------------

std::uint8_t Machine::CurrentPage() {
  return ReadByte(0x40, kBdaActivePage);
}

void Machine::BiosSetCursorShape(std::uint16_t shape) {
  WriteWord(0x40, kBdaCursorShape, shape);
}

void Machine::BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  WriteWord(0x40, static_cast<std::uint16_t>(kBdaCursorPositions + (page & 7) * 2),
            static_cast<std::uint16_t>(row << 8 | column));
}

CursorState Machine::BiosReadCursor(std::uint8_t page) {
  std::uint16_t position =
      ReadWord(0x40, static_cast<std::uint16_t>(kBdaCursorPositions + (page & 7) * 2));
  return {static_cast<std::uint8_t>(position >> 8), static_cast<std::uint8_t>(position & 0xFF),
          ReadWord(0x40, kBdaCursorShape)};
}

void Machine::ScrollPage(std::uint8_t page, std::uint8_t attribute, int top, int left, int bottom,
                         int right, int lines) {
  int cols = columns();
  bottom = std::min(bottom, rows() - 1);
  right = std::min(right, cols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  if (on_scroll && lines < height) on_scroll(page, top, left, bottom, right, lines);
  std::uint32_t base = VideoBase(page);
  auto cell = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * cols + c) * 2; };
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      std::uint32_t to = cell(r, c);
      if (r + lines <= bottom) {
        std::uint32_t from = cell(r + lines, c);
        memory_[to] = memory_[from];
        memory_[to + 1] = memory_[from + 1];
      } else {
        memory_[to] = ' ';
        memory_[to + 1] = attribute;
      }
    }
  }
}

void Machine::BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                           std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  ScrollPage(CurrentPage(), attribute, top, left, bottom, right, lines);
}

void Machine::BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                                     std::uint16_t count) {
  if (adapter() == Adapter::kMono) page = 0;
  CursorState at = BiosReadCursor(page);
  std::uint32_t base = VideoBase(page);
  std::uint32_t first = static_cast<std::uint32_t>(at.row * columns() + at.column);
  std::uint32_t cells = static_cast<std::uint32_t>(columns() * rows());
  for (std::uint32_t i = first; i < first + count && i < cells; ++i) {
    memory_[base + i * 2] = ch;
    memory_[base + i * 2 + 1] = attribute;
  }
}

void Machine::BiosTeletype(std::uint8_t ch, std::uint8_t page) {
  if (on_teletype) on_teletype(ch);
  if (adapter() == Adapter::kMono) page = 0;
  CursorState at = BiosReadCursor(page);
  int row = at.row;
  int column = at.column;
  int last_row = rows() - 1;
  std::uint32_t base = VideoBase(page);
  auto offset = [&](int r, int c) {
    return base + static_cast<std::uint32_t>(r * columns() + c) * 2;
  };
  bool line_feed = false;
  switch (ch) {
    case 7:
      ++beeps_;
      if (on_beep) on_beep();
      return;
    case 8:
      if (column > 0) --column;
      break;
    case 10:
      line_feed = true;
      break;
    case 13:
      column = 0;
      break;
    default:
      memory_[offset(row, column)] = ch;  // the cell keeps its attribute
      if (++column >= columns()) {
        column = 0;
        line_feed = true;
      }
  }
  if (line_feed) {
    if (row < last_row) {
      ++row;
    } else {
      // The new line takes the attribute of the cell under the cursor.
      ScrollPage(page, memory_[offset(row, column) + 1], 0, 0, last_row, columns() - 1, 1);
    }
  }
  BiosSetCursorPosition(page, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

// ---- ports -----------------------------------------------------------------

void Machine::SetMidiSink(Mpu401::ByteSink sink) {
  if (sink) {
    mpu_.SetSink(std::move(sink));
  } else {
    mpu_.SetSink([this](std::uint8_t b) {
      midi_out_.push_back(b);
      return true;
    });
  }
}

std::uint8_t Machine::PortRead(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  std::uint16_t crt_status =
      static_cast<std::uint16_t>(ReadWord(0x40, kBdaCrtcPort) + kCrtStatusOffset);
  if (mpu_present_ && port == mpu_base_) {
    value = mpu_.ReadData();
  } else if (mpu_present_ && port == static_cast<std::uint16_t>(mpu_base_ + 1)) {
    value = mpu_.ReadStatus();
  } else if (port == crt_status) {
    // Retrace comes and goes: reads alternate between 0 and the retrace bits.
    value = (crt_status_reads_++ % 2) ? kCrtRetrace : 0;
    if (crt_status_stuck_) value = *crt_status_stuck_;
    if (interrupts_enabled_) ++crt_status_reads_with_interrupts_;
  }
  if (trace_ports_) port_trace_.push_back({PortAccess::kRead, port, value});
  return value;
}

void Machine::PortWrite(std::uint16_t port, std::uint8_t value) {
  if (trace_ports_) port_trace_.push_back({PortAccess::kWrite, port, value});
  if (mpu_present_ && port == mpu_base_) {
    mpu_.WriteData(value);
  } else if (mpu_present_ && port == static_cast<std::uint16_t>(mpu_base_ + 1)) {
    mpu_.WriteCommand(value);
  }
}

// ---- keyboard --------------------------------------------------------------

void Machine::PushKeys(const std::vector<std::uint8_t>& bytes) {
  keys_.insert(keys_.end(), bytes.begin(), bytes.end());
}

void Machine::PushKey(int key_code) {
  if (key_code < 0) {
    keys_.push_back(0);
    keys_.push_back(static_cast<std::uint8_t>(-key_code));
  } else {
    keys_.push_back(static_cast<std::uint8_t>(key_code));
  }
}

std::uint8_t Machine::DosReadKey() {
  if (keys_.empty() && key_source) key_source(*this);
  if (keys_.empty()) throw MachineFault("the key script ran dry: the program waits for a key");
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void Machine::DosFlushInput() {
  keys_.clear();
  ++input_flushes_;
}

// ---- DOS -------------------------------------------------------------------

void Machine::SetDosVersion(std::uint8_t major, std::uint8_t minor) {
  dos_major_ = major;
  dos_minor_ = minor;
}

void Machine::SetEnvironment(const std::vector<std::string>& strings,
                             const std::string& program_path, std::uint16_t paragraphs) {
  // The memory control block in front of the block: 'M', owner, size.
  std::uint16_t mcb = kEnvironmentSegment - 1;
  WriteByte(mcb, 0, 'M');
  WriteWord(mcb, 1, kPspSegment);
  WriteWord(mcb, 3, paragraphs);
  std::string block;
  for (const std::string& s : strings) block += s + '\0';
  block += '\0';
  if (strings.empty()) block = std::string(1, '\0');
  if (dos_major_ >= 3) {
    block += '\x01';
    block += '\0';
    block += program_path + '\0';
  }
  if (block.size() > paragraphs * 16u) throw MachineFault("environment block too small");
  for (std::uint32_t i = 0; i < paragraphs * 16u; ++i)
    WriteByte(kEnvironmentSegment, static_cast<std::uint16_t>(i),
              i < block.size() ? static_cast<std::uint8_t>(block[i]) : 0);
}

void Machine::DosWriteChar(std::uint8_t ch) {
  stdout_text_ += static_cast<char>(ch);
  if (stdout_is_console) BiosTeletype(ch, CurrentPage());
}

DosResult Machine::DosGetDeviceInfo(std::uint16_t handle) {
  if (handle <= 2) {
    bool console = handle != kDosHandleStdout || stdout_is_console;
    // NUL: a device without the console input and output bits.
    if (!console && stdout_is_nul) return Ok(0x8084);
    return Ok(console ? 0x80D3 : 0x0002);  // a device (CON), or a file on drive C:
  }
  if (handles_.count(handle)) return Ok(0x0002);
  return Error(kDosErrorBadHandle);
}

std::uint16_t Machine::Multiplex(std::uint16_t ax) {
  ++multiplex_calls_;
  FarPointer v{ReadWord(0, 0x2F * 4 + 2), ReadWord(0, 0x2F * 4)};
  if (v.segment == 0 && v.offset == 0)
    throw MachineFault("INT 2Fh called with no handler: the machine would crash");
  return ax == 0x1600 ? multiplex_answer : ax;
}

void Machine::Terminate(std::uint8_t status) {
  for (auto& [handle, fd] : handles_) ::close(fd);
  handles_.clear();
  exit_status_ = status;
  throw ProgramExit{status};
}

// ---- files -----------------------------------------------------------------

void Machine::MapDrive(char letter, const std::filesystem::path& folder) {
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
}

void Machine::FailNext(std::uint8_t function, std::uint16_t error) {
  fail_next_[function] = error;
}

bool Machine::Fails(std::uint8_t function, DosResult& result) {
  auto it = fail_next_.find(function);
  if (it == fail_next_.end()) return false;
  result = Error(it->second);
  fail_next_.erase(it);
  return true;
}

DosResult Machine::Resolve(const char* dos_path, std::filesystem::path& host_path) {
  std::string path(dos_path);
  char drive = 'C';
  if (path.size() >= 2 && path[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path = path.substr(2);
  }
  auto folder = drives_.find(drive);
  if (folder == drives_.end()) return Error(kDosErrorPathNotFound);
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    char c = i < path.size() ? path[i] : '\\';
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (parts.empty()) return Error(kDosErrorPathNotFound);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    bool valid = parts[i] != "." && parts[i] != "..";
    for (unsigned char c : parts[i]) valid = valid && ValidNameChar(c);
    if (!valid) return Error(last ? kDosErrorFileNotFound : kDosErrorPathNotFound);
  }
  std::filesystem::path p = folder->second;
  for (const std::string& name : parts) p /= name;
  // A link inside the folder must not lead out of it.
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(folder->second, ec);
  auto real = std::filesystem::weakly_canonical(p, ec);
  auto [end, ignored] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (ec || end != root.end()) return Error(kDosErrorPathNotFound);
  if (!std::filesystem::is_directory(p.parent_path())) return Error(kDosErrorPathNotFound);
  // A link to nothing yet would be followed out of the folder by a create.
  if (std::filesystem::is_symlink(p, ec) && !std::filesystem::exists(p, ec))
    return Error(kDosErrorAccessDenied);
  host_path = p;
  return Ok(0);
}

DosResult Machine::DosOpen(const char* path, std::uint8_t mode) {
  DosResult r{};
  if (Fails(0x3D, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return Error(kDosErrorTooManyFiles);
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  int flags;
  switch (mode & 7) {
    case kDosOpenRead:
      flags = O_RDONLY;
      break;
    case kDosOpenWrite:
      flags = O_WRONLY;
      break;
    case kDosOpenReadWrite:
      flags = O_RDWR;
      break;
    default:
      return Error(kDosErrorInvalidAccess);
  }
  if (!std::filesystem::exists(p)) return Error(kDosErrorFileNotFound);
  // DOS knows files and directories only: a pipe or device here is no file
  // (and opening a pipe would wait for a writer).
  if (!std::filesystem::is_regular_file(p)) return Error(kDosErrorAccessDenied);
  // The read-only attribute holds for every user, root included.
  if ((mode & 7) != kDosOpenRead && IsReadOnly(p)) return Error(kDosErrorAccessDenied);
  int fd = ::open(p.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  handles_[*handle] = fd;
  return Ok(*handle);
}

DosResult Machine::DosCreate(const char* path) {
  DosResult r{};
  if (Fails(0x3C, r)) return r;
  std::optional<std::uint16_t> handle = FreeHandle(handles_);
  if (!handle) return Error(kDosErrorTooManyFiles);
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  if (std::filesystem::exists(p) && !std::filesystem::is_regular_file(p))
    return Error(kDosErrorAccessDenied);
  if (IsReadOnly(p.parent_path()) || (std::filesystem::exists(p) && IsReadOnly(p)))
    return Error(kDosErrorAccessDenied);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FromErrno();
  handles_[*handle] = fd;
  return Ok(*handle);
}

DosResult Machine::DosRead(std::uint16_t handle, void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(0x3F, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  ssize_t n = ::read(it->second, buffer, count);
  // The handle is good, so the descriptor was refused for its open mode.
  if (n < 0) return errno == EBADF ? Error(kDosErrorAccessDenied) : FromErrno();
  return Ok(static_cast<std::uint16_t>(n));
}

DosResult Machine::DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  DosResult r{};
  if (Fails(0x40, r)) return r;
  if (handle == kDosHandleStdout) {  // standard output, as for function 06h
    for (std::uint16_t i = 0; i < count; ++i)
      DosWriteChar(static_cast<const std::uint8_t*>(buffer)[i]);
    return Ok(count);
  }
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  if (count == 0) {
    // DOS truncates the file at the current position.
    off_t at = ::lseek(it->second, 0, SEEK_CUR);
    if (at < 0) return FromErrno();
    if (::ftruncate(it->second, at) != 0)
      return errno == EBADF || errno == EINVAL ? Error(kDosErrorAccessDenied) : FromErrno();
    return Ok(0);
  }
  std::uint16_t fits = count;
  if (disk_free_bytes_)
    fits = static_cast<std::uint16_t>(std::min<std::uint64_t>(count, *disk_free_bytes_));
  ssize_t n = fits == 0 ? 0 : ::write(it->second, buffer, fits);
  if (n < 0 && errno == EBADF) return Error(kDosErrorAccessDenied);  // opened for reading
  if (n < 0) return errno == ENOSPC ? Ok(0) : FromErrno();           // a full disk writes short
  if (disk_free_bytes_) *disk_free_bytes_ -= static_cast<std::uint64_t>(n);
  return Ok(static_cast<std::uint16_t>(n));
}

DosResult Machine::DosSeek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset,
                           std::uint32_t& position) {
  DosResult r{};
  if (Fails(0x42, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  if (origin > 2) return Error(1);  // invalid function
  off_t at = ::lseek(it->second, offset,
                     origin == 0   ? SEEK_SET
                     : origin == 1 ? SEEK_CUR
                                   : SEEK_END);
  if (at < 0) return FromErrno();
  position = static_cast<std::uint32_t>(at);
  return Ok(static_cast<std::uint16_t>(position & 0xFFFF));
}

DosResult Machine::DosClose(std::uint16_t handle) {
  DosResult r{};
  if (Fails(0x3E, r)) return r;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Error(kDosErrorBadHandle);
  ::close(it->second);
  handles_.erase(it);
  return Ok(0);
}

DosResult Machine::DosDelete(const char* path) {
  DosResult r{};
  if (Fails(0x41, r)) return r;
  std::filesystem::path p;
  if ((r = Resolve(path, p)).error) return r;
  if (!std::filesystem::exists(p)) return Error(kDosErrorFileNotFound);
  if (std::filesystem::is_directory(p) || IsReadOnly(p) || IsReadOnly(p.parent_path()))
    return Error(kDosErrorAccessDenied);
  if (::unlink(p.c_str()) != 0) return FromErrno();
  return Ok(0);
}

}  // namespace pc::sim
