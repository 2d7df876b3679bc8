// The sound service's bookkeeping against a hand-stepped clock: rate limits, mute, the music's
// crossfade, and what reaches the device.
#include <gtest/gtest.h>

#include "platform/Sound.h"

using namespace platform;

namespace {

// A device that notes every hook call.
class FakeDevice final : public Sound {
 public:
  explicit FakeDevice(const Time& clock) : Sound(clock) {}
  std::vector<std::string> log;

 protected:
  // Gain and pitch are checked for being positive but not logged, so the expected lines stay free
  // of exact values; a zero or negative one adds " bad" and breaks the comparison.
  void OnPlay(int clip, float gain, float pitch, int priority) override {
    log.push_back("play " + ClipName(clip) + " " + std::to_string(priority) +
                  (gain > 0 && pitch > 0 ? "" : " bad"));
  }
  void OnMusicStart(int slot, int clip) override {
    log.push_back("start " + std::to_string(slot) + " " + ClipName(clip));
  }
  void OnMusicStop(int slot) override { log.push_back("stop " + std::to_string(slot)); }
  void OnMasterGain(float gain) override { log.push_back("master " + std::to_string(gain)); }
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
  // The clock moves first so that Tick already sees the new time.
  void Advance(float seconds) {
    clock.unscaledTime += seconds;
    sound.Tick(seconds);
  }
  // Declared before the sound, whose constructor takes a reference to it; members are built in
  // this order.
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
  // 0.1 s is past the 0.05 s limit, so the next play can be dropped by the mute alone.
  Advance(0.1f);
  sound.Play("tick");
  sound.SetMuted(false);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"play tick 1", "play tick 1", "master 0.000000",
                                                 "master 1.000000"}));
}

TEST_F(SoundTest, MusicCrossfadesAndAskingForThePiecePlayingChangesNothing) {
  sound.PlayMusic("calm", 1);
  sound.PlayMusic("calm", 1);
  EXPECT_EQ(sound.Music(), "calm");
  Advance(1.5f);
  sound.PlayMusic("dark", 2);
  EXPECT_EQ(sound.Music(), "dark");
  // One second into a two-second crossfade neither piece has stopped: the log holds two starts and
  // no stop, and the repeated request for calm added no third start.
  Advance(1.0f);
  EXPECT_EQ(sound.log, (std::vector<std::string>{"start 1 calm", "start 0 dark"}));
  Advance(1.1f);  // the old piece has faded out and stops
  EXPECT_EQ(sound.log.back(), "stop 1");
  sound.StopMusic(0.5f);
  Advance(0.6f);
  EXPECT_EQ(sound.Music(), "");
  EXPECT_EQ(sound.log.back(), "stop 0");
}

}  // namespace
