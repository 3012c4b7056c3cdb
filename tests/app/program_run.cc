/*
 * Lets a test set up one run and read back its results: the configuration and the keys go in
 * first, then the program runs, and after that the configuration, the port accesses and the screen
 * are read. Keys, screen cells and attributes all go through the one machine of the fixture, so a
 * read shows its state at the time of the call. NameMessage stands apart, with a machine and a
 * host of its own.
 */
#include "program_run.h"

#include <iconv.h>

#include <fstream>
#include <iterator>

#include "app/glyf.h"
#include "app/name_message.h"
#include "midi/mpu401_uart.h"

namespace glyf::testing {

std::string Utf8(const std::string& cp437) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no CP437";
    return cp437;
  }
  std::string in = cp437;
  // A code page 437 character is one byte and takes at most three in UTF-8, so four times the
  // input leaves room enough.
  std::string out(in.size() * 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size();
  std::size_t dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
    ADD_FAILURE() << "CP437 text did not convert";
  iconv_close(cd);
  // iconv counts dst_left down as it writes, so the difference is the length of the converted
  // text.
  out.resize(out.size() - dst_left);
  return out;
}

void ProgramRunTest::WriteConfig(const std::string& bytes) {
  std::ofstream(Config(), std::ios::binary) << bytes;
}

std::optional<std::string> ProgramRunTest::ReadConfig() const {
  std::ifstream in(Config(), std::ios::binary);
  // nullopt keeps a file that cannot be opened apart from an empty one.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ProgramRunTest::Keys(std::initializer_list<int> keys) {
  for (int k : keys) machine().PushKey(k);
}

void ProgramRunTest::Type(const std::string& text) {
  // The cast keeps characters from 80h up positive where char is signed; otherwise they would
  // become negative key codes.
  for (char c : text) machine().PushKey(static_cast<unsigned char>(c));
}

int ProgramRunTest::Run() {
  return RunProgram([] { app::GlyfMain(); });
}

std::vector<std::string> ProgramRunTest::CardTrace(std::uint16_t base) {
  std::vector<pc::sim::PortAccess> card;
  for (const auto& a : port_trace())
    if (a.port == base || a.port == base + 1) card.push_back(a);
  return TraceLines(card);
}

std::vector<std::string> ProgramRunTest::ResetTrace(std::uint16_t base) {
  const pc::sim::PortAccess::Kind in = pc::sim::PortAccess::kRead;
  const pc::sim::PortAccess::Kind out = pc::sim::PortAccess::kWrite;
  const std::uint16_t command = static_cast<std::uint16_t>(base + 1);
  return TraceLines({{out, command, 0xFF},
                     {in, base, 0xFE},
                     {in, command, 0xBF},
                     {out, command, 0x3F},
                     {in, base, 0xFE},
                     {in, command, 0xBF}});
}

std::string ProgramRunTest::Rows(int first, int last) {
  std::string text;
  for (int r = first; r <= last; ++r) text += RowText(machine(), r) + "\n";
  return Utf8(text);
}

std::string ProgramRunTest::AttributeRows(int first, int last,
                                          const std::map<std::uint8_t, char>& legend) {
  std::string text;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= machine().video().columns(); ++c) {
      // The attribute is the high byte of a cell; the character below it plays no part.
      auto it = legend.find(static_cast<std::uint8_t>(machine().Cell(r, c) >> 8));
      text += it == legend.end() ? '?' : it->second;
    }
    text += "\n";
  }
  return text;
}

std::vector<std::uint8_t> NameMessage(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  pc::sim::Machine m;
  StandInHost host;
  // The sink adds to bytes by reference while Run executes, so the host is attached before it.
  host.midi_sink = [&](std::uint8_t byte) {
    bytes.push_back(byte);
    return true;
  };
  m.Attach(host);
  m.Run([&] {
    const midi::PortSet ports = {0x331, 0x331, 0x330};
    midi::MpuReset(ports);
    app::SendNameMessage(ports,
                         base::TextView(name.data(), static_cast<std::uint16_t>(name.size())));
  });
  return bytes;
}

}  // namespace glyf::testing
