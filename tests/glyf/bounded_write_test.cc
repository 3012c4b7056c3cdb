/*
 * Exercises the ways WriteBounded can end when a pipe's reader takes nothing: all written, stalled
 * when the time runs out, stopped by a signal, or failed on a bad descriptor. Each test makes its
 * own StalledPipe, whose read end stays open so that a full pipe blocks writing rather than
 * breaking it.
 */
#include "glyf/system/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "glyf/system/signals.h"

namespace glyf {
namespace {

using namespace std::chrono_literals;

// A non-blocking pipe of one page that nobody reads: a stalled output.
struct StalledPipe {
  StalledPipe() {
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    EXPECT_GT(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
  }
  ~StalledPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  int fds[2];
};

TEST(BoundedWrite, WritesWhatFitsAndGivesUpOnAStalledReader) {
  StalledPipe pipe;
  WriteResult fits = WriteBounded(pipe.fds[1], std::string(1000, 'a'), 50ms);
  EXPECT_EQ(fits.end, WriteResult::End::kWritten);
  EXPECT_EQ(fits.written, 1000u);
  WriteResult stalled = WriteBounded(pipe.fds[1], std::string(8000, 'b'), 50ms);
  EXPECT_EQ(stalled.end, WriteResult::End::kStalled);
  // The first write still holds 1000 of the pipe's 4096 bytes, so at most 3096 of these 8000 can
  // go in.
  EXPECT_LE(stalled.written, 4096u - 1000u);
}

TEST(BoundedWrite, AnEndingSignalCutsTheWaitShort) {
  StalledPipe pipe;
  SignalScope signals;
  std::thread sender([] {
    std::this_thread::sleep_for(50ms);
    ::kill(::getpid(), SIGTERM);
  });
  // Far longer than the test may take: only the signal can end it.
  WriteResult stopped = WriteBounded(pipe.fds[1], std::string(8000, 'c'), 60s);
  sender.join();
  EXPECT_EQ(stopped.end, WriteResult::End::kStopped);
  EXPECT_EQ(signals.stop_signal(), SIGTERM);
}

TEST(BoundedWrite, AClosedDescriptorFails) {
  StalledPipe pipe;
  // A duplicate is closed, not fds[1] itself, which the pipe's destructor still has to close.
  int fd = ::dup(pipe.fds[1]);
  ::close(fd);
  WriteResult failed = WriteBounded(fd, "x", 50ms);
  EXPECT_EQ(failed.end, WriteResult::End::kFailed);
  EXPECT_EQ(failed.error, std::errc::bad_file_descriptor);
}

}  // namespace
}  // namespace glyf
