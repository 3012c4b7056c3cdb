/*
 * Checks how MIDI ports are recognised as hardware, chosen and listed, with port lists built by
 * hand so that no real MIDI system matters. ChoosePort takes such a list and an optional request
 * and answers with a kind, and the kind decides which other fields of the answer mean something.
 * ListPorts and ListPortNames turn the same list into text. A port's position in the whole list
 * ties them together: it is the number printed, the number a request may give and the number
 * reported in matches.
 */
#include "glyf/midi/ports.h"

#include <gtest/gtest.h>

namespace glyf {
namespace {

// The decision rests on the client number in the "client:port" pair that ends the name: 16 and 20
// count as cards, 14 and 128 do not. A name without such a pair, even one with a colon like
// "receiver:in", is no hardware.
TEST(MidiPorts, AlsaHardwareIsACardsClient) {
  EXPECT_FALSE(IsAlsaHardwarePort("Midi Through:Midi Through Port-0 14:0"));
  EXPECT_TRUE(IsAlsaHardwarePort("UM-ONE:UM-ONE MIDI 1 20:0"));
  EXPECT_TRUE(IsAlsaHardwarePort("K2000:port 16:1"));
  EXPECT_FALSE(IsAlsaHardwarePort("VMPK Input:in 128:0"));
  EXPECT_FALSE(IsAlsaHardwarePort("no numbers"));
  EXPECT_FALSE(IsAlsaHardwarePort("receiver:in"));
}

TEST(MidiPorts, Choosing) {
  const MidiPort through{MidiApi::kAlsa, 0, "Midi Through:Midi Through Port-0 14:0", false};
  const MidiPort card{MidiApi::kAlsa, 1, "UM-ONE:UM-ONE MIDI 1 20:0", true};
  const MidiPort card2{MidiApi::kAlsa, 2, "K2000:K2000 MIDI 1 24:0", true};
  const MidiPort jack_rx{MidiApi::kJack, 0, "receiver:in", false};
  const MidiPort jack_hw{MidiApi::kJack, 1, "system:midi_playback_1", true};
  using Kind = PortChoice::Kind;
  // One row is a port list, a request and the expected answer. The request is nullopt when the
  // user named no port, which lets a single hardware port be taken by itself; with two, or none,
  // the answer is a virtual port and not an error.
  struct Case {
    const char* name;
    MidiSystem system;
    std::optional<std::string> request;
    Kind kind;
    MidiPort port;
    // Compared only in rows that expect kVirtual, so the default stands unused in the others.
    MidiApi api = MidiApi::kAlsa;
    // Positions in the system's whole list, not the ports' own numbers: for "r" the second match
    // is 1, though rx_a is number 0 within JACK.
    std::vector<std::size_t> matches = {};
  };
  const MidiPort rx_a{MidiApi::kJack, 0, "receiver:in", false};
  const MidiPort rx_b{MidiApi::kJack, 1, "receiver-2:in", false};
  const MidiPort upper{MidiApi::kJack, 2, "Receiver:in", false};
  // Three names that differ by case or by a suffix show the order of the search: the exact
  // spelling first, then the whole name in any case, then a part of it. So "receiver:in" finds
  // position 0 alone, "RECEIVER:IN" finds 0 and 2, and "ceiv" finds all three.
  const MidiSystem two_receivers{{MidiApi::kJack}, {rx_a, rx_b, upper}};
  const Case cases[] = {
      {"no system", {}, std::nullopt, Kind::kNoSystem, {}},
      {"no system, a port asked for", {}, "um-one", Kind::kNotFound, {}},
      {"one hardware port", {{MidiApi::kAlsa}, {through, card}}, std::nullopt, Kind::kPort, card},
      {"two hardware ports: virtual",
       {{MidiApi::kAlsa}, {through, card, card2}},
       std::nullopt,
       Kind::kVirtual,
       {}},
      {"no hardware: virtual", {{MidiApi::kAlsa}, {through}}, std::nullopt, Kind::kVirtual, {}},
      {"JACK only",
       {{MidiApi::kJack}, {jack_rx}},
       std::nullopt,
       Kind::kVirtual,
       {},
       MidiApi::kJack},
      {"JACK hardware", {{MidiApi::kJack}, {jack_rx, jack_hw}}, std::nullopt, Kind::kPort, jack_hw},
      {"ALSA without ports, JACK with",
       {{MidiApi::kAlsa, MidiApi::kJack}, {jack_hw}},
       std::nullopt,
       Kind::kPort,
       jack_hw},
      {"by number",
       {{MidiApi::kAlsa, MidiApi::kJack}, {through, card, jack_rx}},
       "2",
       Kind::kPort,
       jack_rx},
      {"number out of range", {{MidiApi::kAlsa}, {through, card}}, "7", Kind::kNotFound, {}},
      {"part of a name, any case",
       {{MidiApi::kAlsa}, {through, card}},
       "um-one",
       Kind::kPort,
       card},
      {"exact name before a part",
       {{MidiApi::kAlsa}, {card2, {MidiApi::kAlsa, 3, "k2", false}}},
       "K2",
       Kind::kPort,
       {MidiApi::kAlsa, 3, "k2", false}},
      {"client number", {{MidiApi::kAlsa}, {through, card}}, "20:0", Kind::kPort, card},
      {"api prefix",
       {{MidiApi::kAlsa, MidiApi::kJack}, {through, jack_rx}},
       "jack:in",
       Kind::kPort,
       jack_rx},
      {"api prefix excludes others",
       {{MidiApi::kAlsa, MidiApi::kJack}, {through, jack_rx}},
       "alsa:receiver",
       Kind::kNotFound,
       {}},
      {"nothing matches", {{MidiApi::kAlsa}, {through}}, "k2000", Kind::kNotFound, {}},
      {"a part of two names is refused with both",
       {{MidiApi::kAlsa}, {through, card, card2}},
       "midi 1",
       Kind::kAmbiguous,
       {},
       MidiApi::kAlsa,
       {1, 2}},
      {"a part of two names, two systems",
       {{MidiApi::kAlsa, MidiApi::kJack}, {through, rx_a}},
       "r",
       Kind::kAmbiguous,
       {},
       MidiApi::kAlsa,
       {0, 1}},
      {"an exact name wins over the names it is part of", two_receivers, "receiver:in", Kind::kPort,
       rx_a},
      {"exact with the api named", two_receivers, "JACK:Receiver:in", Kind::kPort, upper},
      {"another case, one port", two_receivers, "RECEIVER-2:IN", Kind::kPort, rx_b},
      {"another case, two ports",
       two_receivers,
       "RECEIVER:IN",
       Kind::kAmbiguous,
       {},
       MidiApi::kAlsa,
       {0, 2}},
      {"a part of three", two_receivers, "ceiv", Kind::kAmbiguous, {}, MidiApi::kAlsa, {0, 1, 2}},
      {"the api narrows a part to one",
       {{MidiApi::kAlsa, MidiApi::kJack}, {through, rx_a}},
       "jack:r",
       Kind::kPort,
       rx_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortChoice choice = ChoosePort(c.system, c.request);
    EXPECT_EQ(choice.kind, c.kind);
    // The expected port is left empty in rows of another kind, so it is compared only here.
    if (c.kind == Kind::kPort) {
      EXPECT_EQ(choice.port, c.port);
    }
    if (c.kind == Kind::kVirtual) {
      EXPECT_EQ(choice.api, c.api);
    }
    // Compared for every kind: an answer that is not ambiguous must leave the matches empty.
    EXPECT_EQ(choice.matches, c.matches);
  }
}

// The JACK port has number 0 within its own system but is listed as 1, its place across both
// systems.
TEST(MidiPorts, ListNumbersThePortsAsPortTakesThem) {
  MidiSystem system{{MidiApi::kAlsa, MidiApi::kJack},
                    {{MidiApi::kAlsa, 0, "Midi Through:Midi Through Port-0 14:0", false},
                     {MidiApi::kJack, 0, "system:midi_playback_1", true}}};
  EXPECT_EQ(ListPorts(system),
            "Port  System  Name\n"
            "   0  alsa    Midi Through:Midi Through Port-0 14:0\n"
            "   1  jack    system:midi_playback_1  (hardware)\n");
  EXPECT_NE(ListPorts({}).find("No MIDI system"), std::string::npos);
  // A list narrowed to some positions keeps the original numbers, so what the user reads there can
  // still be given as the request.
  EXPECT_EQ(ListPorts(system, {1}),
            "Port  System  Name\n"
            "   1  jack    system:midi_playback_1  (hardware)\n");
  // The name carries raw escape and bell bytes, which a terminal would obey instead of showing;
  // the list must print them as hex text.
  MidiSystem hostile{{MidiApi::kJack}, {{MidiApi::kJack, 0, "evil:\x1b]0;x\x07\x1b[21t", false}}};
  EXPECT_EQ(ListPorts(hostile),
            "Port  System  Name\n"
            "   0  jack    evil:\\x1b]0;x\\x07\\x1b[21t\n");
}

// The plain list, for scripts and the completion: each name as --port takes
// it, nothing else, and nothing at all without a port.
TEST(MidiPorts, PlainListIsOneNameALine) {
  MidiSystem system{{MidiApi::kAlsa, MidiApi::kJack},
                    {{MidiApi::kAlsa, 0, "Midi Through:Midi Through Port-0 14:0", false},
                     {MidiApi::kJack, 0, "system:midi_playback_1", true},
                     {MidiApi::kJack, 1, "evil:\x1b]0;x\x07", false}}};
  EXPECT_EQ(ListPortNames(system),
            "Midi Through:Midi Through Port-0 14:0\n"
            "system:midi_playback_1\n"
            "evil:\\x1b]0;x\\x07\n");
  // Unlike ListPorts, which explains that there is no MIDI system, this stays empty, as a script
  // would take any line for a port name.
  EXPECT_EQ(ListPortNames({}), "");
  EXPECT_EQ(ListPortNames({{MidiApi::kJack}, {}}), "");
}

}  // namespace
}  // namespace glyf
