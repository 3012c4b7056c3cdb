#include "glyf/send_run.h"

#include <unistd.h>

#include <cstddef>
#include <exception>

#include "app/exit_status.h"
#include "app/name_message.h"
#include "base/text.h"
#include "glyf/card_output.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/terminal_io.h"
#include "pc/sim/machine.h"

namespace glyf {
namespace {

// The line the program printed last, from the screen it drew: the one above
// the cursor when the cursor stands at the start of a line.
std::string LastPrintedLine(pc::sim::Machine& machine) {
  pc::CursorState cursor = machine.Cursor();
  int row = cursor.row + 1 - (cursor.column == 0 ? 1 : 0);
  if (row < 1) return {};
  std::string line;
  for (int column = 1; column <= 80; ++column)
    line += static_cast<char>(machine.Cell(row, column) & 0xFF);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
  return line;
}

}  // namespace

std::string NameRefusal(const std::string& name) {
  if (name.size() <= app::kMaxNameLength &&
      app::IsNameTheFieldTakes(
          base::TextView(name.data(), static_cast<std::uint16_t>(name.size()))))
    return {};
  std::string refused = "cannot send \"" + SafeText(name) + "\": ";
  if (name.size() > app::kMaxNameLength)
    return refused + "it has " + std::to_string(name.size()) + " characters, a name at most " +
           std::to_string(app::kMaxNameLength);
  // The first character refused, with the rest of its UTF-8 sequence.
  std::size_t at = 0;
  while (app::IsNameCharacter(name[at])) ++at;
  std::size_t end = at + 1;
  while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
  std::string shown = SafeText(name.substr(at, end - at));
  return refused + "a name takes only the ASCII characters from space to }, not " + shown;
}

std::vector<pc::KeyCode> SendKeys(const std::vector<std::string>& names) {
  std::vector<pc::KeyCode> keys;
  for (const std::string& name : names) {
    for (char c : name) keys.push_back(static_cast<pc::KeyCode>(static_cast<unsigned char>(c)));
    keys.push_back(pc::kKeyEnter);
  }
  keys.push_back(pc::kKeyEscape);
  return keys;
}

GlyfEnd SendNames(const Options& options, GlyfOutputs& outputs,
                  const std::function<void()>& program, const GlyfIo& io) {
  pc::sim::Machine machine(MachineOptionsFor(options));
  frontend::DeliveryLog log(outputs.destination, outputs.outputs.front()->reach());
  CardOutput card(outputs.outputs, log);
  card.Attach(machine);
  // One key each time the program reads one, as a typist's keys come.
  std::vector<pc::KeyCode> keys = SendKeys(options.send);
  std::size_t next = 0;
  machine.key_source = [&](pc::sim::Machine& m) {
    if (next == keys.size())
      throw pc::sim::MachineFault("the program asked for a key after the last name and Escape");
    m.PushKey(keys[next++]);
  };
  int status = 0;
  std::string fault;
  try {
    status = machine.Run(program);
  } catch (const std::exception& e) {
    fault = e.what();
  }
  // Closing a port waits until JACK has taken the last message.
  outputs.outputs.clear();
  // As on the terminal: the program's own words, then glyf's on the output,
  // then the count last.
  if (fault.empty() && status != app::kExitNormal)
    WriteAll(io.err, "glyf: " + SafeText(LastPrintedLine(machine)) + "\n");
  if (!card.failure().empty())
    WriteAll(io.err, "glyf: the MIDI output failed: " + SafeText(card.failure()) + "\n");
  if (!fault.empty()) WriteAll(io.err, "glyf: the simulated PC stopped: " + SafeText(fault) + "\n");
  WriteAll(io.err, "glyf: " + log.Summary() + "\n");
  if (!fault.empty()) return {app::kExitSetUpError, 0};
  return {status, 0};
}

}  // namespace glyf
