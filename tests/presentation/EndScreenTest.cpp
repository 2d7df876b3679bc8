/*
 * Builds an end screen by hand, steps the engine a frame at a time and checks what a win or a loss
 * shows, when its haptic fires and where every animated element comes to rest. Make creates the
 * scene in its hidden starting state and must come first in a test, because the element pointers
 * are null before it. ShowEndScreen then starts the sequence, and the tests either step up to the
 * first recorded haptic or run on until the motion has ended. The haptics service of the engine is
 * a recorder, so both the kind of the haptic and its engine time can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "presentation/GenericEndScreen.h"
#include "presentation/ScrollingUVs.h"

namespace {

using namespace platform;
using Zundral::GenericEndScreen;
using Zundral::ScrollingUVs;

// 1/64 is exact in binary, so adding up many frames brings no rounding drift into the timing
// checks.
constexpr float kFrame = 1 / 64.f;

// A hidden end screen whose elements start where the scene data would put them: the banner off
// to the left, the groups transparent, the container shrunk, the button at scale 0.
class EndScreenTest : public ::testing::Test {
 protected:
  // Only isWinScreen differs between the two variants; the elements and their starting values are
  // the same, so a lose test can also prove that the glow, the confetti and the shine stay off.
  void Make(bool win) {
    Canvas::SetScreenSize(engine, {1080, 1920});
    Canvas* canvas = Canvas::Create(engine, "Canvas");
    engine.Build([&] {
      RectTransform* root = RectTransform::Create(engine, "EndScreen", &canvas->Object());
      SceneObject& o = root->Object();
      // Switched off before the component is added, so ShowEndScreen itself has to activate the
      // object; the tests check that through ActiveSelf.
      o.SetActive(false);
      screen = o.AddComponent<GenericEndScreen>();
      screen->isWinScreen = win;
      rootGroup = o.AddComponent<InterfaceGroup>();
      banner = RectTransform::Create(engine, "Banner", &o);
      banner->SetAnchoredPosition({-800, 300});
      bannerGroup = banner->Object().AddComponent<InterfaceGroup>();
      bannerGroup->alpha = 0;
      container = engine.CreateObject("Container", &banner->Object());
      container->SetLocalScale(Vec3(0.5f));
      glow = RectTransform::Create(engine, "Glow", container)->Object().AddComponent<Image>();
      glow->Object().SetActive(false);
      shine =
          RectTransform::Create(engine, "Shine", container)->Object().AddComponent<ScrollingUVs>();
      // ScrollingUVs moves the texture of an image on its own object, so the shine needs one here.
      shine->Object().AddComponent<Image>();
      shine->SetEnabled(false);
      header = RectTransform::Create(engine, "Header", &o)->Object().AddComponent<TextLabel>();
      money = RectTransform::Create(engine, "Money", &o);
      money->Object().AddComponent<HorizontalLayout>();
      moneyGroup = money->Object().AddComponent<InterfaceGroup>();
      moneyGroup->alpha = 0;
      moneyText = RectTransform::Create(engine, "MoneyText", &money->Object())
                      ->Object()
                      .AddComponent<TextLabel>();
      button = engine.CreateObject("Continue", &o);
      button->SetLocalScale(Vec3(0));
      confetti = engine.CreateObject("Confetti", &o);
      confetti->SetActive(false);

      screen->_confetti = confetti;
      screen->headerText = header;
      screen->interactionButton = button;
      screen->moneyEarnedTransform = money;
      screen->moneyEarnedText = moneyText;
      screen->_rootGroup = rootGroup;
      screen->_banner = banner;
      screen->_bannerGroup = bannerGroup;
      screen->_scaleContainer = container;
      screen->_glow = glow;
      screen->_scrollingShine = shine;
      screen->_moneyEarnedGroup = moneyGroup;
    });
    // One frame passes with the screen still hidden, so a test starts from a scene that has
    // already been stepped.
    engine.Step(kFrame);
  }

  /// Shows the screen and steps until the first haptic; returns the seconds that took.
  double SecondsToFirstHaptic(int level, double coins) {
    // Times are measured from this moment, not from zero, because Make has already used a frame.
    // The recorder must still be empty here: an earlier event would end the loop at once and be
    // taken for the first one.
    double start = engine.GetTime().time;
    screen->ShowEndScreen(level, coins);
    // The 3 s limit keeps a haptic that never comes from hanging the test; the result is then -1,
    // which fails the lower bound in the callers.
    while (Haptics().empty() && engine.GetTime().time - start < 3) {
      // Taken before each step, so after the loop it holds the state one frame before the haptic.
      // That shows whether the glow and confetti came on together with the haptic or earlier.
      beforeHaptic = {glow->Object().ActiveSelf(), confetti->ActiveSelf()};
      engine.Step(kFrame);
    }
    return Haptics().empty() ? -1 : Haptics()[0].time - start;
  }
  void Run(float seconds) {
    // Rounds to the nearest whole frame: 2 s gives 128 steps.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  const std::vector<RecordingHaptics::Event>& Haptics() {
    // The cast is to a reference, so a haptics service of another kind throws instead of giving a
    // null pointer.
    return dynamic_cast<RecordingHaptics&>(Services::Of(engine).GetHaptics()).Events();
  }

  struct Seen {
    bool glow = false, confetti = false;
  } beforeHaptic;
  Engine engine;
  GenericEndScreen* screen = nullptr;
  InterfaceGroup *rootGroup = nullptr, *bannerGroup = nullptr, *moneyGroup = nullptr;
  RectTransform *banner = nullptr, *money = nullptr;
  SceneObject *container = nullptr, *button = nullptr, *confetti = nullptr;
  Image* glow = nullptr;
  ScrollingUVs* shine = nullptr;
  TextLabel *header = nullptr, *moneyText = nullptr;
};

// With frames of 1/64 s the first frame at or past 0.8 s is number 52, at 0.8125 s, which lies
// inside the one-frame window checked below.
TEST_F(EndScreenTest, WinScreenTextsAndItsSuccessHapticAfterFadeSlideAndPop) {
  Make(true);
  double haptic = SecondsToFirstHaptic(3, 250);
  EXPECT_TRUE(screen->Object().ActiveSelf());
  EXPECT_EQ(header->Text(), "LEVEL 3\nCOMPLETED");
  EXPECT_EQ(moneyText->Text(), "+250 <sprite=0>");
  // 0.3 s fade + 0.3 s slide + 0.2 s pop, to within one frame.
  EXPECT_GE(haptic, 0.8 - 1e-6);
  EXPECT_LT(haptic, 0.8 + kFrame + 1e-6);
  EXPECT_EQ(Haptics()[0].type, HapticType::Success);
  EXPECT_FALSE(beforeHaptic.glow);
  EXPECT_FALSE(beforeHaptic.confetti);
  EXPECT_TRUE(glow->Object().ActiveSelf());
  EXPECT_TRUE(confetti->ActiveSelf());
  // The shine is still off at the haptic and is found enabled only after the further run below, so
  // it starts later than the glow.
  EXPECT_FALSE(shine->Enabled());

  Run(2);
  // Still one event after two more seconds: the sequence plays its haptic once.
  EXPECT_EQ(Haptics().size(), 1u);
  EXPECT_FLOAT_EQ(rootGroup->alpha, 1);
  EXPECT_NEAR(banner->AnchoredPosition().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(bannerGroup->alpha, 1);
  EXPECT_FLOAT_EQ(moneyGroup->alpha, 1);
  EXPECT_NEAR(glow->color.w, 0, 1e-6f);
  EXPECT_TRUE(shine->Enabled());
  EXPECT_NEAR(container->LocalScale().x, 1, 1e-5f);
  EXPECT_NEAR(button->LocalScale().x, 1, 1e-5f);
}

// Here the haptic is due at 0.65 s, so it falls on frame 42, at 0.65625 s. The end state matches
// the win screen except for the glow, confetti and shine, which must never come on.
TEST_F(EndScreenTest, LoseScreenPlaysItsFailureHapticAfterFadeAndSlide) {
  Make(false);
  double haptic = SecondsToFirstHaptic(3, -28);
  EXPECT_EQ(header->Text(), "LEVEL 3\nFAILED");
  EXPECT_EQ(moneyText->Text(), "-28 <sprite=0>");
  EXPECT_GE(haptic, 0.65 - 1e-6);
  EXPECT_LT(haptic, 0.65 + kFrame + 1e-6);
  EXPECT_EQ(Haptics()[0].type, HapticType::Failure);

  Run(2);
  EXPECT_EQ(Haptics().size(), 1u);
  EXPECT_FALSE(glow->Object().ActiveSelf());
  EXPECT_FALSE(confetti->ActiveSelf());
  EXPECT_FALSE(shine->Enabled());
  EXPECT_FLOAT_EQ(rootGroup->alpha, 1);
  EXPECT_NEAR(banner->AnchoredPosition().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(bannerGroup->alpha, 1);
  EXPECT_FLOAT_EQ(moneyGroup->alpha, 1);
  EXPECT_NEAR(container->LocalScale().x, 1, 1e-5f);
  EXPECT_NEAR(button->LocalScale().x, 1, 1e-5f);
}

TEST_F(EndScreenTest, TheFadeStartsFromTransparent) {
  Make(true);
  // A leftover alpha that the fade must discard. Starting from 0 over 0.3 s, one frame gives about
  // 0.052 and nine give about 0.469; a fade from 0.8 would be far above both.
  rootGroup->alpha = 0.8f;
  screen->ShowEndScreen(1, 0);
  engine.Step(kFrame);
  EXPECT_NEAR(rootGroup->alpha, kFrame / 0.3f, 1e-4f);
  Run(8 * kFrame);
  EXPECT_NEAR(rootGroup->alpha, 9 * kFrame / 0.3f, 1e-4f);  // linear
}

TEST_F(EndScreenTest, CoinsLineIsSizedToItsTextBeforeAnythingMoves) {
  struct Case {
    double coins;
    const char* text;
  } cases[] = {
      {250, "+250 <sprite=0>"},
      {0, "+0 <sprite=0>"},
      {1.5, "+1.5 <sprite=0>"},
      {1234567, "+1234567 <sprite=0>"},
      // A loss shows its own minus sign only; a negative zero is no loss.
      {-28, "-28 <sprite=0>"},
      {-1.5, "-1.5 <sprite=0>"},
      {-0.0, "+0 <sprite=0>"},
  };
  Make(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    screen->ShowEndScreen(12, c.coins);
    EXPECT_EQ(moneyText->Text(), c.text);
    // No step lies between showing the screen and this check, so ShowEndScreen has to set the
    // width itself. The same screen is shown for each case, so the width must also follow a text
    // that gets shorter.
    EXPECT_FLOAT_EQ(money->Size().x, moneyText->PreferredSize().x);
  }
}

TEST_F(EndScreenTest, ShowingTheScreenHidesWhatWouldShowOverIt) {
  Make(true);
  SceneObject* label = engine.CreateObject("PlayerLabel");
  screen->hiddenWhileShown = {label, Ref<SceneObject>()};  // an empty entry is skipped
  engine.Step(kFrame);
  // Filling the list hides nothing by itself; the label goes only when the screen is shown.
  EXPECT_TRUE(label->ActiveSelf());
  screen->ShowEndScreen(2, 10);
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_TRUE(screen->Object().ActiveSelf());
}

}  // namespace
