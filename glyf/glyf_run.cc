#include "glyf/glyf_run.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "glyf/config_check.h"
#include "glyf/drive_folder.h"
#include "glyf/exit_status.h"
#include "glyf/glyf_outputs.h"
#include "glyf/machine_options.h"
#include "glyf/midi/midi_systems.h"
#include "glyf/options.h"
#include "glyf/send_run.h"
#include "glyf/set_up_error.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/terminal_io.h"
#include "glyf/terminal_check.h"
#include "glyf/terminal_run.h"

namespace glyf {
namespace {

GlyfEnd Written(bool written) {
  return {written ? 0 : kExitSetUpError, 0};
}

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
      std::string names = ListPortNames(midi->found());
      if (names.empty() && !options.quiet)
        WriteAll(io.err, SafeLines("glyf: " + ListPorts(midi->found())));
      return Written(WriteAll(io.out, names));
    }
    return Written(WriteAll(io.out, ListPorts(midi->found())));
  }

  if (options.sending) {
    for (const std::string& name : options.send)
      if (Result<> taken = CheckName(name); !taken) return Fail(io, taken.error());
    if (Result<> usable = CheckSendDrive(options.drive); !usable) return Fail(io, usable.error());
    if (Result<> own = CheckDrivePrivate(options.drive); !options.drive_named && !own)
      return Fail(io, own.error());
    if (Result<> taken = CheckConfigTaken(MachineOptionsFor(options)); !taken)
      return Fail(io, taken.error());
    // --hex opens no MIDI system: nothing is looked for, nothing sent.
    std::unique_ptr<MidiSystems> midi = options.hex_only ? nullptr : FindMidiSystems();
    Result<GlyfOutputs> outputs =
        options.hex_only ? OpenHexOutputs(options, io.out) : OpenGlyfOutputs(options, *midi);
    if (!outputs) return Fail(io, outputs.error());
    if (!options.quiet && !options.hex_only)
      WriteAll(io.err, SafeLines("glyf: " + outputs->notice + "\n"));
    return SendNames(options, *outputs, program, io);
  }

  std::unique_ptr<MidiSystems> midi = FindMidiSystems();
  TerminalSize size = SizeOf(io.out);
  if (Result<> usable = CheckTerminal(io, size); !usable) return Fail(io, usable.error());
  if (Result<> made = PrepareDrive(options.drive); !made) return Fail(io, made.error());
  if (Result<> own = CheckDrivePrivate(options.drive); !options.drive_named && !own)
    return Fail(io, own.error());

  Result<GlyfOutputs> outputs = OpenGlyfOutputs(options, *midi);
  if (!outputs) return Fail(io, outputs.error());
  TerminalRun run(options, io, *outputs, size);
  WriteAll(io.out, run.notice_line());
  return run.Run(program);
}

}  // namespace glyf
