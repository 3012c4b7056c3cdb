// What glyf tells the user about a run's messages: the status line as names
// go out and connections come and go, cut to the terminal's width with the
// destination and the counts kept, and the summary at the end.
#include "frontend/delivery_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/text_columns.h"
#include "name_message_test_base.h"

namespace frontend {
namespace {

// Expected lines are built from the messages MessageFor makes, so a test feeds the log the same
// bytes whose length it then looks for on the status line.
class DeliveryLogTest : public NameMessageTest {
 protected:
  // Takes the size from the message itself, so the expected byte counts follow the message format
  // instead of being fixed in each string.
  std::string Bytes(const std::string& name) { return std::to_string(MessageFor(name).size()); }

  // The fields in order: the name shown, whether it is a file that keeps the messages, why a file
  // is used, and the path of an extra copy. The summary cases further down show each one in words.
  const Destination jack_port_{"jack:receiver:in", false, "", ""};
};

// One log is carried through a whole run, so each expectation depends on the calls before it. The
// name delivered while nothing was connected stays counted as "1 to no one" after the connection
// comes and after it goes again.
TEST_F(DeliveryLogTest, TheStatusLineFollowsNamesAndConnections) {
  DeliveryLog log({"jack:Glyphcaster:Glyphcaster", false, "", ""}, Reach::kNotConnected);
  EXPECT_EQ(log.StatusLine(100),
            "→ jack:Glyphcaster:Glyphcaster, not connected | no name sent yet");
  EXPECT_TRUE(log.warning());
  log.Delivered(MessageFor("Alone"), Reach::kNotConnected);
  EXPECT_EQ(log.StatusLine(100),
            "→ jack:Glyphcaster:Glyphcaster, not connected | 1 name sent, 1 to no one | last "
            "\"Alone\" " +
                Bytes("Alone") + " bytes");
  // SetReach returns whether the state changed. The warning follows the present reach: it clears
  // on connecting although a name already went to no one, and comes back with kGone.
  EXPECT_TRUE(log.SetReach(Reach::kConnected));
  EXPECT_FALSE(log.SetReach(Reach::kConnected)) << "no change the second time";
  EXPECT_FALSE(log.warning());
  log.Delivered(MessageFor("Grand Piano"), Reach::kConnected);
  // Six bytes that are not a name message: they count as "1 other message", leave the name count
  // at 2, and the last part gives only their size, with no quoted name.
  log.Delivered(std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, Reach::kConnected);
  EXPECT_EQ(
      log.StatusLine(120),
      "→ jack:Glyphcaster:Glyphcaster, connected | 2 names sent, 1 to no one, 1 other message "
      "| last message 6 bytes");
  log.SetReach(Reach::kGone);
  EXPECT_TRUE(log.warning());
  // rfind with position 0 can match only at the start, so this checks how the line begins and
  // leaves the rest open.
  EXPECT_EQ(log.StatusLine(120).rfind("→ jack:Glyphcaster:Glyphcaster, gone | 2 names", 0), 0u);
  EXPECT_EQ(log.names(), 2);
  EXPECT_EQ(log.names_to_no_one(), 1);
}

TEST_F(DeliveryLogTest, ANarrowLineKeepsWhereAndHowMany) {
  DeliveryLog log(jack_port_, Reach::kConnected);
  log.Delivered(MessageFor("9999999999999999"), Reach::kConnected);
  std::string whole = "→ jack:receiver:in, connected | 1 name sent | last \"9999999999999999\" " +
                      Bytes("9999999999999999") + " bytes";
  EXPECT_EQ(log.StatusLine(200), whole);
  // The arrow is three bytes in UTF-8 but takes one column, hence the byte size less 2. This holds
  // only while the rest of the line is ASCII.
  EXPECT_EQ(ColumnsOf(whole), static_cast<int>(whole.size()) - 2) << "the arrow is one column";
  // The last name gives way first, from its end.
  EXPECT_EQ(log.StatusLine(45), "→ jack:receiver:in, connected | 1 name sent");
  // Destination and count take 43 columns. At 53 the ten left hold the separator, the word last,
  // the opening quote and one digit; at 45 the two left could hold only a bare separator, so the
  // line stops at 43.
  EXPECT_EQ(log.StatusLine(53), "→ jack:receiver:in, connected | 1 name sent | last \"9");
  EXPECT_EQ(log.StatusLine(0), "");
  // A destination too long for the room gives up its middle.
  std::string path = "/home/someone/a/very/deep/folder/of/many/levels/GLYF.SYX";
  // At 50 columns, "Kept in " takes 8 and " | no name kept yet" takes 19, which leaves 23 for the
  // path: its first 10 characters, three dots and its last 10. Both the top folder and the file
  // name stay readable.
  DeliveryLog file({path, true, "no MIDI system runs", ""}, Reach::kKept);
  std::string line = file.StatusLine(50);
  EXPECT_EQ(line, "Kept in /home/some...s/GLYF.SYX | no name kept yet");
  // Characters outside ASCII count as the columns they take, and are never cut apart.
  DeliveryLog wide({"jack:合成器:入力", false, "", ""}, Reach::kConnected);
  // The whole line takes 48 columns, as each of the five CJK characters is two wide, so each width
  // tried here cuts it. The loop starts at 1 because width 0 gives an empty line, which has no
  // last character to look at.
  for (int columns = 1; columns < 40; ++columns) {
    std::string cut = wide.StatusLine(columns);
    EXPECT_LE(ColumnsOf(cut), columns) << cut;
    // Its last character whole: as long as its lead byte says.
    std::size_t lead = cut.size() - 1;
    while (lead > 0 && (static_cast<unsigned char>(cut[lead]) & 0xC0) == 0x80) --lead;
    auto b = static_cast<unsigned char>(cut[lead]);
    // The lead byte tells the length of its sequence: 合 is E5 90 88, and E5 lies between E0 and
    // F0, so three bytes must remain from there to the end. Fewer would mean the cut fell inside
    // the character.
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    EXPECT_EQ(cut.size() - lead, length) << cut;
  }
}

TEST_F(DeliveryLogTest, TheSummarySaysHowManyWentWhere) {
  std::vector<std::uint8_t> name = MessageFor("Strings");
  std::vector<std::uint8_t> other{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  // A row is one whole run: the names are delivered with the reaches in sends, then perhaps one
  // message that is no name, and the summary is compared in full.
  struct Case {
    Destination destination;
    std::vector<Reach> sends;  // a name each
    bool other_message;
    std::string summary;
  };
  // The wording depends on how many names missed: two of three gives "2 of them to no connected
  // port", while a single name that missed drops the "of them". An unknown reach is said once for
  // the run, not counted.
  const Case kCases[] = {
      {jack_port_,
       {Reach::kConnected, Reach::kConnected, Reach::kConnected},
       false,
       "3 names sent to jack:receiver:in"},
      {jack_port_,
       {Reach::kNotConnected, Reach::kConnected, Reach::kNotConnected},
       false,
       "3 names sent to jack:receiver:in, 2 of them to no connected port"},
      {jack_port_,
       {Reach::kNotConnected},
       false,
       "1 name sent to jack:receiver:in, to no connected port"},
      {jack_port_, {}, false, "no names sent to jack:receiver:in"},
      {{"alsa:Glyphcaster", false, "", ""},
       {Reach::kUnknown, Reach::kUnknown},
       false,
       "2 names sent to alsa:Glyphcaster, whether anything was connected is unknown"},
      {{"/d/GLYF.SYX", true, "no MIDI system runs", ""},
       {Reach::kKept, Reach::kKept},
       true,
       "2 names kept in /d/GLYF.SYX (no MIDI system runs), and 1 other message"},
      {{"jack:receiver:in", false, "", "/tmp/copy.syx"},
       {Reach::kConnected},
       false,
       "1 name sent to jack:receiver:in; also kept in /tmp/copy.syx"},
  };
  for (const Case& c : kCases) {
    // The log starts as connected even for the file and for the unknown reach, so the expected
    // words have to come from the destination and from the reach given with each name.
    DeliveryLog log(c.destination, Reach::kConnected);
    for (Reach r : c.sends) log.Delivered(name, r);
    if (c.other_message) log.Delivered(other, Reach::kKept);
    EXPECT_EQ(log.Summary(), c.summary);
  }
}

TEST_F(DeliveryLogTest, XrunsAreSaidWithTheMessagesTheyMayHaveDropped) {
  struct Case {
    Xruns xruns;
    std::string status;   // after "→ jack:receiver:in, connected"
    std::string summary;  // after "2 names sent to jack:receiver:in"
  };
  // The pair is xruns first, then messages maybe missed. An xrun that missed nothing, {1, 0}, adds
  // no words to either line; {3, 2} names both numbers, each with its own plural.
  const Case kCases[] = {
      {{0, 0}, " | 2 names sent", ""},
      {{1, 0}, " | 2 names sent", ""},
      {{1, 1},
       " | 2 names sent, 1 maybe missed (1 xrun)",
       "; 1 message may have been missed in 1 JACK xrun (cycles the server overran)"},
      {{3, 2},
       " | 2 names sent, 2 maybe missed (3 xruns)",
       "; 2 messages may have been missed in 3 JACK xruns (cycles the server overran)"},
  };
  for (const Case& c : kCases) {
    DeliveryLog log(jack_port_, Reach::kConnected);
    log.Delivered(MessageFor("Bass"), Reach::kConnected);
    log.Delivered(MessageFor("Flute"), Reach::kConnected);
    // A new log stands at no xruns, so {0, 0} is no change, while {1, 0} is one even though no
    // line shows it.
    EXPECT_EQ(log.SetXruns(c.xruns), c.xruns.xruns > 0) << "an xrun changes the log";
    EXPECT_FALSE(log.SetXruns(c.xruns)) << "no change the second time";
    EXPECT_EQ(log.StatusLine(200), "→ jack:receiver:in, connected" + c.status +
                                       " | last \"Flute\" " + Bytes("Flute") + " bytes");
    // The port is connected throughout, so the warning here comes from the missed messages alone.
    EXPECT_EQ(log.warning(), c.xruns.messages_maybe_missed > 0);
    EXPECT_EQ(log.Summary(), "2 names sent to jack:receiver:in" + c.summary);
  }
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

// The run's SysEx ID and the place in a list of names, beside the log's
// own words: first on the status line, where a narrow one keeps them, and
// in the summary.
TEST_F(DeliveryLogTest, TheLinesSayTheSysExIdAndWhereAListIs) {
  DeliveryLog log(jack_port_, Reach::kConnected);
  log.Delivered(MessageFor("Warm Pad"), Reach::kConnected);
  // SysEx ID 16, then the list: 40 names, the next at index 2 counted from 0, 1 sent, and the next
  // name's text. Index 2 is shown as "name 3 of 40".
  RunNotes notes{16, ListPlace{40, 2, 1, "Bass"}};
  EXPECT_EQ(log.StatusLine(200, notes),
            "name 3 of 40: Bass | \u2192 jack:receiver:in for SysEx ID 16, connected | 1 name "
            "sent | last \"Warm Pad\" " +
                Bytes("Warm Pad") + " bytes");
  // Where the list is stays in view; the destination gives up its middle.
  std::string narrow = log.StatusLine(60, notes);
  EXPECT_EQ(narrow.rfind("name 3 of 40: Bass | \u2192 jack", 0), 0u) << narrow;
  EXPECT_LE(ColumnsOf(narrow), 60);
  EXPECT_EQ(log.Summary(notes),
            "1 name sent to jack:receiver:in for SysEx ID 16; the list: 1 of 40 names sent");
  // A next index equal to the list's length means the list is done. Its sent count is separate and
  // may be lower, here 38 of 40.
  EXPECT_EQ(
      log.StatusLine(200, {0, ListPlace{40, 40, 38, ""}})
          .rfind("list done: 38 of 40 sent | \u2192 jack:receiver:in, connected | 1 name sent", 0),
      0u);
  EXPECT_EQ(log.Summary({0, ListPlace{1, 1, 1, ""}}),
            "1 name sent to jack:receiver:in; the list: 1 of 1 name sent");
  EXPECT_EQ(log.StatusLine(200, {}), log.StatusLine(200)) << "ID 0 and no list add nothing";

  DeliveryLog file({"/d/GLYF.SYX", true, "no MIDI system runs", ""}, Reach::kKept);
  file.Delivered(MessageFor("Bass"), Reach::kKept);
  EXPECT_EQ(
      file.StatusLine(200, {127, ListPlace{2, 2, 2, ""}})
          .rfind("list done: 2 of 2 kept | Kept in /d/GLYF.SYX for SysEx ID 127 | 1 name kept", 0),
      0u);
  // For a file both the log's words and the list's say "kept" instead of "sent", and the SysEx ID
  // goes before the reason in brackets.
  EXPECT_EQ(file.Summary({127, ListPlace{2, 2, 2, ""}}),
            "1 name kept in /d/GLYF.SYX for SysEx ID 127 (no MIDI system runs); the list: 2 of 2 "
            "names kept");
}

}  // namespace
}  // namespace frontend
