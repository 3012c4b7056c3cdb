/*
 * Runs ParseInput and turns its events, in order, into InputEvents. The consumed count passes
 * through unchanged, so a caller can keep the unfinished tail and offer it again with more input.
 */
#include "glyf/terminal/key_decoder.h"

#include <signal.h>

#include "pc/sim/keyboard.h"

namespace glyf {
namespace {

int SignalFor(JobControlKey job) {
  switch (job) {
    case JobControlKey::kInterrupt:
      return SIGINT;
    case JobControlKey::kQuit:
      return SIGQUIT;
    case JobControlKey::kSuspend:
      return SIGTSTP;
  }
  // For a value no case names; 0 is no signal's number.
  return 0;
}

}  // namespace

DecodeResult DecodeInput(std::string_view bytes, const DecoderOptions& options, bool pause) {
  ParseResult parsed = ParseInput(bytes, options, pause);
  DecodeResult r;
  r.consumed = parsed.consumed;
  for (const TerminalEvent& e : parsed.events) {
    switch (e.kind) {
      case TerminalEvent::Kind::kCursorReport:
        r.events.push_back({InputEvent::Kind::kCursorReport, 0, e.row, e.column, 0});
        break;
      case TerminalEvent::Kind::kJobControl:
        r.events.push_back({InputEvent::Kind::kSignal, 0, 0, 0, SignalFor(e.job)});
        break;
      case TerminalEvent::Kind::kKey:
        // A key without a PC code adds no event, yet its bytes count as consumed and are not
        // parsed again.
        if (auto code = pc::sim::PcKeyCode(e.key))
          r.events.push_back({InputEvent::Kind::kKey, *code, 0, 0, 0});
        break;
    }
  }
  return r;
}

}  // namespace glyf
