// The page's PC: the program on the simulated PC, run from the page's script.
// The screen goes to the page at every key wait, where the run suspends into
// the browser's event loop (Asyncify) until a key comes; the card's MIDI
// bytes go to the page as whole messages, for Web MIDI. The one file of the
// page that knows the simulated machine.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/glyf.h"
#include "host/midi/midi_assembler.h"
#include "pc/sim/cp437.h"
#include "pc/sim/machine.h"
#include "web/browser_key.h"
#include "web/name_reader.h"
#include "web/page_machine.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// Drive C: a folder of the page's in-memory file system; the page keeps
// GLYF.CFG from it in the browser's storage.
constexpr const char* kDriveFolder = "/c";
constexpr int kKeyNameBytes = 16;
// The machine stopped (a fault of the simulated PC, not the program's end).
constexpr int kMachineStopped = -1;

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
// A key typed ahead, or -1 when none waits.
EM_JS(int, JsTypedAhead, (char* name, int name_bytes),
      { return GlyfPage.typedAhead(name, name_bytes); });
// A whole MIDI message, with the object name it carries when it is a name
// message (name null otherwise); 0 when the MIDI output failed.
EM_JS(int, JsSend, (const std::uint8_t* bytes, int count, const char* name), {
  return GlyfPage.send(HEAPU8.slice(bytes, bytes + count), name ? UTF8ToString(name) : null) ? 1
                                                                                             : 0;
});
EM_JS(void, JsBeep, (), { GlyfPage.beep(); });
EM_JS(void, JsMachineStopped, (const char* reason),
      { GlyfPage.machineStopped(UTF8ToString(reason)); });

void Show(pc::sim::Machine& machine) {
  static std::array<std::uint16_t, kRows * kColumns> cells;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) cells[r * kColumns + c] = machine.Cell(r + 1, c + 1);
  pc::CursorState cursor = machine.Cursor(0);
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

// Waits for keys; every key typed ahead goes into the machine's queue too, so
// that a DOS flush of type-ahead throws them away as on a PC.
void TakeKeys(pc::sim::Machine& machine) {
  char name[kKeyNameBytes] = {};
  for (int packed = JsNextKey(name, kKeyNameBytes); packed >= 0;
       packed = JsTypedAhead(name, kKeyNameBytes)) {
    if (pc::KeyCode code = PcKey(packed, name); code != 0) machine.PushKey(code);
  }
}

}  // namespace

extern "C" {

// The glyph of each code page 437 byte as Unicode, for the page's painter.
EMSCRIPTEN_KEEPALIVE const char32_t* GlyfGlyphs() {
  return pc::sim::kCp437;
}

// One run of the program, from power-on to its end: the exit status.
EMSCRIPTEN_KEEPALIVE int GlyfRun(int mono) {
  std::error_code ec;
  std::filesystem::create_directories(kDriveFolder, ec);
  pc::sim::Machine machine(web::PageMachineOptions(mono != 0, kDriveFolder));
  machine.SetClock(pc::sim::HostTickClock());

  host::MidiAssembler assembler;
  std::vector<host::MidiAssembler::Message> messages;
  machine.SetMidiSink([&](std::uint8_t byte) {
    assembler.Put(byte, messages);
    bool delivered = true;
    for (const auto& message : messages) {
      // The status line's model: the name a message carries is read here,
      // and the page counts what was sent, kept or failed. This is where
      // glyf's status model (host/status) takes over once it serves both.
      std::optional<std::string> name = web::NameInMessage(message);
      delivered = delivered && JsSend(message.data(), static_cast<int>(message.size()),
                                      name ? name->c_str() : nullptr) != 0;
    }
    messages.clear();
    return delivered;
  });
  machine.on_beep = [] { JsBeep(); };
  machine.key_source = [](pc::sim::Machine& m) {
    while (m.keys_left() == 0) {
      Show(m);
      TakeKeys(m);
    }
  };

  int status = kMachineStopped;
  try {
    status = machine.Run([] { app::GlyfMain(); });
  } catch (const std::exception& e) {
    JsMachineStopped(e.what());
  }
  Show(machine);
  return status;
}

}  // extern "C"
