#include "frontend/program_run.h"

#include <algorithm>
#include <exception>

#include "frontend/device_id.h"
#include "pc/text_mode.h"

namespace frontend {
namespace {

// The line the program printed last, from the screen it drew: the one above
// the cursor when the cursor stands at the start of a line.
std::string LastPrintedLine(const ScreenView& screen) {
  pc::CursorState cursor = screen.Cursor();
  int row = cursor.row + 1 - (cursor.column == 0 ? 1 : 0);
  if (row < 1) return {};
  std::string line;
  for (int column = 1; column <= pc::kScreenColumns; ++column)
    line += static_cast<char>(screen.Cell(row, column) & 0xFF);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
  return line;
}

}  // namespace

ProgramRun::ProgramRun(const pc::sim::MachineOptions& options, FrontEnd& front_end)
    : machine_(options),
      front_end_(front_end),
      changes_(machine_, [this](int row, int first_column, int last_column) {
        front_end_.ScreenChanged(row, first_column, last_column);
      }) {
  machine_.SetClock(front_end_.Clock());
  PowerOn start = front_end_.Start();
  if (start.every_cell)
    for (int r = 1; r <= pc::kScreenRows; ++r)
      for (int c = 1; c <= pc::kScreenColumns; ++c) machine_.SetCell(r, c, *start.every_cell);
  if (start.cursor)
    machine_.SetCursor(std::clamp<int>(start.cursor->row, 0, pc::kScreenRows - 1),
                       std::clamp<int>(start.cursor->column, 0, pc::kScreenColumns - 1));
  for (pc::KeyCode key : start.typed_ahead) machine_.PushKey(key);

  machine_.Attach(*this);
}

void ProgramRun::KeysWanted(pc::sim::Machine& machine) {
  std::vector<pc::KeyCode> keys;
  while (keys.empty()) {
    changes_.FollowLayout();
    // A name typed from a list goes in before the user's keys are waited
    // for; the wait after it shows the field with the name.
    if (NameListProgress* list = front_end_.NamesToType(); list && list->TypeNext(screen_, keys))
      break;
    front_end_.WaitForKeys(screen_, keys);
  }
  for (pc::KeyCode key : keys) machine.PushKey(key);
}

// Only scrolls of the shown page's whole width move what a front end shows.
void ProgramRun::Scrolling(int page, int top, int left, int bottom, int right, int lines) {
  if (page != machine_.ReadByte(pc::kBiosDataSegment, pc::kBdaActivePage)) return;
  if (left != 0 || right != pc::kScreenColumns - 1) return;
  changes_.FollowLayout();
  front_end_.Scrolling(screen_, top, bottom, lines);
}

RunEnd ProgramRun::Run(const std::function<void()>& program) {
  RunEnd end;
  try {
    end.status = machine_.Run(program);
  } catch (const EndRun& stop) {
    end.stop_signal = stop.signal_number;
  } catch (const std::exception& e) {
    end.fault = e.what();
  }
  changes_.FollowLayout();
  end.midi_failure = failure_;
  end.card_addressed = machine_.mpu().addressed();
  end.last_line = LastPrintedLine(screen_);
  return end;
}

bool ProgramRun::MidiOut(std::uint8_t byte) {
  assembler_.Put(byte, messages_);
  bool delivered = true;
  for (std::size_t i = 0; i < messages_.size() && delivered; ++i) {
    std::vector<std::uint8_t> message = AddressedTo(std::move(messages_[i]), front_end_.DeviceId());
    Handed handed = front_end_.Midi().Hand(message);
    if (handed.log != nullptr) {
      handed.log->Delivered(message, handed.reach);
      handed.log->SetXruns(handed.xruns);
    }
    if (handed.failed) {
      delivered = false;
      failure_ = handed.failure;
    } else if (NameListProgress* list = front_end_.NamesToType();
               list != nullptr && handed.log != nullptr) {
      list->Sent(message);
    }
    front_end_.MessageHanded();
  }
  messages_.clear();
  return delivered;
}

}  // namespace frontend
