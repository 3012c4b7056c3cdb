#include "pc/sim/dos_services.h"

#include "pc/dos_functions.h"
#include "pc/sim/instruments.h"
#include "pc/sim/machine_fault.h"

namespace pc::sim {
namespace {

constexpr std::uint16_t kTopOfMemory = 0x9FFF;  // the segment past the program's memory, 640 KiB
constexpr std::uint16_t kInt20h = 0x20CD;       // CD 20 as a little-endian word
constexpr std::uint16_t kPspTopOfMemory = 0x02;
constexpr std::uint16_t kPspEnvironment = 0x2C;
// Device information words (4400h): CON is a device with console input and
// output; NUL a device without them; a file lives on drive C: (0).
constexpr std::uint16_t kDeviceInfoConsole = 0x80D3;
constexpr std::uint16_t kDeviceInfoNul = 0x8084;
constexpr std::uint16_t kDeviceInfoFileOnC = 0x0002;
constexpr std::uint16_t kLastStandardHandle = 2;

}  // namespace

DosServices::DosServices(Memory& memory, BiosVideo& video, DosFiles& files, DosVersion version,
                         const Instruments& instruments)
    : memory_(memory), video_(video), files_(files), version_(version), instruments_(instruments) {
  // PSP: INT 20h at its start, the top of memory at 2, the environment at 2Ch.
  memory_.WriteWord(kPspSegment, 0x00, kInt20h);
  memory_.WriteWord(kPspSegment, kPspTopOfMemory, kTopOfMemory);
  memory_.WriteWord(kPspSegment, kPspEnvironment, kEnvironmentSegment);
}

void DosServices::SetEnvironment(const std::vector<std::string>& strings,
                                 const std::string& program_path, std::uint16_t paragraphs) {
  // The memory control block in front of the block: 'M', owner, size.
  std::uint16_t mcb = kEnvironmentSegment - 1;
  memory_.WriteByte(mcb, 0, 'M');
  memory_.WriteWord(mcb, 1, kPspSegment);
  memory_.WriteWord(mcb, 3, paragraphs);
  std::string block;
  for (const std::string& s : strings) block += s + '\0';
  block += '\0';
  if (strings.empty()) block = std::string(1, '\0');
  if (version_.major >= 3) {
    block += '\x01';
    block += '\0';
    block += program_path + '\0';
  }
  if (block.size() > paragraphs * 16u) throw MachineFault("environment block too small");
  for (std::uint32_t i = 0; i < paragraphs * 16u; ++i)
    memory_.WriteByte(kEnvironmentSegment, static_cast<std::uint16_t>(i),
                      i < block.size() ? static_cast<std::uint8_t>(block[i]) : 0);
}

void DosServices::WriteChar(std::uint8_t ch) {
  if (instruments_.on_stdout) instruments_.on_stdout(ch);
  if (instruments_.stdout_is_console) video_.Teletype(ch, video_.active_page());
}

DosResult DosServices::WriteStdout(const void* buffer, std::uint16_t count) {
  for (std::uint16_t i = 0; i < count; ++i) WriteChar(static_cast<const std::uint8_t*>(buffer)[i]);
  return {count, 0};
}

DosResult DosServices::GetDeviceInfo(std::uint16_t handle) {
  if (handle <= kLastStandardHandle) {
    bool console = handle != kDosHandleStdout || instruments_.stdout_is_console;
    if (!console && instruments_.stdout_is_nul) return {kDeviceInfoNul, 0};
    return {console ? kDeviceInfoConsole : kDeviceInfoFileOnC, 0};
  }
  if (files_.IsOpen(handle)) return {kDeviceInfoFileOnC, 0};
  return {kDosErrorBadHandle, kDosErrorBadHandle};
}

std::uint16_t DosServices::Multiplex(std::uint16_t ax) {
  if (instruments_.on_multiplex) instruments_.on_multiplex(ax);
  FarPointer v = memory_.Vector(kMultiplexInterrupt);
  if (v.segment == 0 && v.offset == 0)
    throw MachineFault("INT 2Fh called with no handler: the machine would crash");
  return ax == kWindowsInstallCheck ? instruments_.multiplex_answer : ax;
}

void DosServices::Terminate(std::uint8_t status) {
  files_.CloseAll();
  throw ProgramExit{status};
}

}  // namespace pc::sim
