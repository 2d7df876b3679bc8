// The game's sound in the real scene, heard through the recording sound service: events sound
// in the frame their haptic fires, the switch mutes everything and is remembered, the music
// plays on across a reload, and the settings screen pauses the sounds of play.
#include <optional>

#include "engine/ui/TextLabel.h"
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

// The soul scene's long sound is sounding when the settings screen opens: it stands still under
// the screen while the tap of CLOSE plays, and goes on from where it stood once the screen closes.
TEST_F(SoundScenarioTest, TheSettingsScreenPausesTheSoundsOfPlayAndTheTapsPlayOn) {
  Start();
  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& g) { return IsSimulationSet(g); });
  ASSERT_NE(set, nullptr);
  const auto souls = [&]() -> std::optional<Sound::Sounding> {
    for (const Sound::Sounding& s : Heard().SoundingNow())
      if (Heard().ClipName(s.clip) == GameSounds::kSoulsIn ||
          Heard().ClipName(s.clip) == GameSounds::kSoulsOut)
        return s;
    return std::nullopt;
  };
  GoTo(DistanceOf(set->Object().Position()) - 4);
  ASSERT_TRUE(WalkUntil([&] { return souls().has_value(); }, 3));
  Release();
  Run(1.2f);  // well into the soul scene, with the screen settled
  ASSERT_TRUE(souls());
  Tap("SettingsButton");
  ASSERT_TRUE(Manager().IsPaused());
  EXPECT_TRUE(Heard().PlayPaused());
  ASSERT_TRUE(souls());
  EXPECT_TRUE(souls()->paused);
  const float left = souls()->left;
  const size_t before = Heard().Events().size();
  Run(1);
  EXPECT_EQ(souls()->left, left) << "a paused sound stands still";
  Tap("CloseButton");
  ASSERT_EQ(Heard().Events().size(), before + 1) << "only the tap of CLOSE";
  const RecordingSound::Event& tap = Heard().Events().back();
  EXPECT_EQ(Heard().ClipName(tap.clip), GameSounds::kTap);
  EXPECT_FALSE(tap.held) << "played at once, under the screen";
  EXPECT_FALSE(Manager().IsPaused());
  EXPECT_FALSE(Heard().PlayPaused());
  ASSERT_TRUE(souls());
  EXPECT_FALSE(souls()->paused);
  const float resumed = souls()->left;
  EXPECT_LT(resumed, left);
  Run(0.2f);
  ASSERT_TRUE(souls()) << "it goes on from where it stood, not from its start or its end";
  EXPECT_NEAR(souls()->left, resumed - 0.2f, 0.02f);
}

}  // namespace
}  // namespace scene
