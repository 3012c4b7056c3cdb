// The page's status in glyf's words as its script drives it: messages kept
// for the download until an output is chosen, an output's counts that
// survive a switch to another and back, an output gone, a failed send that
// counts nowhere, and a message kept while an output was still current.
#include "web/page_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/name_message_test_base.h"

namespace web {
namespace {

constexpr int kColumns = 200;

class PageStatusTest : public frontend::NameMessageTest {
 protected:
  std::string Line() const { return status.log().StatusLine(kColumns); }
  // Sends the name with this outcome; its size as the line gives it.
  std::string Handle(const std::string& name, SendOutcome outcome) {
    std::vector<std::uint8_t> message = MessageFor(name);
    // Noted where the status says, as a run notes it.
    frontend::Handed handed = status.Taken(outcome);
    if (handed.log != nullptr) handed.log->Delivered(message, handed.reach);
    return std::to_string(message.size()) + " bytes";
  }

  PageStatus status;
};

TEST_F(PageStatusTest, KeptForTheDownloadUntilAnOutputTakesThem) {
  EXPECT_EQ(Line(), "Kept in this page for the .syx download | no name kept yet");
  std::string bytes = Handle("kept 1", SendOutcome::kKept);
  EXPECT_EQ(Line(),
            "Kept in this page for the .syx download | 1 name kept | last \"kept 1\" " + bytes);
  EXPECT_FALSE(status.log().warning()) << "keeping is no warning: the download has them";

  status.OutputChanged(OutputState::kConnected, "out-1", "K2000 cable");
  EXPECT_EQ(Line(), "\u2192 K2000 cable, connected | no name sent yet");
  bytes = Handle("Piano 1", SendOutcome::kSent);
  EXPECT_EQ(Line(), "\u2192 K2000 cable, connected | 1 name sent | last \"Piano 1\" " + bytes);
}

TEST_F(PageStatusTest, EachOutputKeepsItsCountsAcrossASwitch) {
  status.OutputChanged(OutputState::kConnected, "a", "USB MIDI 1");
  Handle("one", SendOutcome::kSent);
  std::string two = Handle("two", SendOutcome::kSent);
  status.OutputChanged(OutputState::kConnected, "b", "USB MIDI 2");
  std::string three = Handle("three", SendOutcome::kSent);
  EXPECT_EQ(Line(), "\u2192 USB MIDI 2, connected | 1 name sent | last \"three\" " + three);
  status.OutputChanged(OutputState::kKept, "", "");
  EXPECT_EQ(Line(), "Kept in this page for the .syx download | no name kept yet");
  // Told by its id: a name the port changed keeps the name it was first known by.
  status.OutputChanged(OutputState::kConnected, "a", "USB MIDI 1 renamed");
  EXPECT_EQ(Line(), "\u2192 USB MIDI 1, connected | 2 names sent | last \"two\" " + two);
}

TEST_F(PageStatusTest, AGoneOutputWarnsAndAFailedSendCountsNowhere) {
  status.OutputChanged(OutputState::kConnected, "out-1", "K2000 cable");
  std::string bytes = Handle("went out", SendOutcome::kSent);
  status.OutputChanged(OutputState::kGone, "out-1", "K2000 cable");
  EXPECT_TRUE(status.log().warning());
  Handle("lost", SendOutcome::kFailed);
  EXPECT_EQ(Line(), "\u2192 K2000 cable, gone | 1 name sent | last \"went out\" " + bytes);
  status.OutputChanged(OutputState::kConnected, "out-1", "K2000 cable");
  EXPECT_FALSE(status.log().warning()) << "back when it returns";
}

TEST_F(PageStatusTest, AMessageKeptWhileAnOutputIsCurrentCountsAsKept) {
  status.OutputChanged(OutputState::kConnected, "out-1", "K2000 cable");
  std::string bytes = Handle("kept", SendOutcome::kKept);
  EXPECT_EQ(Line(), "\u2192 K2000 cable, connected | no name sent yet");
  status.OutputChanged(OutputState::kKept, "", "");
  EXPECT_EQ(Line(),
            "Kept in this page for the .syx download | 1 name kept | last \"kept\" " + bytes);
}

}  // namespace
}  // namespace web
