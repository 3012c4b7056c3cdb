#include "glyf/config_check.h"

#include <string>

#include "app/card_address.h"
#include "app/config_file.h"
#include "app/program_path.h"
#include "glyf/glyf_error.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

enum class Verdict { kTaken, kMissing, kEmpty, kRefused, kUnread };

// The steps of app::GetInterfaceAddress up to its choice of the welcome
// screen, which comes when the file is missing or empty or its first line
// is no usable address. Only reads: the program itself removes an empty
// file, and that is left to a run with a person at the screen.
Verdict ReadAsTheProgramDoes(const pc::sim::MachineOptions& options, std::string& first_line) {
  pc::sim::Machine machine(options);
  Verdict verdict = Verdict::kUnread;
  int status = machine.Run([&] {
    base::Text<app::kPathTextLength> program_path;
    program_path.Fill(' ', app::kPathTextLength);
    std::uint16_t length = 0;
    app::GetProgramPath(program_path.span(), length);
    if (length == 0) return;
    app::ConfigPath path;
    app::FormConfigurationPath(base::TextView(program_path.data(), length), path);
    app::FirstLine line;
    app::Stored stored = app::ReadConfiguration(path, line);
    first_line.assign(line.data(), line.length());
    if (stored == app::Stored::kNone) verdict = Verdict::kMissing;
    if (stored == app::Stored::kEmpty) verdict = Verdict::kEmpty;
    if (stored == app::Stored::kLine)
      verdict = app::ReadAddress(line).usable ? Verdict::kTaken : Verdict::kRefused;
  });
  return status == 0 ? verdict : Verdict::kUnread;
}

}  // namespace

Result<> CheckConfigTaken(const pc::sim::MachineOptions& machine) {
  std::string line;
  Verdict verdict = ReadAsTheProgramDoes(machine, line);
  if (verdict == Verdict::kTaken || verdict == Verdict::kUnread) return {};
  const std::string file = SafeText((machine.drive_c / app::kConfigFileName).string());
  const std::string rerun = ": run glyf once on the terminal to give the MIDI interface's address";
  if (verdict == Verdict::kMissing)
    return Error{GlyfError::kNoConfig, "no " + std::string(app::kConfigFileName) + " in " +
                                           SafeText(machine.drive_c.string()) + " yet" + rerun};
  if (verdict == Verdict::kEmpty)
    return Error{GlyfError::kConfigRefused, file + " is empty" + rerun};
  return Error{GlyfError::kConfigRefused,
               file + " holds no address the program takes (\"" + SafeText(line) + "\")" + rerun};
}

}  // namespace glyf
