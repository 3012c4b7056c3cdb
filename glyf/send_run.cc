#include "glyf/send_run.h"

#include <signal.h>

#include <algorithm>
#include <cstddef>

#include "app/exit_status.h"
#include "frontend/front_end.h"
#include "frontend/name_check.h"
#include "frontend/program_run.h"
#include "frontend/run_report.h"
#include "glyf/exit_status.h"
#include "glyf/glyf_error.h"
#include "glyf/machine_options.h"
#include "glyf/output_sink.h"
#include "glyf/run_end.h"
#include "glyf/system/safe_text.h"
#include "glyf/system/signals.h"

namespace glyf {
namespace {

// The signal that ends the run, or 0. A reader of --syx, --trace or --hex
// that quits raises SIGPIPE: that output fails instead, with its words, and
// the program meets the failure as its card's time-out.
int EndingSignal(const SignalScope& signals) {
  int stop = signals.stop_signal();
  return stop == SIGPIPE ? 0 : stop;
}

// One key each time the program reads one, as a typist's keys come; an
// ending signal ends the run there, as at the terminal's key wait.
class ScriptedKeys : public frontend::FrontEnd {
 public:
  ScriptedKeys(std::vector<pc::KeyCode> keys, OutputSink& sink, const SignalScope& signals,
               std::uint8_t device_id)
      : keys_(std::move(keys)), sink_(sink), signals_(signals), device_id_(device_id) {}

  void WaitForKeys(const frontend::ScreenView&, std::vector<pc::KeyCode>& keys) override {
    if (int stop = EndingSignal(signals_); stop != 0) throw frontend::EndRun{stop};
    if (next_ == keys_.size())
      throw pc::sim::MachineFault("the program asked for a key after the last name and Escape");
    keys.push_back(keys_[next_++]);
  }
  frontend::MessageSink& Midi() override { return sink_; }
  std::uint8_t DeviceId() override { return device_id_; }

 private:
  std::vector<pc::KeyCode> keys_;
  std::size_t next_ = 0;
  OutputSink& sink_;
  const SignalScope& signals_;
  std::uint8_t device_id_;
};

}  // namespace

Result<> CheckName(const std::string& name) {
  std::optional<std::string> why = frontend::NameRefusal(name);
  if (!why) return {};
  return Error{GlyfError::kNameRefused,
               "cannot send \"" + SafeText(name) + "\": " + SafeText(*why)};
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
  SignalScope signals;
  OutputSink sink(outputs.outputs, outputs.destination);
  // A signal that cut a write short ends the run, not the output.
  sink.on_send_failed = [&signals] {
    if (int stop = EndingSignal(signals); stop != 0) throw frontend::EndRun{stop};
  };
  ScriptedKeys keys(SendKeys(options.send), sink, signals, options.device_id);
  pc::sim::MachineOptions machine = MachineOptionsFor(options);
  frontend::ProgramRun run(machine, keys);
  frontend::RunEnd end = run.Run(program);
  // Closing a port waits until JACK has taken the last message; an xrun in
  // that last cycle is counted too.
  for (auto& output : outputs.outputs) output->Finish();
  sink.log().SetXruns(sink.first().xruns());
  outputs.outputs.clear();
  GlyfEnd ended = EndOf(end);
  if (ended.status == app::kExitNormal && end.stop_signal == 0 && sink.log().names_to_no_one() > 0)
    ended.status = kExitSentToNoOne;
  // No screen showed the program's own words: they come first. Quiet, the
  // count is said only when the run did not end well.
  bool count = !options.quiet || ended.status != app::kExitNormal;
  frontend::RunNotes notes;
  notes.device_id = options.device_id;
  if (options.names_file) {
    // Every name was the list's, in its order, and went out as its keys.
    std::size_t sent =
        std::min<std::size_t>(static_cast<std::size_t>(sink.log().names()), options.send.size());
    notes.list = frontend::ListPlace{options.send.size(), sent, sent, ""};
    if (sent < options.send.size()) notes.list->next_name = options.send[sent];
  }
  SayEndOfRun(io.err, frontend::EndOfRunReport(
                          {end, count ? &sink.log() : nullptr, machine, false, notes}));
  return ended;
}

}  // namespace glyf
