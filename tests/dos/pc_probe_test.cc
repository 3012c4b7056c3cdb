// The PC interface on a real DOS machine: PROBE.EXE calls every facility in
// DOSBox and reports what came back; the answers are those of DOS 5, the
// BIOS and an MPU-401, which the simulated PC imitates too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/dos/dosbox.h"

namespace glyf::dos_testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DosPcInterface, EveryFacilityAnswersAsOnDos) {
  DosboxSession session("probe");
  const auto drive = session.work() / "C";
  std::filesystem::create_directories(drive);
  std::filesystem::copy_file(DosTool("PROBE.EXE"), drive / "PROBE.EXE");
  WriteBytes(drive / "KEYS.BIN", {'A', 0x00, 0x3B, 'Z', 0x1B});
  WriteBytes(drive / "READONLY.TXT", {'x'});
  std::filesystem::permissions(drive / "READONLY.TXT", std::filesystem::perms::owner_read);
  session.AddLine("mount c " + drive.string());
  session.AddLine("c:");
  session.AddLine("cls");
  session.AddLine("PROBE.EXE < KEYS.BIN > OUT.TXT");
  session.AddLine("if errorlevel 42 if not errorlevel 43 echo 42>> D:\\STATUS.TXT");
  ASSERT_EQ(session.Run(), 0) << session.log();

  EXPECT_EQ(ReadText(drive / "OUT.TXT"),
            "constructor 1234\r\n"
            "bss 0000\r\n"
            "version 5.0\r\n"
            "path C:\\PROBE.EXE\r\n"
            "open-missing error 2\r\n"
            "open-no-path error 3\r\n"
            "create-no-path error 3\r\n"
            "create ok\r\n"
            "write ok 5\r\n"
            "seek-end ok 5\r\n"
            "position 5\r\n"
            "read ok 4\r\n"
            "read-bytes 33300D0A\r\n"
            "close ok\r\n"
            "close-again error 6\r\n"
            "device-stdin ok 2\r\n"
            "delete ok\r\n"
            "delete-again error 2\r\n"
            "open-readonly-for-write error 5\r\n"
            "write-on-read-handle error 5\r\n"
            "read-on-write-handle error 5\r\n"
            "handles 15 last 19\r\n"
            "open-beyond error 4\r\n"
            "vector-2f set\r\n"
            "vector-2f-table same\r\n"
            "vector-24 ours\r\n"
            "critical-error-answer 03 error-83-reads 21 error-5-reads 5\r\n"
            "multiplex-1600 1600\r\n"
            "keys 41 00 3B 5A\r\n"
            "columns 80\r\n"
            "equipment-video 20\r\n"
            "cursor 10,20 0407\r\n"
            "cells 1E41 1E42 2A5A 2A5A 2A5A 7051 7051\r\n"
            "cursor-after 10,2\r\n"
            "mpu-ack FE FE\r\n"
            "absent-port FF\r\n");
  EXPECT_EQ(ReadText(session.work() / "STATUS.TXT"), "42\r\n");
  EXPECT_EQ(session.MidiBytes(), (std::vector<std::uint8_t>{0x90, 0x3C, 0x40}));
}

}  // namespace
}  // namespace glyf::dos_testing
