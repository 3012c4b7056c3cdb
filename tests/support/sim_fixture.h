// A fresh simulated PC per test, current for the test's lifetime.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/sim/machine.h"

namespace glyf::testing {

class SimTest : public ::testing::Test {
 protected:
  SimTest() : SimTest(pc::sim::MachineOptions{}) {}
  explicit SimTest(pc::sim::MachineOptions options);

  // Runs a program on the machine until it ends; its exit status.
  int RunProgram(const std::function<void()>& program) { return machine_->Run(program); }

  pc::sim::Machine& machine() { return *machine_; }
  // Replaces the machine, e.g. to change the adapter or the drive.
  void Reboot(pc::sim::MachineOptions options);

  // A private folder that stands for drive C:, removed after the test.
  const std::filesystem::path& drive() const { return drive_; }

 private:
  std::filesystem::path drive_;
  std::unique_ptr<pc::sim::Machine> machine_;
  std::unique_ptr<pc::sim::Machine::Current> current_;

 public:
  ~SimTest() override;
};

// The port trace as "out 331 FF" lines, for readable failures.
std::vector<std::string> TraceLines(const std::vector<pc::sim::PortAccess>& trace);

}  // namespace glyf::testing
