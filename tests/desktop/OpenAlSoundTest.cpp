// The OpenAL device behind the sound service, on OpenAL Soft's null backend: what it is asked
// to play before a clip is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "audio/OpenAlSound.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace {

using platform::Log;

// A clip made in three steps, as the music is.
class ThreeSteps : public platform::ClipMaker {
 public:
  bool Step(platform::SoundClip& clip) override {
    clip.samples.resize(clip.samples.size() + 2205, 1000);
    return ++_steps == 3;
  }

 private:
  int _steps = 0;
};

TEST(OpenAlSoundTest, AClipAskedForBeforeItIsMadeSoundsOnceMadeAndNoLaterClipFailsToLoad) {
  // OpenAL Soft picks its backend at the process's first device: this test, run alone as CTest
  // runs it, picks the null one, which mixes into nothing.
  setenv("ALSOFT_DRIVERS", "null", 1);
  platform::Time clock;
  Log::SetQuiet(true);
  Log::CaptureStart();
  {
    soulroad::audio::OpenAlSound sound(clock);
    ASSERT_TRUE(sound.PlaysSamples()) << "no OpenAL device: run this test in a process of its own";
    sound.Load("tap", platform::SoundClip{std::vector<int16_t>(2205, 500), 22050}, {});
    sound.LoadInSteps("music", std::make_unique<ThreeSteps>(), {}, 0.3f);
    sound.LoadInSteps("chime", std::make_unique<ThreeSteps>(), {}, 0.3f);
    // Both are asked for while neither is made: the device has no buffer for them yet.
    sound.PlayMusic("music", 0);
    sound.Play("chime");
    while (sound.Making()) sound.Tick(1.0f / 60);
    sound.Play("chime");
    sound.Play("tap");
  }
  Log::CaptureStop();
  Log::SetQuiet(false);
  for (const std::string& line : Log::Captured())
    EXPECT_EQ(line.find("could not be loaded"), std::string::npos) << line;
}

TEST(OpenAlSoundTest, ADeviceOpenedLateLoadsWhatWasMadeAndPlaysTheMusicAskedFor) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  platform::Time clock;
  Log::SetQuiet(true);
  Log::CaptureStart();
  {
    soulroad::audio::OpenAlSound sound(clock, false);
    // Until it opens it has no device, yet the game makes its clips for it.
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_TRUE(sound.PlaysSamples());
    sound.Load("tap", platform::SoundClip{std::vector<int16_t>(2205, 500), 22050}, {});
    sound.LoadInSteps("music", std::make_unique<ThreeSteps>(), {}, 0.3f);
    sound.PlayMusic("music", 0);
    while (sound.Making()) sound.Tick(1.0f / 60);
    sound.Play("tap");
    EXPECT_EQ(sound.PlayingMusic(), 0);
    sound.Open();
    ASSERT_TRUE(sound.HasDevice()) << "no OpenAL device: run this test in a process of its own";
    // The music made and asked for before plays from its buffer once the device opens.
    EXPECT_EQ(sound.PlayingMusic(), 1);
    sound.Open();
    EXPECT_EQ(sound.PlayingMusic(), 1) << "opened once";
  }
  Log::CaptureStop();
  Log::SetQuiet(false);
  for (const std::string& line : Log::Captured())
    EXPECT_EQ(line.find("could not be loaded"), std::string::npos) << line;
}

}  // namespace
