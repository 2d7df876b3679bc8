// The game's sound in the real scene, heard through the recording sound service: events sound
// in the frame their haptic fires, the switch mutes everything and is remembered, and the music
// plays on across a reload.
#include "platform/ui/TextLabel.h"
#include "presentation/GameSounds.h"
#include "presentation/SoundSwitch.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class SoundScenarioTest : public PlayedScene {
 protected:
  RecordingSound& Heard() { return dynamic_cast<RecordingSound&>(Services::Of(E()).GetSound()); }
  /// The names of the sounds played so far.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& e : Heard().Events()) out.push_back(Heard().ClipName(e.clip));
    return out;
  }
  SoundSwitch& Switch() { return *Manager().Object().GetComponent<SoundSwitch>(); }
  /// Walks through the next gate pair; false if it was not passed.
  bool PassAGate() {
    Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return !IsSimulationSet(s); });
    if (!set) return false;
    GoTo(DistanceOf(set->Object().Position()) - 4);
    return WalkUntil([&] { return !set->Object().ActiveSelf(); }, 2);
  }
};

TEST_F(SoundScenarioTest, AGateSoundsInTheFrameItsHapticFires) {
  Start();
  Run(0.5f);
  EXPECT_TRUE(Names().empty()) << "nothing sounds before the first event";
  ASSERT_TRUE(PassAGate());
  Run(0.2f);
  ASSERT_EQ(Haptics().size(), 1u);
  const bool won = Haptics()[0].type == HapticType::Success;
  bool found = false;
  for (auto& e : Heard().Events())
    if (Heard().ClipName(e.clip) == (won ? GameSounds::kGateGain : GameSounds::kGateLoss)) {
      found = true;
      EXPECT_EQ(e.frame, Haptics()[0].frame);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(Heard().Music(), GameSounds::kMusicHeaven) << "the first touch started the music";
}

TEST_F(SoundScenarioTest, TheSwitchMutesEverythingAndTheNextRunRemembersIt) {
  Start();
  Run(0.5f);
  Tap("SettingsButton");
  Tap("SoundButton");
  EXPECT_TRUE(Heard().Muted());
  EXPECT_EQ(Switch().label->Text(), "SOUND: OFF");
  EXPECT_EQ(Prefs().GetInt(SoundSwitch::KEY_SOUND_ON, -1), 0);
  const size_t before = Names().size();  // the taps that opened the screen and muted it
  Tap("CloseButton");
  ASSERT_TRUE(PassAGate());
  Run(1.5f);
  EXPECT_FALSE(Haptics().empty());
  EXPECT_EQ(Names().size(), before) << "muted: not a sound";
  session.reset();
  Start();
  EXPECT_TRUE(Heard().Muted()) << "the next run starts muted";
  EXPECT_EQ(Switch().label->Text(), "SOUND: OFF");
  Switch().Toggle();
  EXPECT_FALSE(Heard().Muted());
  EXPECT_EQ(Prefs().GetInt(SoundSwitch::KEY_SOUND_ON, -1), 1);
}

// Moments that had no sound: the rock walked into, a partner met at a run and let go, and the
// lap's end, which sounds as the line is crossed, before the win screen's fanfare.
TEST_F(SoundScenarioTest, TheRockAPartnerPassedAndTheLapsEndSound) {
  Start();
  Hold();
  const auto played = [&](const char* name) {
    for (auto& e : Heard().Events())
      if (Heard().ClipName(e.clip) == name) return e.time;
    return -1.0;
  };
  ASSERT_TRUE(WalkUntil([&] { return played(GameSounds::kPartnerPassed) >= 0; }, 40));
  EXPECT_GE(played(GameSounds::kRockCleared), 0) << "the rock stands on the first stretch";
  EXPECT_LT(played(GameSounds::kLevelComplete), 0);
  ASSERT_TRUE(WalkUntil([&] { return played(GameSounds::kLevelComplete) >= 0; }, 200));
  const double lapEnd = played(GameSounds::kLapEnd);
  ASSERT_GE(lapEnd, 0);
  EXPECT_GT(played(GameSounds::kLevelComplete) - lapEnd, 0.3) << "the fanfare comes later";
}

TEST_F(SoundScenarioTest, TheMusicPlaysOnAcrossAReload) {
  Start();
  Hold();
  Run(1);
  ASSERT_EQ(Heard().Music(), GameSounds::kMusicHeaven);
  ASSERT_EQ(Heard().MusicStarts(), 1);
  Manager().LevelComplete();
  Run(3);
  Tap("ContinueButton");
  Run(2.5f);
  EXPECT_EQ(Manager()._levelIndex, 1) << "the next level is laid out";
  EXPECT_EQ(Heard().Music(), GameSounds::kMusicHeaven);
  EXPECT_EQ(Heard().MusicStarts(), 1) << "not restarted by the new scene";
  // On the hell side the hell piece takes over.
  GoTo(RoadLength() * 0.6f);
  Run(0.1f);
  EXPECT_EQ(Heard().Music(), GameSounds::kMusicHell);
}

}  // namespace
}  // namespace scene
