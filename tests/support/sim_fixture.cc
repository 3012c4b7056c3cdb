/*
 * Builds and tears down the simulated PC around a test: a private folder for drive C:, a machine,
 * its recorders and the object that makes it current. The constructor prepares the folder and
 * leaves the rest to Reboot, which a test may call again and which keeps the folder's files.
 */
#include "support/sim_fixture.h"

#include <unistd.h>

namespace glyf::testing {

SimTest::SimTest(pc::sim::MachineOptions options) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()
                         ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                         : "test";
  // A slash, as in the names of parameterized tests, would otherwise split the folder name into
  // nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  drive_ =
      std::filesystem::temp_directory_path() / ("glyf-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(drive_);
  std::filesystem::create_directories(drive_);
  Reboot(std::move(options));
}

void SimTest::Reboot(pc::sim::MachineOptions options) {
  if (options.drive_c.empty()) options.drive_c = drive_;
  // current_ refers to the old machine, so it must go before that machine is replaced.
  current_.reset();
  recorders_.reset();
  machine_ = std::make_unique<pc::sim::Machine>(std::move(options));
  recorders_ = std::make_unique<Recorders>(*machine_);
  current_ = std::make_unique<pc::sim::Machine::Current>(*machine_);
}

SimTest::Recorders::Recorders(pc::sim::Machine& machine) {
  machine.Attach(host);
  ports.Attach(machine);
  video.Attach(machine, ports);
  events.Attach(machine, host);
  output.Attach(machine, host);
  clock.Attach(machine);
  disk.Attach(machine);
}

SimTest::~SimTest() {
  current_.reset();
  std::error_code ec;
  // A test may have taken away rights on the folder, which would stop its removal. The error code
  // keeps both calls from throwing in a destructor.
  std::filesystem::permissions(drive_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(drive_, ec);
}

}  // namespace glyf::testing
