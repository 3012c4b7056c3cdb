/*
 * Feeds byte streams through a MidiAssembler and compares the messages that come out, in order.
 * Put takes one byte and appends to the list whatever that byte completes, so a partial message
 * lives in the assembler between calls, and in_sysex tells whether a system-exclusive one is still
 * open. The table gives each stream a fresh assembler; the length test uses one for both its
 * streams, which works because the F7 of the first leaves nothing open.
 */
#include "frontend/midi_assembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> Assemble(const Bytes& stream, MidiAssembler& assembler) {
  std::vector<Bytes> out;
  for (std::uint8_t b : stream) assembler.Put(b, out);
  return out;
}

TEST(MidiAssembler, StreamsBecomeWholeMessages) {
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<Bytes> messages;
    bool open_at_end;
  };
  // When a status byte ends system exclusive, the F7 the stream lacks is added. System common and
  // system exclusive both cancel running status: after F3 02 the bytes 41 00 give nothing, and F0
  // after 90 40 also discards the half-built note, so only F0 01 F7 comes out.
  const Case cases[] = {
      {"system exclusive",
       {0xF0, 0x07, 0x00, 0x78, 0x14, 0xF7},
       {{0xF0, 0x07, 0x00, 0x78, 0x14, 0xF7}},
       false},
      {"unfinished system exclusive waits", {0xF0, 0x07, 0x00}, {}, true},
      {"real time inside system exclusive goes first, alone",
       {0xF0, 0x07, 0xF8, 0x00, 0xFE, 0xF7},
       {{0xF8}, {0xFE}, {0xF0, 0x07, 0x00, 0xF7}},
       false},
      {"a status byte ends system exclusive as on the wire",
       {0xF0, 0x07, 0x00, 0x90, 0x40, 0x7F},
       {{0xF0, 0x07, 0x00, 0xF7}, {0x90, 0x40, 0x7F}},
       false},
      {"F0 inside system exclusive starts the next",
       {0xF0, 0x01, 0xF0, 0x02, 0xF7},
       {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}},
       false},
      {"running status writes the status out",
       {0x90, 0x40, 0x7F, 0x41, 0x00, 0x42, 0x10},
       {{0x90, 0x40, 0x7F}, {0x90, 0x41, 0x00}, {0x90, 0x42, 0x10}},
       false},
      {"program change and channel pressure take one data byte",
       {0xC3, 0x05, 0x06, 0xD0, 0x40},
       {{0xC3, 0x05}, {0xC3, 0x06}, {0xD0, 0x40}},
       false},
      {"real time inside a channel message",
       {0x80, 0x40, 0xF8, 0x00},
       {{0xF8}, {0x80, 0x40, 0x00}},
       false},
      {"system common cancels running status",
       {0x90, 0x40, 0x7F, 0xF3, 0x02, 0x41, 0x00},
       {{0x90, 0x40, 0x7F}, {0xF3, 0x02}},
       false},
      {"song position and tune request",
       {0xF2, 0x01, 0x02, 0xF6},
       {{0xF2, 0x01, 0x02}, {0xF6}},
       false},
      {"stray F7 and undefined F4 F5 are dropped", {0xF7, 0xF4, 0xF5, 0x40}, {}, false},
      {"data with no status is dropped",
       {0x01, 0x02, 0x90, 0x40, 0x7F},
       {{0x90, 0x40, 0x7F}},
       false},
      {"system exclusive after running status",
       {0x90, 0x40, 0xF0, 0x01, 0xF7, 0x41, 0x00},
       {{0xF0, 0x01, 0xF7}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiAssembler assembler;
    EXPECT_EQ(Assemble(c.stream, assembler), c.messages);
    EXPECT_EQ(assembler.in_sysex(), c.open_at_end);
  }
}

TEST(MidiAssembler, TheLongestNameMessageStaysWholeAndOverlongSysExIsCut) {
  MidiAssembler assembler;
  Bytes name_message(681, 0x01);
  name_message.front() = 0xF0;
  name_message.back() = 0xF7;
  EXPECT_EQ(Assemble(name_message, assembler), std::vector<Bytes>{name_message});

  // There is no F7 in this stream, so only the bound can split it: of twice the bound plus ten
  // bytes, two pieces come out and the rest waits in a message still open.
  Bytes endless(MidiAssembler::kMaxSysExBytes * 2 + 10, 0x05);
  endless.front() = 0xF0;
  std::vector<Bytes> pieces = Assemble(endless, assembler);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), MidiAssembler::kMaxSysExBytes);
  EXPECT_EQ(pieces[0][0], 0xF0);
  EXPECT_TRUE(assembler.in_sysex());
}

}  // namespace
}  // namespace frontend
