/*
 * Takes glyf from its command line to an end status. Help, version and the port list answer and
 * return early; otherwise the names are read, and the run goes on either as a send run or on the
 * terminal. Both check what they need before they open outputs, so a refusal comes before any
 * message is sent. The io descriptors are a copy for this run, and the terminal branch may replace
 * the input.
 */
#include "glyf/glyf_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "glyf/config_check.h"
#include "glyf/drive_folder.h"
#include "glyf/exit_status.h"
#include "glyf/glyf_error.h"
#include "glyf/glyf_outputs.h"
#include "glyf/machine_options.h"
#include "glyf/midi/midi_systems.h"
#include "glyf/names_file.h"
#include "glyf/options.h"
#include "glyf/send_run.h"
#include "glyf/set_up_error.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/terminal_io.h"
#include "glyf/terminal_check.h"
#include "glyf/terminal_run.h"

namespace glyf {
namespace {

// A failed write of the help, version or port list ends with status 1, so a script can tell that
// the text did not arrive.
GlyfEnd Written(bool written) {
  return {written ? 0 : kExitSetUpError, 0};
}

// The terminal's keys when standard input gave the list: the controlling
// terminal, opened for the run, as a pager that reads a pipe takes its keys.
class KeysFromTerminal {
 public:
  KeysFromTerminal() = default;
  // A copy would hold the same descriptor and close it a second time.
  KeysFromTerminal(const KeysFromTerminal&) = delete;
  KeysFromTerminal& operator=(const KeysFromTerminal&) = delete;
  ~KeysFromTerminal() {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<> Open(GlyfIo& io) {
    // O_NOCTTY keeps the open from changing the controlling terminal, and O_CLOEXEC keeps the
    // descriptor from programs started by exec.
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
      return Error{GlyfError::kNoKeys,
                   "--names - read the list from standard input, and there is no terminal "
                   "(/dev/tty) for the keys: give the list as a file, or run glyf from a "
                   "terminal"};
    // From here the run reads its keys from this descriptor, so the object must live until the run
    // is over.
    io.in = fd_;
    return {};
  }

 private:
  int fd_ = -1;
};

}  // namespace

GlyfEnd RunGlyf(const std::vector<std::string>& arguments, const std::function<void()>& program,
                GlyfIo io) {
  ParsedOptions parsed =
      ParseOptions(arguments, DefaultDrive(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  if (!parsed.error.empty())
    return Fail(io, {std::make_error_code(std::errc::invalid_argument),
                     parsed.error + "\nTry 'glyf --help'."});
  Options& options = parsed.options;
  TakePortFromEnvironment(options, std::getenv("GLYF_PORT"));
  if (options.help) return Written(WriteAll(io.out, HelpText()));
  if (options.version) return Written(WriteAll(io.out, VersionText()));

  if (options.list) {
    std::unique_ptr<MidiSystems> midi = FindMidiSystems();
    if (midi->problem() && !options.quiet)
      WriteAll(io.err, SafeLines("glyf: " + midi->problem()->text + "\n"));
    // For a script or the completion, names only; what no port leaves to
    // say goes to standard error.
    if (!::isatty(io.out)) {
      // With no ports this is empty: standard output gets nothing, and the explanation goes to
      // standard error unless --quiet is given.
      std::string names = ListPortNames(midi->found());
      if (names.empty() && !options.quiet)
        WriteAll(io.err, SafeLines("glyf: " + ListPorts(midi->found())));
      return Written(WriteAll(io.out, names));
    }
    return Written(WriteAll(io.out, ListPorts(midi->found())));
  }

  // Read only after help, version and list have returned, so a bad GLYF_DEVICE_ID does not stop
  // those.
  if (std::string refused = TakeDeviceIdFromEnvironment(options, std::getenv("GLYF_DEVICE_ID"));
      !refused.empty())
    return Fail(io, {std::make_error_code(std::errc::invalid_argument), refused});
  // The whole list is read and checked before anything else starts.
  std::vector<std::string> list;
  if (options.names_file) {
    // A list on standard input is read through io.in, so this must come before keys.Open replaces
    // that descriptor.
    Result<std::vector<std::string>> read = ReadNamesFile(*options.names_file, io.in);
    if (!read) return Fail(io, read.error());
    list = std::move(*read);
  }

  if (options.sending) {
    if (options.names_file) options.send = list;
    for (const std::string& name : options.send)
      if (Result<> taken = CheckName(name); !taken) return Fail(io, taken.error());
    if (Result<> usable = CheckSendDrive(options.drive); !usable) return Fail(io, usable.error());
    // The check runs for any folder, but its refusal counts only when the user did not name the
    // folder.
    if (Result<> own = CheckDrivePrivate(options.drive); !options.drive_named && !own)
      return Fail(io, own.error());
    if (Result<> taken = CheckConfigTaken(MachineOptionsFor(options)); !taken)
      return Fail(io, taken.error());
    // --hex opens no MIDI system: nothing is looked for, nothing sent.
    std::unique_ptr<MidiSystems> midi = options.hex_only ? nullptr : FindMidiSystems();
    // The midi pointer is null under --hex; the conditional evaluates only the chosen side, so it
    // is not dereferenced then.
    Result<GlyfOutputs> outputs =
        options.hex_only ? OpenHexOutputs(options, io.out) : OpenGlyfOutputs(options, *midi);
    if (!outputs) return Fail(io, outputs.error());
    if (!options.quiet && !options.hex_only)
      WriteAll(io.err, SafeLines("glyf: " + outputs->notice + "\n"));
    return SendNames(options, *outputs, program, io);
  }

  // Declared ahead of the TerminalRun so that it is destroyed after it, and the descriptor stays
  // open for the whole run.
  KeysFromTerminal keys;
  if (options.names_file == "-" && !::isatty(io.in))
    if (Result<> opened = keys.Open(io); !opened) return Fail(io, opened.error());
  std::unique_ptr<MidiSystems> midi = FindMidiSystems();
  TerminalSize size = SizeOf(io.out);
  // Checked before PrepareDrive, so a terminal that is refused leaves no new folder behind.
  if (Result<> usable = CheckTerminal(io, size); !usable) return Fail(io, usable.error());
  if (Result<> made = PrepareDrive(options.drive); !made) return Fail(io, made.error());
  if (Result<> own = CheckDrivePrivate(options.drive); !options.drive_named && !own)
    return Fail(io, own.error());

  // The drive must be ready by now: without a MIDI system this opens GLYF.SYX in it.
  Result<GlyfOutputs> outputs = OpenGlyfOutputs(options, *midi);
  if (!outputs) return Fail(io, outputs.error());
  TerminalRun run(options, io, *outputs, size, std::move(list));
  WriteAll(io.out, run.notice_line());
  return run.Run(program);
}

}  // namespace glyf
