// The page's PC: the program's run (frontend/program_run) with the page as
// its front end, started from the page's script. The screen goes to the
// page at every key wait, where the run suspends into the browser's event
// loop (Asyncify) until a key comes, and whenever the program draws over
// what it drew since the screen was last shown (a window growing frame by
// frame), where the run gives the browser one display frame to show it;
// whole messages go to the page for Web MIDI, addressed to the page's SysEx
// ID, and what became of each goes into the page's status (glyf's status
// line); the page's list of names is typed into the field as it opens.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/glyf.h"
#include "app/program_path.h"
#include "frontend/device_id.h"
#include "frontend/front_end.h"
#include "frontend/name_list.h"
#include "frontend/name_list_progress.h"
#include "frontend/name_reading.h"
#include "frontend/program_run.h"
#include "frontend/run_report.h"
#include "pc/sim/cp437.h"
#include "pc/sim/memory_drive.h"
#include "pc/text_mode.h"
#include "web/browser_key.h"
#include "web/page_machine.h"
#include "web/page_status.h"

namespace {

constexpr int kKeyNameBytes = 16;
// Room for the output's words when a send fails; longer ones are cut.
constexpr int kFailureBytes = 512;
// The machine stopped (a fault of the simulated PC, not the program's end).
constexpr int kMachineStopped = -1;
// What the script's key wait gives when it ends with no key: the names list
// changed while the program waited, and a blank field may take its name now.
constexpr int kWokenForNames = -2;
// The program looks at the BIOS tick count once a MIDI byte (the MPU-401's
// time-out), and a look at the browser's clock, a call out to the script,
// costs more than the rest of the byte: the clock is read once every so
// many looks. 64 looks take about 0.1 ms; a tick is 55 ms.
constexpr int kLooksPerClockRead = 64;

// The browser's monotonic clock read straight from the script:
// std::chrono's clocks reach it through the runtime's exception glue, a
// call out to the script and back in before the call out to the clock.
std::chrono::duration<double> BrowserTime() {
  return std::chrono::duration<double, std::milli>(emscripten_get_now());
}

// The page's script: window.GlyfPage (web/page/page.js).
EM_JS(void, JsShow,
      (const std::uint16_t* cells, int count, int cursor_row, int cursor_column, int cursor_shape),
      {
        GlyfPage.show(HEAPU16.subarray(cells >> 1, (cells >> 1) + count), cursor_row, cursor_column,
                      cursor_shape);
      });
// Shift, Ctrl and Alt in bits 0-2, the character above them; the key's name,
// when it has one, in name.
EM_ASYNC_JS(int, JsNextKey, (char* name, int name_bytes),
            { return await GlyfPage.nextKey(name, name_bytes); });
// One display frame for the browser to show the screen.
EM_ASYNC_JS(void, JsNextFrame, (), { await GlyfPage.nextFrame(); });
// A key typed ahead, or -1 when none waits.
EM_JS(int, JsTypedAhead, (char* name, int name_bytes),
      { return GlyfPage.typedAhead(name, name_bytes); });
// A whole MIDI message: what became of it, a web::SendOutcome. The bytes
// go as a view of the wasm memory, good for the call only: Web MIDI copies
// what it sends, the page copies what it keeps, and a copy made here for
// every message (a new ArrayBuffer) costs Chromium about 0.1 ms, more than
// the rest of the send.
EM_JS(int, JsSend, (const std::uint8_t* bytes, int count),
      { return GlyfPage.send(HEAPU8.subarray(bytes, bytes + count)); });
// What became of the message just sent and the name it carries, for the
// page's words.
EM_JS(void, JsSent, (int outcome, const char* name),
      { GlyfPage.sent(outcome, UTF8ToString(name)); });
// The status line has news for the page to show.
EM_JS(void, JsStatusChanged, (), { GlyfPage.statusChanged(); });
EM_JS(void, JsBeep, (), { GlyfPage.beep(); });
// Why the output failed, for the send that just failed.
EM_JS(void, JsSendFailure, (char* text, int text_bytes),
      { GlyfPage.sendFailure(text, text_bytes); });
// What the page says of the run's end, as glyf does (frontend/run_report).
EM_JS(void, JsRunReport, (const char* report), { GlyfPage.runReport(UTF8ToString(report)); });
// A name of the list went out: the place now, for the page to keep.
EM_JS(void, JsNamesMoved, (int next, int sent), { GlyfPage.namesMoved(next, sent); });
// The program has written GLYF.CFG and closed it, or deleted it.
EM_JS(void, JsConfigChanged, (), { GlyfPage.configChanged(); });

// For the page's life, across runs (see web/page_status.h).
web::PageStatus& Status() {
  static web::PageStatus status;
  return status;
}

// Drive C:, for the page's life: the page puts its GLYF.CFG there before
// each run and takes it back when the program changes it.
pc::sim::MemoryDrive& DriveC() {
  static pc::sim::MemoryDrive drive = [] {
    pc::sim::MemoryDrive d;
    d.on_change = [](const std::string& name) {
      if (name == app::kConfigFileName) JsConfigChanged();
    };
    return d;
  }();
  return drive;
}

// The page's settings for every run, and its list of names with the place
// in it, which the page keeps in the browser's storage. They change while a
// run waits for a key too, and take effect at the next message or key wait.
struct PageRunSettings {
  std::uint8_t device_id = 0;
  std::optional<frontend::NameListProgress> names;
  std::size_t names_reported = 0;  // the place last told to the page (next)
  std::string refusal;             // why the last list read was refused
};

PageRunSettings& Settings() {
  static PageRunSettings settings;
  return settings;
}

// The list from `next` on, as if just begun: the field gets that name when
// it next opens, whatever the list typed into a field before.
void NamesFrom(std::size_t next, std::size_t sent) {
  PageRunSettings& settings = Settings();
  if (!settings.names) return;
  std::vector<std::string> names = settings.names->names();
  settings.names.emplace(std::move(names), next, sent);
  settings.names_reported = settings.names->next();
}

frontend::RunNotes Notes() {
  frontend::RunNotes notes;
  notes.device_id = Settings().device_id;
  if (Settings().names) notes.list = Settings().names->Place();
  return notes;
}

void Show(const frontend::ScreenView& screen) {
  static std::array<std::uint16_t, pc::kScreenRows * pc::kScreenColumns> cells;
  for (int r = 0; r < pc::kScreenRows; ++r)
    for (int c = 0; c < pc::kScreenColumns; ++c)
      cells[r * pc::kScreenColumns + c] = screen.Cell(r + 1, c + 1);
  pc::CursorState cursor = screen.Cursor();
  JsShow(cells.data(), static_cast<int>(cells.size()), cursor.row, cursor.column, cursor.shape);
}

pc::KeyCode PcKey(int packed, const char* name) {
  web::BrowserKey key;
  key.name = name;
  key.shift = (packed & 1) != 0;
  key.ctrl = (packed & 2) != 0;
  key.alt = (packed & 4) != 0;
  key.character = static_cast<char32_t>(packed >> 3);
  return web::PcKeyCode(key);
}

// The page as the run's front end: its canvas shown at each key wait, its
// keys, the script's Web MIDI and the page's status for the messages.
class Page : public frontend::FrontEnd, public frontend::MessageSink {
 public:
  // Every key typed ahead goes into the machine's queue too, so that a DOS
  // flush of type-ahead throws them away as on a PC.
  void WaitForKeys(const frontend::ScreenView& screen, std::vector<pc::KeyCode>& keys) override {
    Show(screen);
    drawn_.reset();
    char name[kKeyNameBytes] = {};
    // No key: the run asks the list again, then waits here again.
    int first = JsNextKey(name, kKeyNameBytes);
    if (first == kWokenForNames) return;
    for (int packed = first; packed >= 0; packed = JsTypedAhead(name, kKeyNameBytes)) {
      if (pc::KeyCode code = PcKey(packed, name); code != 0) keys.push_back(code);
    }
  }
  frontend::MessageSink& Midi() override { return *this; }
  std::uint8_t DeviceId() override { return Settings().device_id; }
  frontend::NameListProgress* NamesToType() override {
    return Settings().names ? &*Settings().names : nullptr;
  }
  void Beeped() override { JsBeep(); }
  pc::sim::TickClock Clock() override {
    return [host = pc::sim::HostTickClock(BrowserTime), looks = 0u,
            ticks = std::uint32_t{0}](pc::sim::BusTime bus_time) mutable {
      if (looks++ % kLooksPerClockRead == 0) ticks = host(bus_time);
      return ticks;
    };
  }

  // The run's screen, shown between key waits too.
  void Watch(const frontend::ScreenView& screen) { screen_ = &screen; }

  // A cell drawn twice since the screen was last shown: a PC's display
  // would have shown the first drawing, so the page does. At most once a
  // display frame, as the wait is one.
  void ScreenChanged(int row, int first_column, int last_column) override {
    bool redrawn = false;
    for (int c = first_column; c <= last_column; ++c)
      redrawn = redrawn || drawn_[row * pc::kScreenColumns + c];
    if (redrawn && screen_ != nullptr) {
      Show(*screen_);
      drawn_.reset();
      JsNextFrame();
    }
    for (int c = first_column; c <= last_column; ++c) drawn_.set(row * pc::kScreenColumns + c);
  }

  frontend::Handed Hand(const std::vector<std::uint8_t>& message) override {
    auto outcome =
        static_cast<web::SendOutcome>(JsSend(message.data(), static_cast<int>(message.size())));
    // The name read back after the send, which it would delay.
    std::string name = frontend::NameInMessage(message).value_or("");
    JsSent(static_cast<int>(outcome), name.c_str());
    frontend::Handed handed = Status().Taken(outcome);
    if (handed.failed) {
      std::array<char, kFailureBytes> text{};
      JsSendFailure(text.data(), static_cast<int>(text.size()));
      handed.failure = text.data();
    }
    return handed;
  }
  void MessageHanded() override {
    if (PageRunSettings& settings = Settings();
        settings.names && settings.names->next() != settings.names_reported) {
      settings.names_reported = settings.names->next();
      JsNamesMoved(static_cast<int>(settings.names->next()),
                   static_cast<int>(settings.names->sent()));
    }
    JsStatusChanged();
  }

 private:
  const frontend::ScreenView* screen_ = nullptr;
  std::bitset<pc::kScreenRows * pc::kScreenColumns> drawn_;  // since the screen was last shown
};

}  // namespace

extern "C" {

// The glyph of each code page 437 byte as Unicode, for the page's painter.
EMSCRIPTEN_KEEPALIVE const char32_t* GlyfGlyphs() {
  return pc::sim::kCp437;
}

// The screen's size in cells, for the page's painter.
EMSCRIPTEN_KEEPALIVE int GlyfScreenRows() {
  return pc::kScreenRows;
}
EMSCRIPTEN_KEEPALIVE int GlyfScreenColumns() {
  return pc::kScreenColumns;
}

// Where the page's script sends messages now: a web::OutputState, and the
// output's id and name (UTF-8). Called whenever that changes, also while a
// run waits for a key (Web MIDI's port events come then).
EMSCRIPTEN_KEEPALIVE void GlyfOutputChanged(int state, const char* id, const char* name) {
  Status().OutputChanged(static_cast<web::OutputState>(state), id, name);
}

// glyf's status line in at most `columns` columns, until the next call.
EMSCRIPTEN_KEEPALIVE const char* GlyfStatusLine(int columns) {
  static std::string line;
  line = Status().log().StatusLine(columns, Notes());
  return line.c_str();
}

// Whether the status line warns (nothing reached, or the output has gone).
EMSCRIPTEN_KEEPALIVE int GlyfStatusWarning() {
  return Status().log().warning() ? 1 : 0;
}

// A list of names read from a text file's bytes or pasted text: the number
// of its names, the list then the one the field gets from its first name;
// or -1, the list in use left as it was and the reason in GlyfNamesRefusal.
EMSCRIPTEN_KEEPALIVE int GlyfNamesRead(const char* bytes, int count) {
  frontend::NameList list =
      frontend::ReadNameList(std::string_view(bytes, static_cast<std::size_t>(count)));
  if (list.verdict != frontend::ListVerdict::kNames) {
    Settings().refusal.clear();
    for (const std::string& line : frontend::ListRefusal(list)) Settings().refusal += line + "\n";
    return -1;
  }
  const int names = static_cast<int>(list.names.size());
  Settings().names.emplace(std::move(list.names));
  Settings().names_reported = 0;
  return names;
}

// The most bytes a list may have (more is refused).
EMSCRIPTEN_KEEPALIVE int GlyfNamesMostBytes() {
  return static_cast<int>(frontend::kMostListBytes);
}

// Why the last list was refused: a line for each thing wrong with it.
EMSCRIPTEN_KEEPALIVE const char* GlyfNamesRefusal() {
  return Settings().refusal.c_str();
}

// The place in the list in use, kept from before (a reload, another tab):
// the 0-based name the field gets next and how many of the list were sent.
EMSCRIPTEN_KEEPALIVE void GlyfNamesAt(int next, int sent) {
  NamesFrom(static_cast<std::size_t>(std::max(0, next)),
            static_cast<std::size_t>(std::max(0, sent)));
}

// No list: the field opens blank.
EMSCRIPTEN_KEEPALIVE void GlyfNamesClear() {
  Settings().names.reset();
}

// The SysEx ID in text the user typed, by the rule glyf's --device-id has;
// -1 for text that is none.
EMSCRIPTEN_KEEPALIVE int GlyfDeviceIdFrom(const char* text) {
  std::optional<std::uint8_t> id = frontend::ParseDeviceId(text);
  return id ? *id : -1;
}

// The SysEx ID of the name messages from the next one on (0-127).
EMSCRIPTEN_KEEPALIVE void GlyfSetDeviceId(int id) {
  Settings().device_id = static_cast<std::uint8_t>(id & frontend::kMostDeviceId);
}

// GLYF.CFG on drive C:, as the page keeps it: its bytes, or none for a
// count below 0.
EMSCRIPTEN_KEEPALIVE void GlyfConfigPut(const std::uint8_t* bytes, int count) {
  if (count < 0)
    DriveC().Remove(app::kConfigFileName);
  else
    DriveC().Put(app::kConfigFileName, {bytes, bytes + count});
}

// GLYF.CFG as the program left it: its size (-1: no file), then its bytes.
EMSCRIPTEN_KEEPALIVE int GlyfConfigSize() {
  const pc::sim::MemoryDrive::Bytes* file = DriveC().Find(app::kConfigFileName);
  return file ? static_cast<int>(file->size()) : -1;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* GlyfConfigBytes() {
  const pc::sim::MemoryDrive::Bytes* file = DriveC().Find(app::kConfigFileName);
  return file ? file->data() : nullptr;
}

// One run of the program, from power-on to its end: the exit status.
EMSCRIPTEN_KEEPALIVE int GlyfRun(int mono) {
  // A run the machine stopped may have left files open: a new one starts clean.
  DriveC().DropOpenFiles();
  Page page;
  // A name the last run typed into its field went with that run.
  if (const auto& names = Settings().names) NamesFrom(names->next(), names->sent());
  pc::sim::MachineOptions machine = web::PageMachineOptions(mono != 0, DriveC());
  frontend::ProgramRun run(machine, page);
  page.Watch(run.screen());
  frontend::RunEnd end = run.Run([] { app::GlyfMain(); });
  // Its lines as the page's sentences; the counts stay in the status line.
  std::string report;
  for (std::string line : frontend::EndOfRunReport({end, nullptr, machine, true})) {
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
      line[0] = static_cast<char>(line[0] - 'a' + 'A');
    report += (report.empty() ? "" : " ") + line + ".";
  }
  JsRunReport(report.c_str());
  Show(run.screen());
  return end.fault.empty() ? end.status : kMachineStopped;
}

}  // extern "C"
