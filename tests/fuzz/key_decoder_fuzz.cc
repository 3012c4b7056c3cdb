// libFuzzer target for the key decoder, read the way glyf reads a terminal:
// bytes arrive in reads of any size, an unfinished sequence waits for more,
// and a pause settles it.
//  - Any bytes: no crash, progress on every pause, never more than a
//    sequence's worth of bytes held back.
//  - Keys encoded as terminals send them, cut into reads anywhere: exactly
//    those keys come out, in order.
//  - The wait for the terminal's cursor report at start, on or off as the
//    input says: an awaited report comes out as the report (row and column
//    as sent) wherever it falls among the keys, and ends the wait as glyf's
//    key pump does; no report comes out while none is awaited.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyf/terminal/key_decoder.h"

namespace {

using glyf::DecodeInput;
using glyf::DecoderOptions;
using glyf::InputEvent;
using pc::KeyCode;

struct Encoding {
  const char* bytes;
  KeyCode key;
};

// Each stands alone: none is the start of another once a pause follows a
// lone ESC, which is how terminals send Escape.
const Encoding kEncodings[] = {
    {"\x1b", 27},
    {"\r", 13},
    {"\n", 10},
    {"\x1b[13;5u", 10},
    {"\x1b[27;5;13~", 10},
    {"\t", 9},
    {"\x1b[Z", -15},
    {"\x1b[A", -72},
    {"\x1bOB", -80},
    {"\x1b[C", -77},
    {"\x1b[D", -75},
    {"\x1b[5~", -73},
    {"\x1b[6~", -81},
    {"\x1b[1~", -71},
    {"\x1b[F", -79},
    {"\x1b[2~", -82},
    {"\x1b[3~", -83},
    {"\x1b[1;5H", -119},
    {"\x1b[1;5F", -117},
    {"\x7f", 8},
    {"\x08", 127},
    {"\x1b[127;5u", 127},
    {"\x07", 7},
    {"\x01", 1},
    {"\x1bOP", -59},
    {"\x1b[21~", -68},
    {"\x1b[1;2P", -84},
    {"\x1b[15;5~", -98},
    {"\x1b[21;3~", -113},
    {"\x1b"
     "a",
     -30},
    {"a", 'a'},
    {"}", '}'},
    {" ", ' '},
    {"\xc3\xa9", 0x82},
    {"\x1b[[B", -60},
    {"\x1b[1;5A", -141},
};
constexpr std::size_t kEncodingCount = sizeof kEncodings / sizeof kEncodings[0];

struct Decoded {
  std::vector<KeyCode> keys;
  std::vector<InputEvent> reports;
  std::size_t keys_before_report = 0;
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

// Feeds reads through the decoder as KeyReader does; pause_after[i] says the
// Escape wait ran out after read i. A report is awaited from the start when
// expect_report is set, and until one comes.
Decoded Decode(const std::vector<std::string>& reads, const std::vector<bool>& pause_after,
               bool expect_report) {
  Decoded out;
  std::string pending;
  DecoderOptions options;
  options.expect_cursor_report = expect_report;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    pending += reads[i];
    for (int pass = 0; pass < 2; ++pass) {
      bool pause = pass == 1;
      if (pause && !pause_after[i]) break;
      bool expecting = options.expect_cursor_report;
      glyf::DecodeResult r = DecodeInput(pending, options, pause);
      if (r.consumed > pending.size()) std::abort();
      if (pause && r.consumed != pending.size()) std::abort();  // a pause settles everything
      for (const InputEvent& e : r.events) {
        if (e.kind == InputEvent::Kind::kKey) {
          out.keys.push_back(e.key);
          continue;
        }
        // Ctrl+C, Ctrl+\ and Ctrl+Z come out as the signals glyf acts on.
        if (e.kind == InputEvent::Kind::kSignal) continue;
        // A report only while one is awaited; the wait ends with the read
        // that brought it, as in glyf's key pump (after it, CSI 1;2R is
        // Shift+F3 again).
        if (!expecting) std::abort();
        options.expect_cursor_report = false;
        out.reports.push_back(e);
        out.keys_before_report = out.keys.size();
      }
      pending.erase(0, r.consumed);
      if (pending.size() > glyf::kMaxSequenceBytes + 4) std::abort();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  bool expect_report = in.ConsumeBool();
  if (in.ConsumeBool()) {
    // Arbitrary bytes in arbitrary reads.
    std::vector<std::string> reads;
    std::vector<bool> pauses;
    while (in.remaining_bytes() > 0) {
      reads.push_back(in.ConsumeRandomLengthString(64));
      pauses.push_back(in.ConsumeBool());
    }
    if (!reads.empty()) pauses.back() = true;
    Decode(reads, pauses, expect_report);
    return 0;
  }
  // Known keys, with the awaited cursor report among them, cut into reads at
  // random points.
  Decoded want;
  std::string stream;
  std::vector<std::size_t> must_pause_at;  // after a lone ESC
  std::size_t report_after = in.ConsumeIntegralInRange<std::size_t>(0, 64);
  auto add_report = [&] {
    int row = in.ConsumeIntegralInRange<int>(1, 999);
    int column = in.ConsumeIntegralInRange<int>(1, 999);
    stream += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
    want.reports.push_back({InputEvent::Kind::kCursorReport, 0, row, column});
    want.keys_before_report = want.keys.size();
  };
  while (in.remaining_bytes() > 1 && want.keys.size() < 64) {
    if (expect_report && want.reports.empty() && want.keys.size() == report_after) add_report();
    const Encoding& e = kEncodings[in.ConsumeIntegralInRange<std::size_t>(0, kEncodingCount - 1)];
    stream += e.bytes;
    want.keys.push_back(e.key);
    if (std::string(e.bytes) == "\x1b") must_pause_at.push_back(stream.size());
  }
  if (expect_report && want.reports.empty()) add_report();
  std::vector<std::string> reads;
  std::vector<bool> pauses;
  std::size_t at = 0;
  std::size_t next_pause = 0;
  while (at < stream.size()) {
    std::size_t length = in.ConsumeIntegralInRange<std::size_t>(1, 16);
    length = std::min(length, stream.size() - at);
    // A lone Escape is followed by the wait: a read never runs past it.
    while (next_pause < must_pause_at.size() && must_pause_at[next_pause] <= at) ++next_pause;
    bool pause = false;
    if (next_pause < must_pause_at.size() && must_pause_at[next_pause] <= at + length) {
      length = must_pause_at[next_pause] - at;
      pause = true;
    }
    reads.push_back(stream.substr(at, length));
    pauses.push_back(pause);
    at += length;
  }
  if (!reads.empty()) pauses.back() = true;
  if (Decode(reads, pauses, expect_report) != want) std::abort();
  return 0;
}
