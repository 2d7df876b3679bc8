// The sound service's bookkeeping against a hand-stepped clock: rate limits, mute and unmute,
// the music's crossfade, clips made over several frames, the limiter's plan, a pause of play,
// and what reaches the device.
#include <gtest/gtest.h>

#include "engine/audio/Sound.h"

using namespace platform;

namespace {

// A device that notes every hook call.
class FakeDevice final : public Sound {
 public:
  explicit FakeDevice(const Time& clock) : Sound(clock) {}
  std::vector<std::string> log;
  std::vector<float> gains;  // of the one-shots, in order
  bool PlaysSamples() const override { return true; }

 protected:
  void OnLoaded(int clip, const SoundClip& samples) override {
    if (samples.samples.size() > 100) log.push_back("loaded " + ClipName(clip));
  }
  void OnPlay(int clip, float gain, float pitch, int priority) override {
    log.push_back("play " + ClipName(clip) + " " + std::to_string(priority) +
                  (gain > 0 && pitch > 0 ? "" : " bad"));
    gains.push_back(gain);
  }
  void OnMusicStart(int slot, int clip) override {
    log.push_back("start " + std::to_string(slot) + " " + ClipName(clip));
  }
  void OnMusicStop(int slot) override { log.push_back("stop " + std::to_string(slot)); }
  void OnMasterGain(float gain) override { log.push_back("master " + std::to_string(gain)); }
  void OnHold(int clip, float /*gain*/, float /*pitch*/, int priority) override {
    log.push_back("hold " + ClipName(clip) + " " + std::to_string(priority));
  }
  void OnPausePlay() override { log.push_back("pause"); }
  void OnResumePlay() override { log.push_back("resume"); }
  void OnMusicGain(int /*slot*/, float gain) override { musicGain = gain; }

 public:
  float musicGain = 0;  // the last one set
};

class SoundTest : public ::testing::Test {
 protected:
  SoundTest() : sound(clock) {
    SoundClip clip;
    clip.samples.assign(100, 0);
    sound.Load("tick", clip, {0.5f, 0.1f, 1, 0.05f});
    sound.Load("calm", clip, {0.4f, 0, 0, 0});
    sound.Load("dark", clip, {0.4f, 0, 0, 0});
  }
  void Advance(float seconds) {
    clock.unscaledTime += seconds;
    sound.Tick(seconds);
  }
  Time clock;
  FakeDevice sound;
};

TEST_F(SoundTest, PlaysAreRateLimitedAndMutedPlaysAreDropped) {
  sound.Play("tick");
  sound.Play("tick");  // within its 0.05 s
  Advance(0.06f);
  sound.Play("tick");
  sound.Play("nothing by that name");
  sound.SetMuted(true);
  Advance(0.1f);
  sound.Play("tick");
  sound.SetMuted(false);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"play tick 1", "play tick 1", "master 0.000000"}));
  // The unmute rises over a few frames rather than jumping to full level.
  Advance(0.05f);
  Advance(0.05f);
  Advance(0.05f);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"play tick 1", "play tick 1", "master 0.000000",
                                                 "master 0.500000", "master 1.000000"}));
}

// Half a second at a steady 0.9 of full scale.
SoundClip Steady() {
  SoundClip clip;
  clip.samples.assign(11025, static_cast<int16_t>(0.9f * 32767));
  return clip;
}

TEST_F(SoundTest, TheLimiterStartsASoundQuieterWhereTheSumWouldPassTheCeiling) {
  sound.Load("loud", Steady(), {0.6f, 0, 1, 0});
  sound.Load("song", Steady(), {0.4f, 0, 0, 0});
  const float alone = 0.6f, withOne = (Sound::kCeiling - 0.54f) / 0.9f;
  sound.Play("loud");
  sound.Play("loud");  // on top of the first
  sound.Play("loud");  // no room left: not played
  Advance(0.6f);       // both are over
  sound.Play("loud");
  Advance(0.6f);
  sound.PlayMusic("song", 1);  // counted at the level it fades to
  sound.Play("loud");
  ASSERT_EQ(sound.gains.size(), 4u);
  EXPECT_FLOAT_EQ(sound.gains[0], alone);
  EXPECT_NEAR(sound.gains[1], withOne, 1e-4f);
  EXPECT_FLOAT_EQ(sound.gains[2], alone);
  EXPECT_NEAR(sound.gains[3], (Sound::kCeiling - 0.36f) / 0.9f, 1e-4f);
  for (float g : sound.gains) EXPECT_LE(g * 0.9f, Sound::kCeiling);
}

// Makes a clip of 300 samples in three steps.
class ThreeSteps final : public ClipMaker {
 public:
  bool Step(SoundClip& clip) override {
    clip.samples.insert(clip.samples.end(), 100, 1000);
    return clip.samples.size() == 300;
  }
};

TEST_F(SoundTest, AClipMadeInStepsPlaysFromTheFrameItIsComplete) {
  sound.LoadInSteps("long", std::make_unique<ThreeSteps>(), {0.5f, 0, 0, 0});
  sound.PlayMusic("long", 1);
  EXPECT_EQ(sound.Music(), "long") << "asked for before it is made";
  EXPECT_TRUE(sound.Making());
  Advance(0.1f);
  Advance(0.1f);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"start 1 long"}));
  Advance(0.1f);
  EXPECT_FALSE(sound.Making());
  // Loaded, then started again on its slot now that the device has its samples.
  EXPECT_EQ(sound.log, (std::vector<std::string>{"start 1 long", "loaded long", "start 1 long"}));
}

TEST_F(SoundTest, MusicCrossfadesAndAskingForThePiecePlayingChangesNothing) {
  sound.PlayMusic("calm", 1);
  sound.PlayMusic("calm", 1);
  EXPECT_EQ(sound.Music(), "calm");
  Advance(1.5f);
  sound.PlayMusic("dark", 2);
  EXPECT_EQ(sound.Music(), "dark");
  Advance(1.0f);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"start 1 calm", "start 0 dark"}));
  Advance(1.1f);  // the old piece has faded out and stops
  EXPECT_EQ(sound.log.back(), "stop 1");
  sound.StopMusic(0.5f);
  Advance(0.6f);
  EXPECT_EQ(sound.Music(), "");
  EXPECT_EQ(sound.log.back(), "stop 0");
}

// A pause of play: the sound of play sounding stands still, a sound of play asked for meanwhile
// waits (once, however often it is asked for), the interface's sound plays at once, and the
// music ducks; on resuming each goes on from where it stood and the music comes back up.
TEST_F(SoundTest, APauseOfPlayHoldsItsSoundsWhileTheInterfacesPlay) {
  sound.Load("long", Steady(), {0.5f, 0, 1, 0});
  sound.Load("button", Steady(), {0.3f, 0, 2, 0, true});
  sound.PlayMusic("calm", 0);
  sound.log.clear();
  Advance(0.2f);
  sound.Play("long");
  Advance(0.2f);
  sound.PausePlay();
  Advance(0.1f);
  EXPECT_GT(sound.musicGain, 0.4f * Sound::kDuckGain) << "the duck takes a few frames";
  EXPECT_LT(sound.musicGain, 0.4f);
  Advance(1);
  EXPECT_FLOAT_EQ(sound.musicGain, 0.4f * Sound::kDuckGain);
  for (int i = 0; i < 5; ++i) {
    sound.Play("tick");
    Advance(0.1f);
  }
  sound.Play("button");
  const auto sounding = [&] {
    std::vector<std::string> out;
    for (const Sound::Sounding& s : sound.SoundingNow())
      out.push_back(sound.ClipName(s.clip) + (s.paused ? " paused " : " ") +
                    std::to_string(static_cast<int>(s.left * 100 + 0.5f)));
    return out;
  };
  // The tick lasts 100 samples: under a hundredth of a second, all of it still to come.
  EXPECT_EQ(sounding(),
            (std::vector<std::string>{"long paused 30", "tick paused 0", "button 50"}));
  sound.ResumePlay();
  Advance(0.1f);
  EXPECT_EQ(sounding(), (std::vector<std::string>{"long 20", "button 40"}));
  EXPECT_EQ(sound.log, (std::vector<std::string>{"play long 1", "pause", "hold tick 1",
                                                 "play button 2", "resume"}));
  Advance(0.2f);
  EXPECT_FLOAT_EQ(sound.musicGain, 0.4f);
}

// The limiter counts a paused sound at the loudest it has still to reach while paused, and at
// the time it has moved to once it resumes.
TEST_F(SoundTest, TheLimiterCountsAPausedSoundWhereItWillSound) {
  sound.Load("loud", Steady(), {0.6f, 0, 1, 0});
  sound.Load("button", Steady(), {0.6f, 0, 2, 0, true});
  const float withOne = (Sound::kCeiling - 0.54f) / 0.9f;
  sound.Play("loud");
  Advance(0.3f);
  sound.PausePlay();
  Advance(5);
  sound.Play("button");  // under the paused one, which may resume at any moment
  Advance(0.6f);
  sound.ResumePlay();
  sound.Play("loud");  // the first has 0.2 s still to sound
  ASSERT_EQ(sound.gains.size(), 3u);
  EXPECT_NEAR(sound.gains[1], withOne, 1e-4f);
  EXPECT_NEAR(sound.gains[2], withOne, 1e-4f);
}

}  // namespace
