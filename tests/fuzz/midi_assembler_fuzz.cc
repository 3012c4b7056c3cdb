// libFuzzer target for the MIDI message assembler.
//  - Any bytes: every message that comes out is well formed (real time alone,
//    system exclusive from F0h to F7h, channel and common messages of their
//    length with their status).
//  - Messages written as a sender would, with running status and real-time
//    bytes mixed in: exactly those messages come out, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/midi/midi_assembler.h"

namespace {

using Message = host::MidiAssembler::Message;

std::size_t LengthOf(std::uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 2;
    case 0xF0:
      return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
    default:
      return 3;
  }
}

void CheckWellFormed(const Message& m) {
  if (m.empty()) std::abort();
  std::uint8_t s = m[0];
  if (s >= 0xF8) {
    if (m.size() != 1) std::abort();
    return;
  }
  if (s == 0xF0) {
    if (m.size() < host::MidiAssembler::kMaxSysExBytes && m.back() != 0xF7) std::abort();
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
      if (m[i] & 0x80) std::abort();
    return;
  }
  if (!(s & 0x80)) {
    // Only a piece of an overlong system exclusive starts with data.
    if (m.size() != host::MidiAssembler::kMaxSysExBytes) std::abort();
    return;
  }
  if (s == 0xF4 || s == 0xF5 || s == 0xF7) std::abort();
  if (m.size() != LengthOf(s)) std::abort();
  for (std::size_t i = 1; i < m.size(); ++i)
    if (m[i] & 0x80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  host::MidiAssembler assembler;
  std::vector<Message> out;
  if (in.ConsumeBool()) {
    while (in.remaining_bytes() > 0) assembler.Put(in.ConsumeIntegral<std::uint8_t>(), out);
    for (const Message& m : out) CheckWellFormed(m);
    return 0;
  }
  std::vector<Message> want;
  std::vector<std::uint8_t> stream;
  std::uint8_t running = 0;
  while (in.remaining_bytes() > 2 && want.size() < 200) {
    int kind = in.ConsumeIntegralInRange(0, 3);
    Message m;
    if (kind == 0) {
      m.push_back(in.ConsumeIntegralInRange<std::uint8_t>(0xF8, 0xFF));
      if (m[0] == 0xF9 || m[0] == 0xFD) continue;  // undefined real time still goes alone
    } else if (kind == 1) {
      m.push_back(0xF0);
      std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 700);
      for (std::size_t i = 0; i < n; ++i) m.push_back(in.ConsumeIntegral<std::uint8_t>() & 0x7F);
      m.push_back(0xF7);
      running = 0;
    } else {
      std::uint8_t s = in.ConsumeIntegralInRange<std::uint8_t>(0x80, 0xEF);
      m.push_back(s);
      for (std::size_t i = 1; i < LengthOf(s); ++i)
        m.push_back(in.ConsumeIntegral<std::uint8_t>() & 0x7F);
    }
    bool elide = m[0] == running && m[0] < 0xF0;
    // Real-time bytes may fall anywhere inside another message.
    std::size_t realtime_at =
        m.size() > 1 ? in.ConsumeIntegralInRange<std::size_t>(1, m.size()) : 0;
    bool with_realtime = m[0] < 0xF8 && in.ConsumeBool();
    for (std::size_t i = elide ? 1 : 0; i < m.size(); ++i) {
      if (with_realtime && i == realtime_at) {
        stream.push_back(0xF8);
        want.push_back({0xF8});
      }
      stream.push_back(m[i]);
    }
    want.push_back(m);
    if (m[0] >= 0x80 && m[0] < 0xF0) running = m[0];
  }
  for (std::uint8_t b : stream) assembler.Put(b, out);
  if (out != want) std::abort();
  if (assembler.in_sysex()) std::abort();
  return 0;
}
