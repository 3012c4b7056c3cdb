/*
 * A count of reads, not a clock, drives the status, so a program polling for either state leaves
 * its loop within two reads.
 */
#include "pc/sim/crt_status.h"

#include "pc/pc.h"

namespace pc::sim {

void CrtStatus::InstallOn(PortBus& bus) {
  auto read = [this](std::uint16_t port) { return Read(port); };
  bus.Install(kMonoPort, 1, read, nullptr);
  bus.Install(kColourPort, 1, read, nullptr);
}

std::uint8_t CrtStatus::Read(std::uint16_t port) {
  std::uint16_t crtc = memory_.ReadWord(kBiosDataSegment, kBdaCrtcPort);
  // Checked before the count moves, so reads of the other adapter's port don't disturb the
  // alternation.
  if (port != static_cast<std::uint16_t>(crtc + kStatusFromCrtc)) return 0xFF;
  return (state_.reads++ % 2) ? kRetrace : 0;
}

}  // namespace pc::sim
