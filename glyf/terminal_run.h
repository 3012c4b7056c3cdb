// The program running on the user's terminal, from raw mode in to raw mode
// out: glyf's front end that paints the PC's screen and its status line
// there, turns the terminal's keys into the PC's, acts on the signals and
// job-control keys on the way, and says at the end where the messages went.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "glyf/glyf_outputs.h"
#include "glyf/glyf_run.h"
#include "glyf/options.h"
#include "glyf/output_sink.h"
#include "glyf/system/signals.h"
#include "glyf/terminal/key_reader.h"
#include "glyf/terminal/notice_line.h"
#include "glyf/terminal/painter.h"
#include "glyf/terminal/raw_terminal.h"
#include "glyf/terminal/status_row.h"
#include "glyf/terminal/terminal_io.h"

namespace glyf {

class TerminalRun : public frontend::FrontEnd {
 public:
  // names: the list of --names, typed into the field as it opens; empty
  // for none.
  TerminalRun(const Options& options, const GlyfIo& io, GlyfOutputs& outputs, TerminalSize size,
              std::vector<std::string> names = {});

  // Where messages go, as printed before the screen.
  const std::string& notice_line() const { return notice_.text(); }

  GlyfEnd Run(const std::function<void()>& program);

 private:
  frontend::PowerOn Start() override { return std::move(power_on_); }
  void WaitForKeys(const frontend::ScreenView& screen, std::vector<pc::KeyCode>& keys) override;
  frontend::MessageSink& Midi() override { return sink_; }
  std::uint8_t DeviceId() override { return options_.device_id; }
  frontend::NameListProgress* NamesToType() override { return list_ ? &*list_ : nullptr; }
  frontend::RunNotes Notes() const;
  void ScreenChanged(int row, int first_column, int last_column) override {
    painter_.Changed(row, first_column, last_column);
  }
  void Scrolling(const frontend::ScreenView& screen, int top, int bottom, int lines) override;
  void Beeped() override;

  void ActOnSignalKey(int signal_number);
  void Flush();

  const Options& options_;
  const GlyfIo& io_;
  std::vector<std::unique_ptr<MessageOutput>>& outputs_;
  TerminalSize size_;
  SignalScope signals_;
  std::string paint_;
  NoticeLine notice_;  // where messages go, as printed before the screen
  OutputSink sink_;
  StatusRow status_row_;
  ScreenPainter painter_;
  frontend::PowerOn power_on_;
  std::optional<frontend::NameListProgress> list_;
  RawTerminal* terminal_ = nullptr;  // while Run runs
  KeyReader* reader_ = nullptr;
  int early_signal_ = 0;  // a job-control key typed before the first key wait
  bool terminal_stalled_ = false;
};

}  // namespace glyf
