/*
 * Wires the parts of the simulated PC together and runs a program on it. The constructor fills low
 * memory, puts the devices on the bus and sets the hooks that refresh the tick count and ask for
 * keys. Attach routes what the card, memory and video report to a host. Run makes the machine
 * current, calls the program and takes the exit status from the ProgramExit that Terminate throws.
 */
#include "pc/sim/machine.h"

#include "pc/text_mode.h"

namespace pc::sim {
namespace {

constexpr std::uint32_t kBiosData = std::uint32_t{kBiosDataSegment} << 4;
constexpr std::uint32_t kTickCount = kBiosData + kBdaTickCount;
constexpr std::uint16_t kConventionalMemoryKiB = 640;
// An IRET in the BIOS segment: every vector points at a handler.
constexpr FarPointer kDefaultVector = {0xF000, 0xFF53};

}  // namespace

// Scopes nest: each remembers the machine it displaced, so they must end in reverse order.
Machine::Current::Current(Machine& m) : previous_(active_) {
  active_ = &m;
}
Machine::Current::~Current() {
  active_ = previous_;
}

void Machine::NoneActive() {
  throw MachineFault("no simulated PC is current");
}

Machine::Machine(MachineOptions options)
    : files_(options.files != nullptr ? *options.files : drive_),
      dos_(memory_, video_, files_, {options.dos_major, options.dos_minor}, instruments_) {
  for (int i = 0; i < 256; ++i) memory_.SetVector(static_cast<std::uint8_t>(i), kDefaultVector);
  // The tick count follows the clock whenever it is looked at.
  memory_.before_access = [this](std::uint32_t linear, std::uint32_t size) {
    // Only an access that overlaps the four bytes goes on; a word starting one byte before them
    // does.
    if (linear >= kTickCount + 4 || linear + size <= kTickCount) return;
    std::uint32_t ticks = clock_(bus_.elapsed());
    // At calls no hook; WriteWord here would enter this one again without end.
    for (std::uint32_t i = 0; i < 4; ++i) memory_.At(kTickCount + i) = (ticks >> (8 * i)) & 0xFF;
  };
  video_.SetScreenSize(kScreenColumns, kScreenRows);
  video_.SetAdapter(options.adapter);
  memory_.WriteWord(kBiosDataSegment, kBdaMemorySize, kConventionalMemoryKiB);

  if (!options.mpu_pinned) mpu_.InstallJumperless(bus_);
  crt_status_.InstallOn(bus_);
  if (options.mpu_pinned) mpu_.InstallOn(bus_, options.mpu_base);
  keys_.when_empty = [this] {
    if (host_ != nullptr) host_->KeysWanted(*this);
  };

  dos_.SetEnvironment(options.environment, options.program_path);
  if (!options.drive_c.empty()) drive_.Map('C', options.drive_c);
}

void Machine::Attach(MachineHost& host) {
  // Only the address is kept, so the host must outlive the machine's use of it.
  host_ = &host;
  mpu_.SetSink([this](std::uint8_t byte) { return host_->MidiOut(byte); });
  memory_.on_word_store = [this](std::uint32_t linear, std::uint16_t) { host_->Stored(linear, 2); };
  video_.on_cells_written = [this](std::uint32_t linear, std::uint32_t bytes) {
    host_->Stored(linear, bytes);
  };
  video_.on_beep = [this] { host_->Beeped(); };
  video_.on_scroll = [this](int page, int top, int left, int bottom, int right, int lines) {
    host_->Scrolling(page, top, left, bottom, right, lines);
  };
}

void Machine::SetInterruptsEnabled(bool on) {
  bool enables = on && !interrupts_enabled_;
  interrupts_enabled_ = on;
  if (enables && instruments_.on_interrupts_enabled) instruments_.on_interrupts_enabled();
}

int Machine::Run(const std::function<void()>& program) {
  Current scope(*this);
  // Other exceptions, such as a MachineFault, pass on to the caller.
  try {
    program();
    // A program that returns leaves as by 4Ch, so its files are closed too.
    dos_.Terminate(0);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace pc::sim
