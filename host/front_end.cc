/*
 * Runs a program on a simulated PC whose screen, keys and MIDI bytes are tied to the user's
 * terminal and to message outputs. Outputs are opened first, while an error can still be printed
 * plainly; then come the signal handlers, raw mode and the machine with its callbacks. Handlers
 * for stop, resize and continue only leave flags and a byte in a pipe, and the key callback acts
 * on them between reads. However the program ends, control comes back to one teardown that
 * restores the terminal and stderr before anything is reported.
 */
#include "host/front_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>

#include "host/midi_assembler.h"
#include "host/midi_out.h"
#include "host/painter.h"
#include "host/terminal.h"
#include "pc/sim/machine.h"

namespace host {
namespace {

// Bounds the whole wait for the report, not each read within it.
constexpr std::chrono::milliseconds kCursorReportWait{1000};
// Video memory at start: the terminal's own text, which the program never
// wrote. A NUL in grey on black is a cell the program does not write, so
// every cell it does write is painted, blanks included.
constexpr std::uint16_t kUnknownCell = 0x0700;

// The key reader watches the read end and the handlers write to the other; both are -1 outside a
// SignalScope.
int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_stop_signal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

// The byte carries no meaning, the flags do. The pipe does not block, so when it is full the write
// fails at once, and the bytes already in it wake the reader anyway.
void Wake() {
  char b = 1;
  ssize_t ignored = ::write(g_wake[1], &b, 1);
  (void)ignored;
}

// Keeps the first stop signal, so a SIGTERM after a SIGINT does not change the exit status. errno
// is put back because the write in Wake may change it under the interrupted code.
void OnSignal(int signal_number) {
  int saved = errno;
  if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (signal_number == SIGCONT) {
    g_continued = 1;
  } else if (g_stop_signal == 0) {
    g_stop_signal = signal_number;
  }
  Wake();
  errno = saved;
}

// The terminal goes back first, since the default action ends the process. The raised signal is
// blocked while its handler runs and takes effect on return.
void OnFatal(int signal_number) {
  RawTerminal::LeaveFromSignal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void OnTerminalStop(int) {
  int saved = errno;
  RawTerminal::LeaveFromSignal();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &plain, nullptr);
  sigset_t set;
  sigemptyset(&set);
  // SIGTSTP is blocked during its own handler. Left so, the raise would stay pending until the
  // handler is installed again, and would then enter it once more instead of stopping the process.
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued: back to raw mode at the next key wait.
  struct sigaction ours {};
  ours.sa_handler = &OnTerminalStop;
  sigaction(SIGTSTP, &ours, nullptr);
  g_continued = 1;
  Wake();
  errno = saved;
}

constexpr std::array<int, 5> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

class SignalScope {
 public:
  SignalScope() {
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    // Cleared before the handlers go in, so that a signal arriving during set-up is not wiped out.
    g_stop_signal = 0;
    g_resized = 0;
    g_continued = 0;
    Install(SIGWINCH, &OnSignal);
    Install(SIGCONT, &OnSignal);
    Install(SIGTSTP, &OnTerminalStop);
    for (int s : kStopSignals) Install(s, &OnSignal);
    for (int s : kFatalSignals) Install(s, &OnFatal);
  }
  ~SignalScope() {
    // Handlers go back before the pipe closes, so that none of ours can write to a descriptor
    // closed under it.
    for (auto& [number, action] : saved_) sigaction(number, &action, nullptr);
    for (int& fd : g_wake)
      if (fd >= 0) ::close(fd), fd = -1;
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

  // Reads until the non-blocking pipe is empty, so many wakes count as one. Flags must be tested
  // after this: a signal that comes later leaves a new byte.
  static void Drain() {
    char buffer[64];
    while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
    }
  }

 private:
  // Without SA_RESTART in the flags, a blocking read or write that a signal interrupts can return
  // early with EINTR.
  void Install(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    struct sigaction old {};
    sigaction(number, &action, &old);
    saved_.push_back({number, old});
  }
  std::vector<std::pair<int, struct sigaction>> saved_;
};

// Keeps library chatter on stderr off the painted screen while it is shown.
class QuietStderr {
 public:
  explicit QuietStderr(int err) : err_(err) {
    if (!::isatty(err)) return;
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    // The copy is numbered 3 or higher, which keeps it off the standard descriptors, and it closes
    // on exec.
    saved_ = ::fcntl(err, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(null, err);
    ::close(null);
  }
  ~QuietStderr() { Restore(); }
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, err_);
    ::close(saved_);
    // Makes the destructor's call do nothing after an explicit Restore.
    saved_ = -1;
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int err_;
  int saved_ = -1;
};

// A run ended from outside the program (a signal, or the terminal gone).
struct HostStop {
  int signal_number;
};

int Fail(FrontEndIo io, const std::string& message) {
  WriteAll(io.err, "glyf: " + message + "\n");
  return kExitSetUpError;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

// Returns the program's status, kExitSetUpError for a failed set-up or a machine fault, or 128
// plus the signal's number. stopped_by_signal may be null; otherwise it is 0 unless a signal
// decided the status.
int RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
            FrontEndIo io, int* stopped_by_signal) {
  if (stopped_by_signal) *stopped_by_signal = 0;
  ParsedOptions parsed =
      ParseOptions(arguments, DefaultDrive(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  if (!parsed.error.empty()) return Fail(io, parsed.error + "\nTry 'glyf --help'.");
  const Options& options = parsed.options;
  if (options.help) return WriteAll(io.out, HelpText()) ? 0 : kExitSetUpError;
  if (options.version) return WriteAll(io.out, VersionText()) ? 0 : kExitSetUpError;

  QuietMidiLibraries();
  MidiSystem midi = ProbeMidi();
  if (options.list) return WriteAll(io.out, ListPorts(midi)) ? 0 : kExitSetUpError;

  if (!::isatty(io.in) || !::isatty(io.out))
    return Fail(io,
                "standard input and output must be a terminal: glyf shows the PC's screen there");
  TerminalSize size = SizeOf(io.out);
  if (size.rows < kScreenRows || size.columns < kScreenColumns)
    return Fail(io, "the terminal has " + std::to_string(size.columns) + "x" +
                        std::to_string(size.rows) + " cells; glyf needs at least 80x25");

  std::error_code ec;
  std::filesystem::create_directories(options.drive, ec);
  // This test decides, so a directory that already exists will do whatever the call before it
  // reported.
  if (!std::filesystem::is_directory(options.drive, ec))
    return Fail(io, "cannot use " + options.drive.string() +
                        " as drive C:" + (ec ? ": " + ec.message() : std::string()));

  std::vector<std::unique_ptr<MessageOutput>> outputs;
  std::string error;
  std::string notice;
  PortChoice choice = ChoosePort(midi, options.port);
  switch (choice.kind) {
    case PortChoice::Kind::kNotFound:
      return Fail(io,
                  "no MIDI output port matches " + Quoted(*options.port) + "\n" + ListPorts(midi));
    case PortChoice::Kind::kNoSystem: {
      std::filesystem::path file = options.syx ? *options.syx : options.drive / "GLYF.SYX";
      // A file named by --syx is opened once, by the step after the switch that serves every kind
      // of port.
      if (!options.syx) {
        auto out = OpenSyxFile(file, error);
        if (!out) return Fail(io, error);
        outputs.push_back(std::move(out));
      }
      notice = "no MIDI system runs; messages go to " + file.string();
      break;
    }
    case PortChoice::Kind::kPort:
    case PortChoice::Kind::kVirtual: {
      auto out = OpenMidiOutput(choice, error);
      if (!out) return Fail(io, "cannot open the MIDI output: " + error);
      outputs.push_back(std::move(out));
      if (choice.kind == PortChoice::Kind::kPort) {
        notice = std::string("MIDI out to ") + ApiName(choice.port.api) + " port " +
                 Quoted(choice.port.name) + "; --port picks another (see --list)";
      } else {
        notice = std::string("MIDI out on virtual ") + ApiName(choice.api) + " port " +
                 Quoted(kVirtualPortName) + "; connect it, or pick one with --port";
      }
      if (options.syx) notice += "; also to " + options.syx->string();
      break;
    }
  }
  if (options.syx) {
    auto out = OpenSyxFile(*options.syx, error);
    if (!out) return Fail(io, error);
    outputs.push_back(std::move(out));
  }
  if (options.trace) {
    auto out = OpenHexTrace(*options.trace, error);
    if (!out) return Fail(io, error);
    outputs.push_back(std::move(out));
  }
  // Printed before the cursor is asked for, so the position reported already lies below this line.
  WriteAll(io.out, "glyf: " + notice + "\n");

  // Declared before the reader, so the pipe it watches is closed only after the reader is gone.
  SignalScope signals;
  RawTerminal terminal(io.in, io.out);
  if (!terminal.Enter(error)) return Fail(io, error);
  QuietStderr quiet(io.err);
  KeyReader reader(io.in, g_wake[0], DecoderOptions{terminal.erase(), true});

  // Where the terminal's cursor stands is where the PC's cursor stands.
  std::vector<InputEvent> early;
  // Top left is assumed when no report comes in time.
  int cursor_row = 1;
  int cursor_column = 1;
  WriteAll(io.out, "\x1b[6n");
  // A fixed deadline: a key read after 300 ms leaves 700 ms, so steady typing cannot stretch the
  // wait.
  auto deadline = std::chrono::steady_clock::now() + kCursorReportWait;
  bool reported_in_time = false;
  while (!reported_in_time && g_stop_signal == 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::vector<InputEvent> events;
    KeyReader::Status status = reader.Read(events, left);
    if (status == KeyReader::Status::kWoken) SignalScope::Drain();
    if (status == KeyReader::Status::kClosed || status == KeyReader::Status::kTimedOut) break;
    for (const InputEvent& e : events) {
      // Only the first report counts, but the rest of the batch is still walked so that keys
      // behind it are kept.
      if (e.kind == InputEvent::Kind::kCursorReport && !reported_in_time) {
        cursor_row = e.row;
        cursor_column = e.column;
        reported_in_time = true;
      } else if (e.kind == InputEvent::Kind::kKey) {
        early.push_back(e);
      }
    }
  }
  // A terminal slow to answer answers later: its report is swallowed then,
  // not taken for F3 (which ends the name field).
  reader.options().expect_cursor_report = !reported_in_time;

  pc::sim::MachineOptions machine_options;
  machine_options.mpu_base = options.mpu_base;
  machine_options.drive_c = options.drive;
  pc::sim::Machine machine(machine_options);
  machine.SetClock(pc::sim::HostTickClock());
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) machine.SetCell(r, c, kUnknownCell);
  // The terminal counts from 1 and the machine from 0. Row 30 of a taller terminal is clamped to
  // 25 and becomes 24.
  machine.SetCursor(std::clamp(cursor_row, 1, kScreenRows) - 1,
                    std::clamp(cursor_column, 1, kScreenColumns) - 1);
  // Pushed before the program starts, in the order typed.
  for (const InputEvent& e : early) machine.PushKey(e.key);

  ScreenPainter painter;
  painter.Adopt(machine);
  std::string paint;
  auto flush = [&] {
    WriteAll(io.out, paint);
    paint.clear();
  };

  MidiAssembler assembler;
  std::vector<MidiAssembler::Message> messages;
  std::string midi_failure;
  // A failed send ends delivery for this byte: later outputs and later messages are skipped, while
  // outputs earlier in the list already have the message. The next byte starts afresh, and
  // midi_failure keeps the latest reason for the end of the run.
  machine.SetMidiSink([&](std::uint8_t byte) {
    assembler.Put(byte, messages);
    bool delivered = true;
    for (const auto& message : messages) {
      if (io.probe) io.probe("message");
      for (const auto& out : outputs)
        if (delivered && !out->Send(message)) {
          delivered = false;
          midi_failure = out->failure();
        }
      if (io.probe) io.probe("sent");
    }
    messages.clear();
    return delivered;
  });
  machine.on_beep = [&] { WriteAll(io.out, "\a"); };
  machine.on_scroll = [&](int page, int top, int left, int bottom, int right, int lines) {
    if (page != machine.ReadByte(pc::kBiosDataSegment, pc::kBdaActivePage)) return;
    // The painter is told rows only, so a window such as columns 1 to 78 cannot be passed on as a
    // scroll.
    if (left != 0 || right != kScreenColumns - 1) return;
    painter.Scroll(machine, top, bottom, lines, size, paint);
    flush();
  };
  // Called when the program needs a key; returns only once the machine holds one, or throws
  // HostStop to unwind the program. Flags are looked at on every pass, before painting and before
  // the read that may block.
  machine.key_source = [&](pc::sim::Machine& m) {
    for (;;) {
      if (g_stop_signal != 0) throw HostStop{g_stop_signal};
      if (g_continued) {
        // Cleared before the work, so a signal arriving meanwhile sets it again and gets its own
        // pass.
        g_continued = 0;
        terminal.Reenter();
        // The shell may have written over the screen during the stop.
        painter.Invalidate();
      }
      if (g_resized) {
        g_resized = 0;
        size = SizeOf(io.out);
        painter.Invalidate();
      }
      painter.Paint(m, size, paint);
      // Must go out before the read below, which has no time limit.
      flush();
      std::vector<InputEvent> events;
      KeyReader::Status status = reader.Read(events, std::chrono::milliseconds(-1));
      if (status == KeyReader::Status::kWoken) SignalScope::Drain();
      if (status == KeyReader::Status::kClosed) throw HostStop{SIGHUP};
      for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::kKey) m.PushKey(e.key);
        if (e.kind == InputEvent::Kind::kCursorReport)
          reader.options().expect_cursor_report = false;
      }
      if (io.probe && !events.empty()) io.probe("keys");
      // A wake or a cursor report alone brings no key, so the loop goes round and sees any new
      // flags.
      if (m.keys_left() > 0) return;
    }
  };

  int status = 0;
  std::string fault;
  int stop = 0;
  // Each way of ending is only noted here, so that the teardown below runs for all of them.
  try {
    status = machine.Run(program);
  } catch (const HostStop& s) {
    stop = s.signal_number;
  } catch (const pc::sim::MachineFault& e) {
    fault = e.what();
  } catch (const std::exception& e) {
    fault = e.what();
  }
  // Catches a signal that came while the program was busy and then finished without another key
  // wait; it outranks the program's own status.
  if (stop == 0 && g_stop_signal != 0) stop = g_stop_signal;

  painter.Leave(machine, size, paint);
  flush();
  terminal.Leave();
  // Has to precede the messages below, which would otherwise go to /dev/null when stderr is a
  // terminal.
  quiet.Restore();
  // Closing a port waits until JACK has taken the last message.
  outputs.clear();
  if (!midi_failure.empty())
    WriteAll(io.err, "glyf: the MIDI output failed: " + midi_failure + "\n");
  // A fault is reported ahead of a signal, and its status is the set-up error's.
  if (!fault.empty()) return Fail(io, "the simulated PC stopped: " + fault);
  if (stop != 0) {
    if (stopped_by_signal) *stopped_by_signal = stop;
    // The shell's convention: SIGINT, 2, gives 130 and SIGTERM, 15, gives 143.
    return 128 + stop;
  }
  return status;
}

}  // namespace host
