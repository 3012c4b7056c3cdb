/*
 * Listens to a machine's port accesses, keeping a trace and a separate count of unmasked CRT
 * status reads, and turns traces into text.
 */
#include "support/port_trace.h"

#include <cstdio>

namespace glyf::testing {

void PortTraceRecorder::Attach(pc::sim::Machine& machine) {
  machine.instruments().on_port_access = [this, &machine](const pc::sim::PortAccess& access) {
    if (access.kind == pc::sim::PortAccess::kRead && machine.interrupts_enabled()) {
      // Looked up at each such read, so the count follows the adapter in use: a CRTC at 3D4 has
      // its status at 3DA.
      std::uint16_t crtc = machine.memory().ReadWord(pc::kBiosDataSegment, pc::kBdaCrtcPort);
      if (access.port == crtc + 6) ++crt_status_reads_unmasked_;
    }
    // Stop ends only the trace; the count above goes on.
    if (recording_) trace_.push_back(access);
  };
}

std::string ToString(const pc::sim::PortAccess& access) {
  char text[16];
  std::snprintf(text, sizeof text, "%s %03X %02X",
                access.kind == pc::sim::PortAccess::kRead ? "in" : "out", access.port,
                access.value);
  return text;
}

std::vector<std::string> TraceLines(const std::vector<pc::sim::PortAccess>& trace) {
  std::vector<std::string> lines;
  for (const auto& a : trace) lines.push_back(ToString(a));
  return lines;
}

}  // namespace glyf::testing
