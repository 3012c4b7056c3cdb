/*
 * Turns terminal bytes into input events: ParseInput splits the bytes, then each result becomes a
 * cursor report, a signal or a PC key code.
 */
#include "host/terminal/key_decoder.h"

#include "host/terminal/key_map.h"

namespace host {

DecodeResult DecodeInput(std::string_view bytes, const DecoderOptions& options, bool pause) {
  ParseResult parsed = ParseInput(bytes, options, pause);
  DecodeResult r;
  r.consumed = parsed.consumed;
  for (const TerminalEvent& e : parsed.events) {
    if (e.kind == TerminalEvent::Kind::kCursorReport) {
      r.events.push_back({InputEvent::Kind::kCursorReport, 0, e.row, e.column, 0});
    } else if (int signal_number = TerminalSignal(e.key); signal_number != 0) {
      // Signals are tried before key codes; a key with neither is dropped, though its bytes count
      // as consumed.
      r.events.push_back({InputEvent::Kind::kSignal, 0, 0, 0, signal_number});
    } else if (auto code = PcKeyCode(e.key)) {
      r.events.push_back({InputEvent::Kind::kKey, *code, 0, 0, 0});
    }
  }
  return r;
}

}  // namespace host
