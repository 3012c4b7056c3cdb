// libFuzzer target for the MIDI message assembler.
//  - Any bytes: every message that comes out is well formed (real time alone,
//    system exclusive from F0h to F7h, channel and common messages of their
//    length with their status), system exclusive longer than the assembler's
//    limit coming out as pieces of exactly that size and a last piece closed
//    by F7h.
// The limit is the input's choice, from 2 bytes up: cut at 64 KiB, every
// input that reached a cut fed the assembler a hundred thousand bytes or
// more, and the run managed tens of inputs a second.
//  - Messages written as a sender would, with running status, real-time
//    bytes mixed in and now and then an overlong system exclusive: exactly
//    those messages (and pieces) come out, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/midi_assembler.h"

namespace {

using Message = frontend::MidiAssembler::Message;
constexpr std::size_t kLargestPiece = 512;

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

bool AllData(Message::const_iterator from, Message::const_iterator to) {
  return std::none_of(from, to, [](std::uint8_t b) { return b & 0x80; });
}

// Checks each message in the order they come out. After a piece of system
// exclusive that the limit cut off, the next message (real time aside)
// carries on with its data: another full piece, or the rest closed by F7h
// (only F7h when the cut fell just before it).
class WellFormed {
 public:
  explicit WellFormed(std::size_t piece) : piece_(piece) {}
  void Check(const Message& m) {
    if (m.empty()) std::abort();
    std::uint8_t s = m[0];
    if (s >= 0xF8) {
      if (m.size() != 1) std::abort();
      return;
    }
    if (in_piece_ || s == 0xF0) {
      std::size_t first = in_piece_ ? 0 : 1;
      if (m.size() > piece_) std::abort();
      if (m.back() == 0xF7) {
        if (!AllData(m.begin() + first, m.end() - 1)) std::abort();
        in_piece_ = false;
      } else {
        if (m.size() != piece_ || !AllData(m.begin() + first, m.end())) std::abort();
        in_piece_ = true;
      }
      return;
    }
    if (!(s & 0x80) || s == 0xF4 || s == 0xF5 || s == 0xF7) std::abort();
    if (m.size() != LengthOf(s) || !AllData(m.begin() + 1, m.end())) std::abort();
  }

 private:
  std::size_t piece_;
  bool in_piece_ = false;
};

// What the assembler makes of a message: itself, or for system exclusive
// over the limit the pieces it is cut into.
std::vector<Message> Pieces(const Message& m, std::size_t piece) {
  if (m[0] != 0xF0 || m.size() <= piece) return {m};
  std::vector<Message> pieces;
  std::size_t at = 0;
  for (; m.size() - 1 - at >= piece; at += piece)
    pieces.emplace_back(m.begin() + at, m.begin() + at + piece);
  pieces.emplace_back(m.begin() + at, m.end());
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(2, kLargestPiece);
  frontend::MidiAssembler assembler(piece);
  std::vector<Message> out;
  if (in.ConsumeBool()) {
    while (in.remaining_bytes() > 0) assembler.Put(in.ConsumeIntegral<std::uint8_t>(), out);
    WellFormed check(piece);
    for (const Message& m : out) check.Check(m);
    return 0;
  }
  std::vector<Message> want;
  std::vector<std::uint8_t> stream;
  std::uint8_t running = 0;
  std::size_t long_ones = 0;
  while (in.remaining_bytes() > 2 && want.size() < 200) {
    int kind = in.ConsumeIntegralInRange(0, 4);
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
    } else if (kind == 2 && long_ones < 2) {
      // Over the limit, around the cuts: one data value fills it.
      ++long_ones;
      std::size_t n =
          in.ConsumeIntegralInRange<std::size_t>(piece < 3 ? 0 : piece - 3, 2 * piece + 3);
      m.assign(n + 2, in.ConsumeIntegral<std::uint8_t>() & 0x7F);
      m.front() = 0xF0;
      m.back() = 0xF7;
      running = 0;
    } else {
      std::uint8_t s = in.ConsumeIntegralInRange<std::uint8_t>(0x80, 0xEF);
      m.push_back(s);
      for (std::size_t i = 1; i < LengthOf(s); ++i)
        m.push_back(in.ConsumeIntegral<std::uint8_t>() & 0x7F);
    }
    bool elide = m[0] == running && m[0] < 0xF0;
    // Real-time bytes may fall anywhere inside another message; in an
    // overlong one they come out after the pieces finished before them.
    std::size_t realtime_at =
        m.size() > 1 ? in.ConsumeIntegralInRange<std::size_t>(1, m.size()) : 0;
    bool with_realtime = m[0] < 0xF8 && realtime_at < m.size() && in.ConsumeBool();
    for (std::size_t i = elide ? 1 : 0; i < m.size(); ++i) {
      if (with_realtime && i == realtime_at) stream.push_back(0xF8);
      stream.push_back(m[i]);
    }
    std::vector<Message> pieces = Pieces(m, piece);
    std::size_t before_realtime = m[0] == 0xF0 ? realtime_at / piece : 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (with_realtime && i == before_realtime) want.push_back({0xF8});
      want.push_back(pieces[i]);
    }
    if (m[0] >= 0x80 && m[0] < 0xF0) running = m[0];
  }
  for (std::uint8_t b : stream) assembler.Put(b, out);
  if (out != want) std::abort();
  if (assembler.in_sysex()) std::abort();
  return 0;
}
