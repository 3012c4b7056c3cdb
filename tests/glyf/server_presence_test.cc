// Whether a JACK server may run, from the files a running one leaves: each
// kind of server glyf's libjack may talk to is seen, and none at all means
// none runs (glyf then skips libjack's costly try).
#include "glyf/midi/jack/server_presence.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace glyf::jack {
namespace {

class ServerPresence : public ::testing::Test {
 protected:
  // The process id and a random number make the server name unique, because /dev/shm is shared by
  // the whole machine. Pointing XDG_RUNTIME_DIR at an empty folder keeps a PipeWire that really
  // runs here out of the answers.
  ServerPresence()
      : server_("gp" + std::to_string(::getpid()) + "x" +
                std::to_string(std::random_device{}() % 100000)),
        runtime_(std::filesystem::temp_directory_path() / ("gp-run-" + server_)) {
    std::filesystem::create_directories(runtime_);
    // PIPEWIRE_REMOTE alone is enough to report PipeWire, so a value inherited from the shell
    // would spoil the test that expects no server.
    for (const char* v : {"PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "JACK_PROMISCUOUS_SERVER"})
      ::unsetenv(v);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~ServerPresence() override {
    // With an error code the removal does not throw in the destructor, and paths a test already
    // removed are no error.
    std::error_code e;
    for (const auto& p : made_) std::filesystem::remove_all(p, e);
    std::filesystem::remove_all(runtime_, e);
  }
  // Records the path for the destructor and creates a plain file or a folder there; no server or
  // real socket is needed.
  void Make(const std::filesystem::path& path, bool folder = false) {
    made_.push_back(path);
    if (folder)
      std::filesystem::create_directories(path);
    else
      std::ofstream(path).put('\n');
  }

  // Declared before runtime_, whose initializer reads it.
  std::string server_;
  std::filesystem::path runtime_;
  std::vector<std::filesystem::path> made_;
  unsigned uid_ = ::getuid();
};

TEST_F(ServerPresence, NothingThereMeansNoServer) {
  EXPECT_FALSE(ServerMayRun(server_, uid_));
}

TEST_F(ServerPresence, EachKindOfServerIsSeen) {
  const std::string user = std::to_string(uid_);
  Make("/dev/shm/jack_" + server_ + "_" + user + "_0");
  EXPECT_EQ(FoundServer(server_, uid_), ServerKind::kJack) << "JACK2's socket";
  // The name must match whole: one more letter is another server.
  EXPECT_FALSE(ServerMayRun(server_ + "y", uid_)) << "another server's socket";
  EXPECT_FALSE(ServerMayRun(server_, uid_ + 1)) << "another user's server";
  Make(runtime_ / "pipewire-0");
  EXPECT_EQ(FoundServer(server_, uid_), ServerKind::kJack) << "JACK2's socket beside PipeWire's";
  std::filesystem::remove(made_.back());
  // Drops the PipeWire entry so that back() is JACK2's file again for the next removal.
  made_.pop_back();
  std::filesystem::remove(made_.back());
  std::filesystem::path jack1 = "/dev/shm/jack-" + user;
  // The folder is shared by all of the user's servers, so it is recorded for removal only when
  // this test creates it.
  if (!std::filesystem::exists(jack1)) made_.push_back(jack1);  // not left behind
  Make(jack1 / server_, true);
  EXPECT_EQ(FoundServer(server_, uid_), ServerKind::kJack) << "JACK1's folder";
  std::filesystem::remove_all(made_.back());
  Make(runtime_ / "pipewire-0");
  EXPECT_EQ(FoundServer(server_, uid_), ServerKind::kPipeWire) << "PipeWire's socket alone";
  std::filesystem::remove(made_.back());
  EXPECT_FALSE(ServerMayRun(server_, uid_));
  ::setenv("PIPEWIRE_REMOTE", "elsewhere", 1);
  EXPECT_EQ(FoundServer(server_, uid_), ServerKind::kPipeWire) << "a PipeWire remote named";
  ::unsetenv("PIPEWIRE_REMOTE");
}

}  // namespace
}  // namespace glyf::jack
