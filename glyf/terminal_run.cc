#include "glyf/terminal_run.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "frontend/program_run.h"
#include "frontend/run_report.h"
#include "glyf/machine_options.h"
#include "glyf/run_end.h"
#include "glyf/set_up_error.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/cursor_report.h"
#include "glyf/terminal/quiet_stderr.h"
#include "pc/text_mode.h"

namespace glyf {
namespace {

// Video memory at start: the terminal's own text, which the program never
// wrote. A NUL in grey on black is a cell the program does not write, so
// every cell it does write is painted, blanks included.
constexpr std::uint16_t kUnknownCell = 0x0700;

// What the tty made of keys before raw mode, for the decoder.
DecoderOptions DecoderOptionsOf(const RawTerminal& terminal) {
  DecoderOptions options;
  options.erase = terminal.erase();
  options.interrupt = terminal.SignalCharacter(VINTR);
  options.quit = terminal.SignalCharacter(VQUIT);
  options.suspend = terminal.SignalCharacter(VSUSP);
  options.expect_cursor_report = true;
  return options;
}

}  // namespace

TerminalRun::TerminalRun(const Options& options, const GlyfIo& io, GlyfOutputs& outputs,
                         TerminalSize size, std::vector<std::string> names)
    : options_(options),
      io_(io),
      outputs_(outputs.outputs),
      size_(size),
      notice_(SafeLines("glyf: " + outputs.notice + "\n")),
      sink_(outputs.outputs, outputs.destination) {
  // A signal that cut a write short ends the run, not the output.
  sink_.on_send_failed = [this] {
    if (signals_.stop_signal() != 0) throw frontend::EndRun{signals_.stop_signal()};
  };
  if (!names.empty()) list_.emplace(std::move(names));
}

frontend::RunNotes TerminalRun::Notes() const {
  frontend::RunNotes notes;
  notes.device_id = options_.device_id;
  if (list_) notes.list = list_->Place();
  return notes;
}

GlyfEnd TerminalRun::Run(const std::function<void()>& program) {
  RawTerminal terminal(io_.in, io_.out);
  if (Result<> raw = terminal.Enter(); !raw) return Fail(io_, raw.error());
  QuietStderr quiet(io_.err);
  KeyReader reader(io_.in, signals_.wake_fd(), DecoderOptionsOf(terminal),
                   EscapeWaitFrom(std::getenv("ESCDELAY")));
  CursorReport cursor = AskCursorPosition(io_.out, reader, signals_);
  notice_.Place(cursor, size_);
  // Only now: the cursor report's wait must not be woken by connections
  // made before it, which it would not take.
  reader.AlsoWakeOn(outputs_.front()->change_fd());
  terminal_ = &terminal;
  reader_ = &reader;

  // The screen as the terminal shows it, the cursor where the terminal's is,
  // and the keys typed before the program could read them.
  power_on_.every_cell = kUnknownCell;
  power_on_.cursor = pc::CursorState{};
  power_on_.cursor->row = static_cast<std::uint8_t>(std::clamp(cursor.row, 1, pc::kScreenRows) - 1);
  power_on_.cursor->column =
      static_cast<std::uint8_t>(std::clamp(cursor.column, 1, pc::kScreenColumns) - 1);
  for (const InputEvent& e : cursor.early_keys) {
    if (e.kind == InputEvent::Kind::kKey) power_on_.typed_ahead.push_back(e.key);
    if (e.kind == InputEvent::Kind::kSignal && early_signal_ == 0) early_signal_ = e.signal_number;
  }
  pc::sim::MachineOptions machine = MachineOptionsFor(options_);
  frontend::ProgramRun run(machine, *this);
  painter_.Adopt(run.screen());

  frontend::RunEnd end = run.Run(program);

  // glyf's lines and the shell's go below the screen the program left, and
  // below the terminal's own text above it, on a line of their own.
  if (!terminal_stalled_) {
    status_row_.Clear(size_, paint_);
    painter_.Leave(run.screen(), size_, notice_.last_row(), paint_);
    notice_.ShownFrom(painter_.first_row_shown());
    Flush();
  }
  terminal_ = nullptr;
  reader_ = nullptr;
  terminal.Leave();
  quiet.Restore();
  // Closing a port waits until JACK has taken the last message; an xrun in
  // that last cycle is counted too.
  for (auto& output : outputs_) output->Finish();
  sink_.log().SetXruns(sink_.first().xruns());
  outputs_.clear();
  // Where messages went, again, when the program painted over the line
  // that said it (a first run's welcome screen clears the whole screen) or
  // a clear of the terminal took it.
  if (notice_.GoneFromView(run.screen(), kUnknownCell) || painter_.clears() > 0)
    WriteAll(io_.out, notice_.text());
  frontend::RunEnd reported = end;
  if (end.stop_signal == 0) end.stop_signal = signals_.stop_signal();
  GlyfEnd ended = EndOf(end);
  // Quiet, the count is said only when the run did not end well.
  bool count = !options_.quiet || ended.status != 0;
  SayEndOfRun(io_.err, frontend::EndOfRunReport(
                           {reported, count ? &sink_.log() : nullptr, machine, true, Notes()}));
  return ended;
}

void TerminalRun::Beeped() {
  WriteAll(io_.out, "\a");
}

void TerminalRun::Scrolling(const frontend::ScreenView& screen, int top, int bottom, int lines) {
  notice_.Scroll(top, bottom, lines);
  painter_.Scroll(screen, top, bottom, lines, size_, paint_);
  notice_.ShownFrom(painter_.first_row_shown());
  Flush();
}

// The program waits for a key: paint what changed, then read the terminal
// until keys come, noting signals, a resize and a continue on the way.
void TerminalRun::WaitForKeys(const frontend::ScreenView& screen, std::vector<pc::KeyCode>& keys) {
  if (int early = std::exchange(early_signal_, 0); early != 0) ActOnSignalKey(early);
  for (;;) {
    if (signals_.stop_signal() != 0) throw frontend::EndRun{signals_.stop_signal()};
    if (signals_.TakeContinued()) {
      terminal_->Reenter();
      size_ = SizeOf(io_.out);
      painter_.Redraw();
    }
    // The painter clears and repaints when it sees the new size.
    if (signals_.TakeResized()) size_ = SizeOf(io_.out);
    painter_.Paint(screen, size_, paint_);
    notice_.ShownFrom(painter_.first_row_shown());
    sink_.first().TakeChange();
    sink_.log().SetReach(sink_.first().reach());
    sink_.log().SetXruns(sink_.first().xruns());
    status_row_.Paint(sink_.log(), Notes(), size_, painter_.clears(), paint_);
    Flush();
    if (terminal_stalled_) throw frontend::EndRun{SIGHUP};
    std::vector<InputEvent> events;
    KeyReader::Status status = reader_->Read(events, std::chrono::milliseconds(-1));
    if (status == KeyReader::Status::kWoken) signals_.Drain();
    if (status == KeyReader::Status::kClosed) throw frontend::EndRun{SIGHUP};
    for (const InputEvent& e : events) {
      if (e.kind == InputEvent::Kind::kKey) keys.push_back(e.key);
      if (e.kind == InputEvent::Kind::kCursorReport)
        reader_->options().expect_cursor_report = false;
      if (e.kind == InputEvent::Kind::kSignal) ActOnSignalKey(e.signal_number);
    }
    if (!keys.empty()) return;
  }
}

// Ctrl+C and Ctrl+\ end the run as their signals would. Ctrl+Z stops the
// whole job, as the tty would, so that a shell or script that started glyf
// has the terminal back too; the cursor goes to the last row first, below
// the window, for the shell's lines. The SIGTSTP handler leaves raw mode
// before the stop, and the next key wait redraws once continued.
void TerminalRun::ActOnSignalKey(int signal_number) {
  if (signal_number != SIGTSTP) throw frontend::EndRun{signal_number};
  paint_ += "\x1b[" + std::to_string(std::max(size_.rows, 1)) + ";1H";
  Flush();
  ::kill(0, SIGTSTP);
}

// A terminal that took nothing within its bound is as good as gone: the
// run ends as when the terminal closes.
void TerminalRun::Flush() {
  if (!WriteAll(io_.out, paint_) && signals_.stop_signal() == 0) terminal_stalled_ = true;
  paint_.clear();
}

}  // namespace glyf
