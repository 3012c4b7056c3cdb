/*
 * Opens the outputs of a run and words the notice and the destination that describe them. The
 * output that receives the messages is added first, since CardOutput logs deliveries for the first
 * one alone; AddCopies then appends the --syx and --trace files. An error on the way returns at
 * once, and the outputs opened so far are closed as the partial result is destroyed.
 */
#include "glyf/glyf_outputs.h"

#include "glyf/drive_folder.h"
#include "glyf/glyf_error.h"
#include "glyf/midi/file/file_output.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

std::string Quoted(const std::string& s) {
  return "\"" + SafeText(s) + "\"";
}

// How the user asked for the port, for a message that refuses it.
std::string Request(const Options& options) {
  return Quoted(*options.port) + (options.port_from_environment ? " (from GLYF_PORT)" : "");
}

// Adds an opened output, or says why it did not open.
Result<> Add(OpenedOutput opened, GlyfOutputs& outputs, const std::string& context = "") {
  // The error code is kept as it came; only the text gains the context in front.
  if (!opened) return Error{opened.error().code, context + opened.error().text};
  outputs.outputs.push_back(std::move(*opened));
  return {};
}

// The copies of every message after where they go: --syx, then --trace.
Result<GlyfOutputs> AddCopies(const Options& options, GlyfOutputs& result) {
  if (options.syx)
    if (Result<> added = Add(OpenSyxFile(*options.syx), result); !added) return added.error();
  if (options.trace)
    if (Result<> added = Add(OpenHexTrace(*options.trace), result); !added) return added.error();
  // The result is a reference here and its unique_ptrs cannot be copied, so it has to be moved out
  // explicitly.
  return std::move(result);
}

}  // namespace

Result<GlyfOutputs> OpenGlyfOutputs(const Options& options, MidiSystems& systems) {
  GlyfOutputs result;
  const MidiSystem& midi = systems.found();
  // The choice is made before anything is opened, so a port that is unknown or matched more than
  // once leaves no file or port behind.
  PortChoice choice = ChoosePort(midi, options.port);
  switch (choice.kind) {
    case PortChoice::Kind::kNotFound:
      return Error{GlyfError::kNoSuchPort,
                   "no MIDI output port matches " + Request(options) + "\n" + ListPorts(midi)};
    case PortChoice::Kind::kAmbiguous:
      return Error{GlyfError::kAmbiguousPort, std::to_string(choice.matches.size()) +
                                                  " MIDI output ports match " + Request(options) +
                                                  "; give the whole name, or its number:\n" +
                                                  ListPorts(midi, choice.matches)};
    case PortChoice::Kind::kNoSystem: {
      std::filesystem::path file = options.syx ? *options.syx : options.drive / kSyxFileName;
      // A file named by --syx is not opened here, because AddCopies opens it and a second open
      // would write each message twice. It still comes first in the list, as nothing was added
      // before it. The default GLYF.SYX is opened here, and refuses links.
      if (!options.syx)
        if (Result<> added = Add(OpenSyxFile(file, Links::kRefuse), result); !added)
          return added.error();
      std::string why = systems.problem() ? systems.problem()->text : "no MIDI system runs";
      result.notice = why + "; messages go to " + SafeText(file.string());
      result.destination = {SafeText(file.string()), true, why, ""};
      break;
    }
    case PortChoice::Kind::kPort:
    case PortChoice::Kind::kVirtual: {
      MidiApi api = choice.kind == PortChoice::Kind::kPort ? choice.port.api : choice.api;
      if (Result<> added = Add(systems.Open(choice), result, "cannot open the MIDI output: ");
          !added)
        return added.error();
      if (choice.kind == PortChoice::Kind::kPort) {
        result.notice = std::string("MIDI out to ") + ApiName(choice.port.api) + " port " +
                        Quoted(choice.port.name) + "; --port picks another (see --list)";
        result.destination.name = std::string(ApiName(api)) + ":" + SafeText(choice.port.name);
      } else {
        result.notice = std::string("MIDI out on virtual ") + ApiName(choice.api) + " port " +
                        Quoted(kVirtualPortName) + "; connect it, or pick one with --port";
        // Asked only after Add succeeded, so front() is the virtual port just opened. Its own name
        // is used where it reports one, and kVirtualPortName otherwise.
        std::string own = result.outputs.front()->own_port();
        result.destination.name =
            std::string(ApiName(api)) + ":" + SafeText(own.empty() ? kVirtualPortName : own);
      }
      // Only the wording is set here; the file itself is opened by AddCopies below.
      if (options.syx) {
        result.notice += "; also to " + SafeText(options.syx->string());
        result.destination.also_kept = SafeText(options.syx->string());
      }
      break;
    }
  }
  return AddCopies(options, result);
}

Result<GlyfOutputs> OpenHexOutputs(const Options& options, int out) {
  GlyfOutputs result;
  const std::string name = "standard output";
  // Standard output goes in first, which makes it the destination that the log follows, with --syx
  // and --trace as copies.
  if (Result<> added = Add(HexLinesOn(out, name), result); !added) return added.error();
  result.destination = {name, true, "as hex; --hex sends nothing", ""};
  if (options.syx) result.destination.also_kept = SafeText(options.syx->string());
  return AddCopies(options, result);
}

}  // namespace glyf
