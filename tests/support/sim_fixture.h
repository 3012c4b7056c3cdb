// A fresh simulated PC per test, current for the test's lifetime, with the
// test's recorders attached: port trace, video stores, event counts, MIDI
// and standard output, a test clock and a disk that fails on demand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc/sim/machine.h"
#include "support/event_counter.h"
#include "support/faulty_disk.h"
#include "support/output_recorder.h"
#include "support/port_trace.h"
#include "support/screen_text.h"
#include "support/stand_in_host.h"
#include "support/test_clock.h"
#include "support/video_store_recorder.h"

namespace glyf::testing {

class SimTest : public ::testing::Test {
 protected:
  SimTest() : SimTest(pc::sim::MachineOptions{}) {}
  explicit SimTest(pc::sim::MachineOptions options);

  // Runs a program on the machine until it ends; its exit status.
  int RunProgram(const std::function<void()>& program) { return machine_->Run(program); }

  pc::sim::Machine& machine() { return *machine_; }
  // The machine's host: where a test sets its keys, MIDI sink and the like.
  StandInHost& host() { return recorders_->host; }
  // Replaces the machine and its recorders, e.g. to change the adapter or the drive.
  void Reboot(pc::sim::MachineOptions options);

  // A private folder that stands for drive C:, removed after the test.
  const std::filesystem::path& drive() const { return drive_; }

  // What the recorders saw of this machine.
  const std::vector<pc::sim::PortAccess>& port_trace() const { return recorders_->ports.trace(); }
  void ClearPortTrace() { recorders_->ports.Clear(); }
  void StopPortTrace() { recorders_->ports.Stop(); }
  std::uint32_t crt_status_reads_with_interrupts() const {
    return recorders_->ports.crt_status_reads_with_interrupts();
  }
  const std::vector<VideoStore>& video_stores() const { return recorders_->video.stores(); }
  void ClearVideoStores() { recorders_->video.Clear(); }
  const EventCounter& events() const { return recorders_->events; }
  int beeps() const { return events().beeps(); }
  const std::vector<std::uint8_t>& midi_out() const { return recorders_->output.midi(); }
  const std::string& stdout_text() const { return recorders_->output.stdout_text(); }
  TestClock& test_clock() { return recorders_->clock; }
  FaultyDisk& disk() { return recorders_->disk; }

 private:
  struct Recorders {
    explicit Recorders(pc::sim::Machine& machine);
    StandInHost host;
    PortTraceRecorder ports;
    VideoStoreRecorder video;
    EventCounter events;
    OutputRecorder output;
    TestClock clock;
    FaultyDisk disk;
  };

  std::filesystem::path drive_;
  std::unique_ptr<pc::sim::Machine> machine_;
  std::unique_ptr<Recorders> recorders_;
  std::unique_ptr<pc::sim::Machine::Current> current_;

 public:
  ~SimTest() override;
};

}  // namespace glyf::testing
