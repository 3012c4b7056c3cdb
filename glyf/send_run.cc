#include "glyf/send_run.h"

#include <cstddef>

#include "app/name_message.h"
#include "base/text.h"
#include "frontend/front_end.h"
#include "frontend/program_run.h"
#include "frontend/run_report.h"
#include "frontend/utf8.h"
#include "glyf/glyf_error.h"
#include "glyf/machine_options.h"
#include "glyf/output_sink.h"
#include "glyf/run_end.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

// One key each time the program reads one, as a typist's keys come.
class ScriptedKeys : public frontend::FrontEnd {
 public:
  ScriptedKeys(std::vector<pc::KeyCode> keys, OutputSink& sink)
      : keys_(std::move(keys)), sink_(sink) {}

  void WaitForKeys(const frontend::ScreenView&, std::vector<pc::KeyCode>& keys) override {
    if (next_ == keys_.size())
      throw pc::sim::MachineFault("the program asked for a key after the last name and Escape");
    keys.push_back(keys_[next_++]);
  }
  frontend::MessageSink& Midi() override { return sink_; }

 private:
  std::vector<pc::KeyCode> keys_;
  std::size_t next_ = 0;
  OutputSink& sink_;
};

}  // namespace

Result<> CheckName(const std::string& name) {
  if (name.size() <= app::kMaxNameLength &&
      app::IsNameTheFieldTakes(
          base::TextView(name.data(), static_cast<std::uint16_t>(name.size()))))
    return {};
  std::string refused = "cannot send \"" + SafeText(name) + "\": ";
  if (name.size() > app::kMaxNameLength)
    return Error{GlyfError::kNameRefused, refused + "it has " + std::to_string(name.size()) +
                                              " characters, a name at most " +
                                              std::to_string(app::kMaxNameLength)};
  // The first character refused, with the rest of its UTF-8 sequence.
  std::size_t at = 0;
  while (app::IsNameCharacter(name[at])) ++at;
  std::size_t end = at + 1;
  while (end < name.size() && frontend::IsUtf8Continuation(static_cast<std::uint8_t>(name[end])))
    ++end;
  std::string shown = SafeText(name.substr(at, end - at));
  return Error{GlyfError::kNameRefused,
               refused + "a name takes only the ASCII characters from space to }, not " + shown};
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
  OutputSink sink(outputs.outputs, outputs.destination);
  ScriptedKeys keys(SendKeys(options.send), sink);
  pc::sim::MachineOptions machine = MachineOptionsFor(options);
  frontend::ProgramRun run(machine, keys);
  frontend::RunEnd end = run.Run(program);
  // Closing a port waits until JACK has taken the last message; an xrun in
  // that last cycle is counted too.
  for (auto& output : outputs.outputs) output->Finish();
  sink.log().SetXruns(sink.first().xruns());
  outputs.outputs.clear();
  // No screen showed the program's own words: they come first.
  SayEndOfRun(io.err, frontend::EndOfRunReport({end, &sink.log(), machine, false}));
  return EndOf(end);
}

}  // namespace glyf
