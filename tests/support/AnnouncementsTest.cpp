#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Announcements.h"
#include "tests/fakes/Fakes.h"

namespace vormel {
namespace {

class RecordingPlayer final : public TWavePlayer {
 public:
  bool PlayWave(const std::string& fileName) override {
    Played.push_back(fileName);
    return true;
  }
  std::vector<std::string> Played;
};

class AnnouncerTest : public ::testing::Test {
 protected:
  std::unique_ptr<TSrvMsgRec> Next() { return Control.PopServerMessage(); }

  test::FakeClock Clock;
  TControlIntf Control{Clock};
  test::RecordingLog Log;
  RecordingPlayer Player;
  TAnnouncer Announcer{Control, Log, Player};
};

// Every announcement queues a server message and logs its text; with sounds off nothing
// is played.
TEST_F(AnnouncerTest, SoundsOffQueuesAndLogsOnly) {
  Announcer.Announce(515, 515);
  Announcer.AnnounceText("free text", 203);
  Announcer.AnnounceInfo("Start běhu simulace");

  auto m = Next();
  EXPECT_EQ(m->Text, "");
  EXPECT_EQ(m->MsgId, 515);
  EXPECT_EQ(m->SoundId, 515);
  m = Next();
  EXPECT_EQ(m->Text, "free text");
  EXPECT_EQ(m->MsgId, 999999);
  EXPECT_EQ(m->SoundId, 203);
  m = Next();
  EXPECT_EQ(m->Text, "Start běhu simulace");
  EXPECT_EQ(m->MsgId, 999999);
  EXPECT_EQ(m->SoundId, 999999);
  EXPECT_EQ(Next(), nullptr);

  EXPECT_EQ(Log.Lines,
            (std::vector<std::string>{"Zapnutí kondenzátního čerpadla od úrovně výkonu reaktoru",
                                      "free text", "Start běhu simulace"}));
  EXPECT_TRUE(Player.Played.empty());
}

// With sounds on, a sound number above zero is played from ../WAV; zero or an info never.
TEST_F(AnnouncerTest, SoundsOnPlaysTheNumberedFile) {
  Announcer.SoundsOn = true;
  Announcer.Announce(515, 515);
  Announcer.AnnounceText("big number", 123456);
  Announcer.AnnounceText("no sound", 0);
  Announcer.AnnounceInfo("never a sound");
  EXPECT_EQ(Player.Played, (std::vector<std::string>{"../WAV/CZ00515.WAV", "../WAV/CZ123456.WAV"}));
}

// An installed server that finds no ../WAV plays from the folder it was given.
TEST_F(AnnouncerTest, SoundsComeFromTheGivenFolder) {
  TAnnouncer installed{Control, Log, Player, "/usr/share/vormel/WAV"};
  installed.SoundsOn = true;
  installed.Announce(301, 301);
  EXPECT_EQ(Player.Played, (std::vector<std::string>{"/usr/share/vormel/WAV/CZ00301.WAV"}));
}

TEST(MessageText, LanguagesAndUnknownNumbers) {
  test::RecordingAnnouncer announcer;
  EXPECT_EQ(announcer.MessageText(9), "Start běhu simulace");
  EXPECT_EQ(announcer.MessageText(12), "Konec běhu simulace");
  EXPECT_EQ(announcer.MessageText(250), "");
  EXPECT_EQ(announcer.MessageText(4711), "");
  announcer.Language = 1;
  EXPECT_EQ(announcer.MessageText(9), "Start of simulation");
  EXPECT_EQ(announcer.MessageText(12), "End of simulation");
}

// The real player returns at once, without a sound, for a file that is not there.
TEST(AlsaWavePlayer, MissingFileIsNoSound) {
  TAlsaWavePlayer player;
  EXPECT_FALSE(player.PlayWave("../WAV/CZ99998.WAV"));
  EXPECT_FALSE(player.PlayWave("/"));
}

}  // namespace
}  // namespace vormel
