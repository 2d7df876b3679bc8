/*
 * Checks the level labels and slider of a progress bar, and when it accepts updates. Updates are
 * ignored until SetProgressBarValues gives a range, and again after a negative value has started
 * the final fill.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "presentation/LevelProgressBar.h"

namespace {

using namespace platform;
using Zundral::LevelProgressBar;

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slider = engine.CreateObject("Slider")->AddComponent<Slider>();
    current = engine.CreateObject("Current")->AddComponent<TextLabel>();
    next = engine.CreateObject("Next")->AddComponent<TextLabel>();
    bar = engine.CreateObject("Bar")->AddComponent<LevelProgressBar>();
    bar->_progressSlider = slider;
    bar->_currentLevelNumber = current;
    bar->_nextLevelNumber = next;
  }
  void Run(float seconds) {
    // Steps of 1/64 s, rounded to the nearest count.
    for (int i = 0; i < static_cast<int>(seconds * 64 + 0.5f); ++i) engine.Step(1 / 64.f);
  }

  Engine engine;
  Slider* slider = nullptr;
  TextLabel* current = nullptr;
  TextLabel* next = nullptr;
  LevelProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, InitShowsThisAndTheNextLevelAndEmptiesTheSlider) {
  struct Case {
    const char* prefix;
    bool hasNext;
    const char* current;
    const char* next;
  } cases[] = {
      {"", true, "7", "8"},
      {"Level ", true, "Level 7", "Level 8"},
      {"", false, "7", "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Starts away from zero and from the expected label, so a call that changes nothing would be
    // noticed.
    slider->SetValue(0.6f);
    next->SetText("untouched");
    bar->_levelNumberPrefix = c.prefix;
    // A bar without a next-level label must still fill in the rest.
    bar->_nextLevelNumber = c.hasNext ? next : nullptr;
    bar->InitProgressBar(7);
    EXPECT_EQ(current->Text(), c.current);
    EXPECT_EQ(next->Text(), c.next);
    EXPECT_EQ(slider->Value(), 0);
  }
}

TEST_F(ProgressBarTest, UpdatesTweenOnlyBetweenSetValuesAndTheFinalFill) {
  bar->UpdateProgressBar(0.5f);
  Run(0.5f);
  EXPECT_EQ(slider->Value(), 0);  // not yet allowed

  bar->SetProgressBarValues(0, 10);
  EXPECT_EQ(slider->minValue, 0);
  EXPECT_EQ(slider->maxValue, 10);
  bar->UpdateProgressBar(4);
  Run(0.0625f);
  // Four frames are 0.0625 s of the 0.1 s tween, so the slider is at 0.625 of the way to 4.
  EXPECT_NEAR(slider->Value(), 2.5f, 1e-4f);  // linear, 0.1 s
  Run(0.0625f);
  EXPECT_FLOAT_EQ(slider->Value(), 4);

  // A negative value fills the bar to its maximum and closes it at once, before the fill has
  // finished; the later update to 3 is therefore ignored.
  bar->UpdateProgressBar(-1);
  EXPECT_FALSE(bar->CanUpdateProgressBar());
  Run(0.2f);
  EXPECT_FLOAT_EQ(slider->Value(), 10);

  bar->UpdateProgressBar(3);
  Run(0.2f);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
}

}  // namespace
