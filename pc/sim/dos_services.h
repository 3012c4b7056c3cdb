// The DOS services other than files and keys: version, the process's PSP and
// environment, standard output, device information, the multiplex interrupt
// (INT 2Fh) and terminate, which ends the run by unwinding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/sim/bios_video.h"
#include "pc/sim/dos_files.h"
#include "pc/sim/memory.h"

namespace pc::sim {

struct Instruments;

// Thrown by DOS function 4Ch to end a run.
struct ProgramExit {
  int status;
};

class DosServices {
 public:
  static constexpr std::uint16_t kPspSegment = 0x0800;
  static constexpr std::uint16_t kEnvironmentSegment = 0x0700;

  // Builds the PSP; the environment comes with SetEnvironment.
  DosServices(Memory& memory, BiosVideo& video, DosFiles& files, DosVersion version,
              const Instruments& instruments);

  DosVersion version() const { return version_; }
  std::uint16_t psp_segment() const { return kPspSegment; }
  std::uint16_t environment_segment() const { return kEnvironmentSegment; }
  // Writes an environment block: the strings, the closing empty string, then
  // (DOS 3 and later) a count of 1 and the program path; an MCB precedes it.
  void SetEnvironment(const std::vector<std::string>& strings, const std::string& program_path,
                      std::uint16_t paragraphs = 16);

  void WriteChar(std::uint8_t ch);  // 06h to standard output
  // 40h on handle 1: standard output is a device, not a file of the drive.
  DosResult WriteStdout(const void* buffer, std::uint16_t count);
  DosResult GetDeviceInfo(std::uint16_t handle);     // 4400h
  std::uint16_t Multiplex(std::uint16_t ax);         // INT 2Fh
  [[noreturn]] void Terminate(std::uint8_t status);  // 4Ch

 private:
  Memory& memory_;
  BiosVideo& video_;
  DosFiles& files_;
  DosVersion version_;
  const Instruments& instruments_;
};

}  // namespace pc::sim
