// The simulated PC: one object wires memory, the port bus with its devices
// (the CRT status register and the virtual MPU-401), BIOS video, the key
// queue, DOS services, the DOS drive and the clock, and knows no device's
// ports. The pc.h functions act on the machine made current by a
// Machine::Current scope; a test makes a fresh machine per case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/key_codes.h"
#include "pc/pc.h"
#include "pc/sim/bios_video.h"
#include "pc/sim/crt_status.h"
#include "pc/sim/dos_drive.h"
#include "pc/sim/dos_files.h"
#include "pc/sim/dos_services.h"
#include "pc/sim/instruments.h"
#include "pc/sim/key_queue.h"
#include "pc/sim/machine_fault.h"
#include "pc/sim/machine_host.h"
#include "pc/sim/memory.h"
#include "pc/sim/mpu401.h"
#include "pc/sim/port_bus.h"
#include "pc/sim/tick_clock.h"

namespace pc::sim {

struct MachineOptions {
  Adapter adapter = Adapter::kColour;
  std::uint16_t mpu_base = 0x330;
  // Pinned, the card answers at mpu_base only; else it is jumperless and
  // answers wherever the program looks (Mpu401::InstallJumperless).
  bool mpu_pinned = true;
  std::filesystem::path drive_c;  // host folder standing for C:; empty: no drive
  // Or the host's own drive C: (drive_c unused then), which outlives the machine.
  DosFiles* files = nullptr;
  std::string program_path = "C:\\GLYF.EXE";
  std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
  std::uint8_t dos_major = 5;
  std::uint8_t dos_minor = 0;
};

class Machine {
  // The parts, in the order they are built: each may use those above it.
  Instruments instruments_;
  Memory memory_;
  PortBus bus_{instruments_};
  BiosVideo video_{memory_, instruments_};
  CrtStatus crt_status_{memory_};
  Mpu401 mpu_{instruments_};
  KeyQueue keys_{instruments_};
  DosDrive drive_{instruments_};
  DosFiles& files_;  // drive_, or the host's
  DosServices dos_;
  TickClock clock_ = HostTickClock();
  bool interrupts_enabled_ = true;
  MachineHost* host_ = nullptr;

  static inline Machine* active_ = nullptr;
  [[noreturn]] static void NoneActive();

 public:
  explicit Machine(MachineOptions options = {});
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
  // The current machine; a MachineFault when there is none. Inline: the
  // program's every port and memory access asks for it.
  static Machine& Active() {
    if (active_ == nullptr) [[unlikely]]
      NoneActive();
    return *active_;
  }

  // Makes this machine current, runs the program until DOS function 4Ch and
  // returns the exit status. A program that returns ends with status 0.
  int Run(const std::function<void()>& program);

  Memory& memory() { return memory_; }
  PortBus& bus() { return bus_; }
  BiosVideo& video() { return video_; }
  Mpu401& mpu() { return mpu_; }
  KeyQueue& keys() { return keys_; }
  DosDrive& drive() { return drive_; }  // the host folders
  DosFiles& files() { return files_; }  // what the DOS file calls reach
  DosServices& dos() { return dos_; }

  // What a test sets to make the machine fail or to see what it does.
  Instruments& instruments() { return instruments_; }

  // The interrupt flag, CLI and STI.
  bool interrupts_enabled() const { return interrupts_enabled_; }
  void SetInterruptsEnabled(bool on);

  // The source of the BIOS tick count; the host's clock unless set.
  void SetClock(TickClock clock) { clock_ = std::move(clock); }

  // ---- what a host showing the machine uses ----
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) {
    return memory_.ReadByte(segment, offset);
  }
  std::uint16_t Cell(int row, int column, int page = 0) { return video_.Cell(row, column, page); }
  void SetCell(int row, int column, std::uint16_t cell, int page = 0) {
    video_.SetCell(row, column, cell, page);
  }
  CursorState Cursor(int page = 0) { return video_.Cursor(page); }
  void SetCursor(int row, int column, int page = 0) { video_.SetCursor(row, column, page); }

  void PushKey(KeyCode key) { keys_.PushKey(key); }
  std::size_t keys_left() const { return keys_.size(); }

  // Who runs the machine, from now on (MachineHost); without one a key wait
  // faults the run and the card's MIDI OUT goes nowhere.
  void Attach(MachineHost& host);
};

}  // namespace pc::sim
