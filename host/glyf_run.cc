#include "host/glyf_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <system_error>

#include "app/exit_status.h"
#include "host/glyf_outputs.h"
#include "host/midi/discovery.h"
#include "host/midi/midi_assembler.h"
#include "host/options.h"
#include "host/signals.h"
#include "host/terminal/cursor_report.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/painter.h"
#include "host/terminal/quiet_stderr.h"
#include "host/terminal/raw_terminal.h"
#include "host/terminal/terminal_io.h"
#include "pc/sim/machine.h"

namespace host {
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
  WriteAll(io.err, "glyf: " + message + "\n");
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
  if (size.rows < kScreenRows || size.columns < kScreenColumns)
    return "the terminal has " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
           " cells; glyf needs at least 80x25";
  return {};
}

// Why the drive folder cannot be drive C:; empty when it can.
std::string DriveProblem(const std::filesystem::path& drive) {
  std::error_code ec;
  std::filesystem::create_directories(drive, ec);
  if (std::filesystem::is_directory(drive, ec)) return {};
  return "cannot use " + drive.string() +
         " as drive C:" + (ec ? ": " + ec.message() : std::string());
}

// The program running on the terminal, from raw mode in to raw mode out.
class TerminalRun {
 public:
  TerminalRun(const Options& options, const GlyfIo& io, GlyfOutputs& outputs, TerminalSize size)
      : options_(options), io_(io), outputs_(outputs.outputs), size_(size) {}

  GlyfEnd Run(const std::function<void()>& program) {
    RawTerminal terminal(io_.in, io_.out);
    std::string error;
    if (!terminal.Enter(error)) return Fail(io_, error);
    QuietStderr quiet(io_.err);
    KeyReader reader(io_.in, signals_.wake_fd(), DecoderOptions{terminal.erase(), true});
    CursorReport cursor = AskCursorPosition(io_.out, reader, signals_);

    pc::sim::Machine machine(MachineOptions());
    SetUpMachine(machine, cursor);
    ScreenPainter painter;
    painter.Adopt(machine);
    WireMidi(machine);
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
      painter.Leave(machine, size_, paint_);
      Flush();
    }
    terminal.Leave();
    quiet.Restore();
    // Closing a port waits until JACK has taken the last message.
    outputs_.clear();
    if (!midi_failure_.empty())
      WriteAll(io_.err, "glyf: the MIDI output failed: " + midi_failure_ + "\n");
    if (status == app::kExitInterfaceTimeout && midi_failure_.empty() && options_.mpu_pinned &&
        !machine.mpu().addressed())
      WriteAll(io_.err, "glyf: " + PinnedCardMissed() + "\n");
    if (!fault.empty()) return Fail(io_, "the simulated PC stopped: " + fault);
    if (stop != 0) return {app::kExitSignalBase + stop, stop};
    return {status, 0};
  }

 private:
  pc::sim::MachineOptions MachineOptions() const {
    pc::sim::MachineOptions machine_options;
    machine_options.mpu_base = options_.mpu_base;
    machine_options.mpu_pinned = options_.mpu_pinned;
    machine_options.drive_c = options_.drive;
    return machine_options;
  }

  // After the program timed out looking for a card pinned elsewhere: where
  // its address comes from, and the two ways out.
  std::string PinnedCardMissed() const {
    char base[8];
    std::snprintf(base, sizeof base, "%Xh", options_.mpu_base);
    return std::string("the program looks for the MIDI interface elsewhere than at ") + base +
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
    for (const InputEvent& e : cursor.early_keys) machine.PushKey(e.key);
  }

  // The card's MIDI OUT, a byte at a time, to every output as whole messages;
  // a failed output fails the byte, which the program meets as a time-out.
  void WireMidi(pc::sim::Machine& machine) {
    machine.SetMidiSink([this](std::uint8_t byte) {
      assembler_.Put(byte, messages_);
      bool delivered = true;
      for (const auto& message : messages_) {
        for (const auto& out : outputs_)
          if (delivered && !out->Send(message)) {
            // A signal that cut the write short ends the run, not the output.
            if (signals_.stop_signal() != 0) throw HostStop{signals_.stop_signal()};
            delivered = false;
            midi_failure_ = out->failure().text;
          }
      }
      messages_.clear();
      return delivered;
    });
  }

  void WireScreen(pc::sim::Machine& machine, ScreenPainter& painter) {
    machine.on_beep = [this] { WriteAll(io_.out, "\a"); };
    machine.on_scroll = [this, &machine, &painter](int page, int top, int left, int bottom,
                                                   int right, int lines) {
      if (page != machine.ReadByte(pc::kBiosDataSegment, pc::kBdaActivePage)) return;
      if (left != 0 || right != kScreenColumns - 1) return;
      painter.Scroll(machine, top, bottom, lines, size_, paint_);
      Flush();
    };
  }

  // The program waits for a key: paint what changed, then read the terminal
  // until keys come, noting signals, a resize and a continue on the way.
  void PumpKeys(pc::sim::Machine& m, RawTerminal& terminal, KeyReader& reader,
                ScreenPainter& painter) {
    for (;;) {
      if (signals_.stop_signal() != 0) throw HostStop{signals_.stop_signal()};
      if (signals_.TakeContinued()) {
        terminal.Reenter();
        painter.Invalidate();
      }
      if (signals_.TakeResized()) {
        size_ = SizeOf(io_.out);
        painter.Invalidate();
      }
      painter.Paint(m, size_, paint_);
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
      }
      if (m.keys_left() > 0) return;
    }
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
  MidiAssembler assembler_;
  std::vector<MidiAssembler::Message> messages_;
  std::string midi_failure_;
  bool terminal_stalled_ = false;
};

}  // namespace

GlyfEnd RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
                GlyfIo io) {
  ParsedOptions parsed =
      ParseOptions(arguments, DefaultDrive(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  if (!parsed.error.empty()) return Fail(io, parsed.error + "\nTry 'glyf --help'.");
  const Options& options = parsed.options;
  if (options.help) return Written(WriteAll(io.out, HelpText()));
  if (options.version) return Written(WriteAll(io.out, VersionText()));

  QuietMidiLibraries();
  MidiSystem midi = DiscoverMidiSystems();
  if (options.list) return Written(WriteAll(io.out, ListPorts(midi)));

  TerminalSize size = SizeOf(io.out);
  if (std::string problem = TerminalProblem(io, size); !problem.empty()) return Fail(io, problem);
  if (std::string problem = DriveProblem(options.drive); !problem.empty()) return Fail(io, problem);

  GlyfOutputs outputs = OpenGlyfOutputs(options, midi);
  if (!outputs.error.empty()) return Fail(io, outputs.error);
  WriteAll(io.out, "glyf: " + outputs.notice + "\n");

  return TerminalRun(options, io, outputs, size).Run(program);
}

}  // namespace host
