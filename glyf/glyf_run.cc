#include "glyf/glyf_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "app/exit_status.h"
#include "base/hex.h"
#include "frontend/delivery_log.h"
#include "glyf/card_output.h"
#include "glyf/drive_folder.h"
#include "glyf/glyf_outputs.h"
#include "glyf/midi/midi_systems.h"
#include "glyf/options.h"
#include "glyf/send_run.h"
#include "glyf/system/safe_text.h"
#include "glyf/system/signals.h"
#include "glyf/terminal/cursor_report.h"
#include "glyf/terminal/key_reader.h"
#include "glyf/terminal/notice_line.h"
#include "glyf/terminal/painter.h"
#include "glyf/terminal/quiet_stderr.h"
#include "glyf/terminal/raw_terminal.h"
#include "glyf/terminal/status_row.h"
#include "glyf/terminal/terminal_io.h"
#include "pc/sim/machine.h"

namespace glyf {
namespace {

// Video memory at start: the terminal's own text, which the program never
// wrote. A NUL in grey on black is a cell the program does not write, so
// every cell it does write is painted, blanks included.
constexpr std::uint16_t kUnknownCell = 0x0700;

// A run ended from outside the program (a signal, or the terminal gone).
struct HostStop {
  int signal_number;
};

GlyfEnd Fail(const GlyfIo& io, const std::string& message) {
  bool ended = !message.empty() && message.back() == '\n';  // a list of ports ends its lines
  WriteAll(io.err, SafeLines("glyf: " + message + (ended ? "" : "\n")));
  return {app::kExitSetUpError, 0};
}

GlyfEnd Written(bool written) {
  return {written ? 0 : app::kExitSetUpError, 0};
}

// Why glyf cannot paint the PC's screen on the terminal it was given; empty
// when it can.
std::string TerminalProblem(const GlyfIo& io, TerminalSize size) {
  if (!::isatty(io.in) || !::isatty(io.out))
    return "standard input and output must be a terminal: glyf shows the PC's screen there";
  if (const char* term = std::getenv("TERM"); term != nullptr && std::string(term) == "dumb")
    return "TERM is dumb: glyf needs a terminal that can place the cursor to show the PC's "
           "screen";
  if (size.rows < kScreenRows || size.columns < kScreenColumns)
    return "the terminal has " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
           " cells; glyf needs at least 80x25";
  return {};
}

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

// The program running on the terminal, from raw mode in to raw mode out.
class TerminalRun {
 public:
  TerminalRun(const Options& options, const GlyfIo& io, GlyfOutputs& outputs, TerminalSize size)
      : options_(options),
        io_(io),
        outputs_(outputs.outputs),
        size_(size),
        notice_(SafeLines("glyf: " + outputs.notice + "\n")),
        log_(outputs.destination, outputs.outputs.front()->reach()),
        card_(outputs.outputs, log_) {
    // A signal that cut a write short ends the run, not the output.
    card_.on_send_failed = [this] {
      if (signals_.stop_signal() != 0) throw HostStop{signals_.stop_signal()};
    };
  }

  const std::string& notice_line() const { return notice_.text(); }

  GlyfEnd Run(const std::function<void()>& program) {
    RawTerminal terminal(io_.in, io_.out);
    if (std::string error = terminal.Enter(); !error.empty()) return Fail(io_, error);
    QuietStderr quiet(io_.err);
    KeyReader reader(io_.in, signals_.wake_fd(), DecoderOptionsOf(terminal),
                     EscapeWaitFrom(std::getenv("ESCDELAY")));
    CursorReport cursor = AskCursorPosition(io_.out, reader, signals_);
    notice_.Place(cursor, size_);
    // Only now: the cursor report's wait must not be woken by connections
    // made before it, which it would not take.
    reader.AlsoWakeOn(outputs_.front()->change_fd());

    pc::sim::Machine machine(MachineOptionsFor(options_));
    SetUpMachine(machine, cursor);
    ScreenPainter painter;
    painter.Adopt(machine);
    card_.Attach(machine);
    WireScreen(machine, painter);
    machine.key_source = [&](pc::sim::Machine& m) { PumpKeys(m, terminal, reader, painter); };

    int status = 0;
    std::string fault;
    int stop = 0;
    try {
      status = machine.Run(program);
    } catch (const HostStop& s) {
      stop = s.signal_number;
    } catch (const pc::sim::MachineFault& e) {
      fault = e.what();
    } catch (const std::exception& e) {
      fault = e.what();
    }
    if (stop == 0) stop = signals_.stop_signal();

    if (!terminal_stalled_) {
      status_row_.Clear(size_, paint_);
      painter.Leave(machine, size_, paint_);
      Flush();
    }
    terminal.Leave();
    quiet.Restore();
    // Closing a port waits until JACK has taken the last message.
    outputs_.clear();
    // Where messages went, again, when the program painted over the line
    // that said it (a first run's welcome screen clears the whole screen).
    if (notice_.GoneFromView(machine, kUnknownCell)) WriteAll(io_.out, notice_.text());
    if (!card_.failure().empty())
      WriteAll(io_.err, SafeLines("glyf: the MIDI output failed: " + card_.failure() + "\n"));
    if (status == app::kExitInterfaceTimeout && card_.failure().empty() && options_.mpu_pinned &&
        !machine.mpu().addressed())
      WriteAll(io_.err, SafeLines("glyf: " + PinnedCardMissed() + "\n"));
    WriteAll(io_.err, "glyf: " + log_.Summary() + "\n");
    if (!fault.empty()) return Fail(io_, "the simulated PC stopped: " + fault);
    if (stop != 0) return {app::kExitSignalBase + stop, stop};
    return {status, 0};
  }

 private:
  // After the program timed out looking for a card pinned elsewhere: where
  // its address comes from, and the two ways out.
  std::string PinnedCardMissed() const {
    base::Text<8> address;
    base::AppendHex(address, options_.mpu_base, 1);
    return "the program looks for the MIDI interface elsewhere than at " +
           std::string(address.data(), address.length()) + "h" +
           ", where --mpu pins the card: delete " + (options_.drive / "GLYF.CFG").string() +
           " to choose the address again, or give --mpu the address in it";
  }

  // The screen as the terminal shows it, the cursor where the terminal's is,
  // and the keys typed before the program could read them.
  void SetUpMachine(pc::sim::Machine& machine, const CursorReport& cursor) {
    machine.SetClock(pc::sim::HostTickClock());
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c) machine.SetCell(r, c, kUnknownCell);
    machine.SetCursor(std::clamp(cursor.row, 1, kScreenRows) - 1,
                      std::clamp(cursor.column, 1, kScreenColumns) - 1);
    for (const InputEvent& e : cursor.early_keys) {
      if (e.kind == InputEvent::Kind::kKey) machine.PushKey(e.key);
      if (e.kind == InputEvent::Kind::kSignal && early_signal_ == 0)
        early_signal_ = e.signal_number;
    }
  }

  void WireScreen(pc::sim::Machine& machine, ScreenPainter& painter) {
    machine.on_beep = [this] { WriteAll(io_.out, "\a"); };
    machine.on_scroll = [this, &machine, &painter](int page, int top, int left, int bottom,
                                                   int right, int lines) {
      if (page != machine.ReadByte(pc::kBiosDataSegment, pc::kBdaActivePage)) return;
      if (left != 0 || right != kScreenColumns - 1) return;
      notice_.Scroll(top, bottom, lines);
      painter.Scroll(machine, top, bottom, lines, size_, paint_);
      Flush();
    };
  }

  // The program waits for a key: paint what changed, then read the terminal
  // until keys come, noting signals, a resize and a continue on the way.
  void PumpKeys(pc::sim::Machine& m, RawTerminal& terminal, KeyReader& reader,
                ScreenPainter& painter) {
    if (int early = std::exchange(early_signal_, 0); early != 0) ActOnSignalKey(early);
    for (;;) {
      if (signals_.stop_signal() != 0) throw HostStop{signals_.stop_signal()};
      if (signals_.TakeContinued()) {
        terminal.Reenter();
        size_ = SizeOf(io_.out);
        painter.Redraw();
      }
      // The painter clears and repaints when it sees the new size.
      if (signals_.TakeResized()) size_ = SizeOf(io_.out);
      painter.Paint(m, size_, paint_);
      outputs_.front()->TakeChange();
      log_.SetReach(outputs_.front()->reach());
      status_row_.Paint(log_, size_, painter.clears(), paint_);
      Flush();
      if (terminal_stalled_) throw HostStop{SIGHUP};
      std::vector<InputEvent> events;
      KeyReader::Status status = reader.Read(events, std::chrono::milliseconds(-1));
      if (status == KeyReader::Status::kWoken) signals_.Drain();
      if (status == KeyReader::Status::kClosed) throw HostStop{SIGHUP};
      for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::kKey) m.PushKey(e.key);
        if (e.kind == InputEvent::Kind::kCursorReport)
          reader.options().expect_cursor_report = false;
        if (e.kind == InputEvent::Kind::kSignal) ActOnSignalKey(e.signal_number);
      }
      if (m.keys_left() > 0) return;
    }
  }

  // Ctrl+C and Ctrl+\ end the run as their signals would. Ctrl+Z stops the
  // whole job, as the tty would, so that a shell or script that started glyf
  // has the terminal back too; the cursor goes to the last row first, below
  // the window, for the shell's lines. The SIGTSTP handler leaves raw mode
  // before the stop, and the next key wait redraws once continued.
  void ActOnSignalKey(int signal_number) {
    if (signal_number != SIGTSTP) throw HostStop{signal_number};
    paint_ += "\x1b[" + std::to_string(std::max(size_.rows, 1)) + ";1H";
    Flush();
    ::kill(0, SIGTSTP);
  }

  // A terminal that took nothing within its bound is as good as gone: the
  // run ends as when the terminal closes.
  void Flush() {
    if (!WriteAll(io_.out, paint_) && signals_.stop_signal() == 0) terminal_stalled_ = true;
    paint_.clear();
  }

  const Options& options_;
  const GlyfIo& io_;
  std::vector<std::unique_ptr<MessageOutput>>& outputs_;
  TerminalSize size_;
  SignalScope signals_;
  std::string paint_;
  NoticeLine notice_;  // where messages go, as printed before the screen
  frontend::DeliveryLog log_;
  StatusRow status_row_;
  CardOutput card_;
  int early_signal_ = 0;  // a job-control key typed before the first key wait
  bool terminal_stalled_ = false;
};

}  // namespace

GlyfEnd RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
                GlyfIo io) {
  ParsedOptions parsed =
      ParseOptions(arguments, DefaultDrive(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  if (!parsed.error.empty()) return Fail(io, parsed.error + "\nTry 'glyf --help'.");
  Options& options = parsed.options;
  TakePortFromEnvironment(options, std::getenv("GLYF_PORT"));
  if (options.help) return Written(WriteAll(io.out, HelpText()));
  if (options.version) return Written(WriteAll(io.out, VersionText()));

  std::unique_ptr<MidiSystems> midi = FindMidiSystems();
  if (options.list) {
    if (!midi->problem().empty()) WriteAll(io.err, SafeLines("glyf: " + midi->problem() + "\n"));
    return Written(WriteAll(io.out, ListPorts(midi->found())));
  }

  if (options.sending) {
    for (const std::string& name : options.send)
      if (std::string refusal = NameRefusal(name); !refusal.empty()) return Fail(io, refusal);
    if (std::string problem = SendDriveProblem(options.drive); !problem.empty())
      return Fail(io, problem);
    GlyfOutputs outputs = OpenGlyfOutputs(options, *midi);
    if (!outputs.error.empty()) return Fail(io, outputs.error);
    WriteAll(io.err, SafeLines("glyf: " + outputs.notice + "\n"));
    return SendNames(options, outputs, program, io);
  }

  TerminalSize size = SizeOf(io.out);
  if (std::string problem = TerminalProblem(io, size); !problem.empty()) return Fail(io, problem);
  if (std::string problem = PrepareDrive(options.drive); !problem.empty()) return Fail(io, problem);

  GlyfOutputs outputs = OpenGlyfOutputs(options, *midi);
  if (!outputs.error.empty()) return Fail(io, outputs.error);
  TerminalRun run(options, io, outputs, size);
  WriteAll(io.out, run.notice_line());
  return run.Run(program);
}

}  // namespace glyf
