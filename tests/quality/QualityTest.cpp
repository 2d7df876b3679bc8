#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraDepthHelper.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "quality/DynamicGraphicsQuality.h"
#include "quality/FPSCounter.h"

namespace {

using namespace platform;
using Zundral::DynamicGraphicsQuality;
using Zundral::FPSCounter;

// A frame a quarter frame longer than 1 / fps, so that every 2 s sample holds exactly 2 x fps
// frames whatever the float sums do (1 / 49 s frames would give 99 frames, rate 49.5 -> 50).
// A half fps gives an odd frame count: a sample rate that lies halfway between two numbers.
float FrameTime(float fps) { return 1.0f / (fps - 0.25f); }

class QualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::CaptureStart();
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::CaptureStop();
    Log::SetQuiet(false);
  }

  /// Builds the component on a camera object with a depth helper; adapting is started by hand
  /// so that a test's clock starts exactly at StartAdaptive.
  void Make(int startLevel, int refreshRate = 60) {
    display.SetQualityLevel(startLevel);
    display.currentRefreshRate = refreshRate;
    engine.Build([&] {
      object = engine.CreateObject("Camera");
      object->AddComponent<Camera>();
      depth = object->AddComponent<CameraDepthHelper>();
      quality = object->AddComponent<DynamicGraphicsQuality>();
      quality->_initImmediately = false;
      quality->_cameraDepth = depth;
      quality->_qualityChangeCallback.AddListener([this] { ++callbacks; });
    });
    engine.Step(1 / 60.f);  // start-up
    for (int i = 0; i < 3; ++i) engine.Step(1 / 60.f);
  }
  /// Runs whole frames of `fps` until `seconds` of unscaled time would be passed.
  void Run(float fps, float seconds) {
    float dt = FrameTime(fps);
    for (int i = 0; i < static_cast<int>(seconds / dt); ++i) engine.Step(dt);
  }
  int Level() const { return display.QualityLevel(); }
  std::vector<std::string> Logged() const { return Log::Captured(); }

  Engine engine;
  Display& display = Display::Of(engine);
  SceneObject* object = nullptr;
  CameraDepthHelper* depth = nullptr;
  DynamicGraphicsQuality* quality = nullptr;
  int callbacks = 0;
};

// --- start-up ---

struct RefreshCase {
  int refreshRate;
  int expectedTarget;
};

class QualityRefreshTest : public QualityTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(QualityRefreshTest, TargetFollowsTheRefreshRateAndVSyncGoesOff) {
  display.targetFrameRate = 60;  // what the game manager set on creation
  Make(2, GetParam().refreshRate);
  EXPECT_EQ(display.targetFrameRate, GetParam().expectedTarget);
  EXPECT_EQ(quality->ActualTargetFrameRate(), GetParam().expectedTarget);
  EXPECT_EQ(display.vSyncCount, 0);
}

INSTANTIATE_TEST_SUITE_P(QualityDisplays, QualityRefreshTest,
                         ::testing::Values(RefreshCase{30, 30}, RefreshCase{60, 60},
                                           RefreshCase{90, 90}, RefreshCase{120, 60},
                                           RefreshCase{144, 72}, RefreshCase{0, 60},
                                           RefreshCase{-1, 60}));

TEST_F(QualityTest, StartsByItselfThreeFramesAfterStartUp) {
  engine.Build([&] { quality = engine.CreateObject("Q")->AddComponent<DynamicGraphicsQuality>(); });
  engine.Step(1 / 60.f);  // start-up runs before this first frame
  EXPECT_FALSE(quality->IsRunning());
  engine.Step(1 / 60.f);
  engine.Step(1 / 60.f);
  EXPECT_FALSE(quality->IsRunning());
  engine.Step(1 / 60.f);
  EXPECT_TRUE(quality->IsRunning());
}

TEST_F(QualityTest, DepthIsRenderedFromLevelTwoUp) {
  for (int level : {0, 1, 2, 3, 5}) {
    Make(level);
    EXPECT_EQ(depth->RendersDepth(), level >= 2) << "level " << level;
    EXPECT_EQ(callbacks, 1) << "level " << level;
    engine.DestroyImmediate(object);
    callbacks = 0;
  }
}

// --- decisions ---

struct DecisionCase {
  float fps;
  int startLevel;
  int expectedLevel;
  const char* expectedLog;  // nullptr: nothing logged
  bool steps;               // the average is off the limit: a step is tried and listeners told
};

class QualityDecisionTest : public QualityTest,
                            public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(QualityDecisionTest, TheAverageAgainstTargetMinusThresholdStepsTheLevelAt20Seconds) {
  const DecisionCase& c = GetParam();
  Make(c.startLevel);
  quality->StartAdaptive();
  Run(c.fps, 19.9f);
  EXPECT_EQ(Level(), c.startLevel);
  EXPECT_EQ(callbacks, 1);
  Run(c.fps, 0.2f);
  EXPECT_EQ(Level(), c.expectedLevel);
  EXPECT_EQ(callbacks, c.steps ? 2 : 1);
  if (c.expectedLog)
    EXPECT_EQ(Logged(), std::vector<std::string>{c.expectedLog});
  else
    EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(depth->RendersDepth(), c.expectedLevel >= 2);
}

INSTANTIATE_TEST_SUITE_P(
    QualityAverages, QualityDecisionTest,
    ::testing::Values(DecisionCase{49, 2, 1, "Decrease quality level", true},
                      DecisionCase{50, 2, 2, nullptr, false},  // the limit 60 - 10
                      DecisionCase{51, 2, 3, "Increase quality level", true},
                      DecisionCase{49.5f, 2, 2, nullptr, false},  // 49.5 rounds to even 50
                      DecisionCase{50.5f, 2, 2, nullptr, false},  // and 50.5 too
                      DecisionCase{55, 3, 3, nullptr, true},      // at the maximum
                      DecisionCase{20, 1, 1, nullptr, true},      // at the minimum
                      DecisionCase{20, 0, 0, nullptr, true},      // below the range: left there
                      DecisionCase{64, 5, 5, nullptr, true}));

TEST_F(QualityTest, AtTheMinimumAPoorAverageStillRunsTheDepthHelperAndTheCallback) {
  Make(1);
  ASSERT_FALSE(depth->RendersDepth());
  // Someone switched depth on meanwhile; the decision must put it back for level 1.
  depth->renderDepth = true;
  depth->SetEnabled(false);
  depth->SetEnabled(true);
  ASSERT_TRUE(depth->RendersDepth());
  quality->StartAdaptive();
  Run(30, 20.1f);
  EXPECT_EQ(Level(), 1);
  EXPECT_TRUE(Logged().empty());
  EXPECT_FALSE(depth->RendersDepth());
  EXPECT_EQ(callbacks, 2);
}

TEST_F(QualityTest, OneLevelPerDecisionAndNoneWithoutASample) {
  Make(2);
  quality->_frameRateCountDuration = 30;  // no sample ends within a 20 s window
  quality->StartAdaptive();
  Run(20, 20.1f);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(callbacks, 1);  // no decision without a sample

  quality->_frameRateCountDuration = 2;
  quality->StartAdaptive();
  Run(20, 40.1f);
  EXPECT_EQ(Level(), 1);  // two poor windows, but the minimum stops the second step
  EXPECT_EQ(Logged(), std::vector<std::string>{"Decrease quality level"});
}

TEST_F(QualityTest, PauseThenStartDiscardsPartialSamplesAndRestartsBothTimers) {
  Make(2);
  ASSERT_FALSE(quality->IsRunning());  // not asked to start by itself
  quality->StartAdaptive();
  Run(30, 19);  // nine poor samples, a half sample and 19 s of the decision window
  quality->PauseAdaptive();
  EXPECT_FALSE(quality->IsRunning());
  Run(10, 30);  // nothing counts while paused
  EXPECT_EQ(Level(), 2);

  quality->StartAdaptive();
  // 51 is one above the limit: any leftover of the poor samples would pull the average down,
  // and a decision timer kept running would decide within the first second.
  Run(51, 19.9f);
  EXPECT_EQ(Level(), 2);
  Run(51, 0.2f);
  EXPECT_EQ(Level(), 3);
}

TEST_F(QualityTest, DestroyingRestoresTheLevelFoundAtStart) {
  Make(2);
  quality->StartAdaptive();
  Run(30, 20.1f);
  ASSERT_EQ(Level(), 1);
  engine.Destroy(object);
  engine.Step(1 / 60.f);
  EXPECT_EQ(Level(), 2);
  EXPECT_TRUE(display.LastChangeAppliesExpensive());
}

TEST_F(QualityTest, DestroyedBeforeStartUpLeavesTheLevelAlone) {
  display.SetQualityLevel(4);
  engine.Build([&] { object = engine.CreateObject("Q"); });
  object->AddComponent<DynamicGraphicsQuality>();
  engine.DestroyImmediate(object);
  EXPECT_EQ(Level(), 4);
}

// --- frame-rate counter ---

struct CounterCase {
  float frameSeconds;
  const char* expected;
};

class QualityFpsCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(QualityFpsCounterTest, ShowsTheTruncatedRateOfTheLastFrame) {
  Engine engine;
  TextLabel* label = nullptr;
  engine.Build([&] {
    SceneObject* o = engine.CreateObject("Fps");
    label = o->AddComponent<TextLabel>();
    o->AddComponent<FPSCounter>();
  });
  engine.Step(0.5f);
  EXPECT_EQ(label->Text(), "FPS: 2");
  engine.Step(GetParam().frameSeconds);
  EXPECT_EQ(label->Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(QualityFrames, QualityFpsCounterTest,
                         ::testing::Values(CounterCase{1 / 64.f, "FPS: 64"},
                                           CounterCase{0.021f, "FPS: 47"},  // 47.6, truncated
                                           CounterCase{0.3f, "FPS: 3"}, CounterCase{4.0f, "FPS: 0"},
                                           CounterCase{0.0f, "FPS: 2"}));  // no time: kept

}  // namespace
