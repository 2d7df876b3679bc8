// The screens over the road in the real game scene: the back button (Escape) closes the one
// that is open, and the dump's panels and buttons say what a tap on a button would do under
// each of them.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/StateDump.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "presentation/BackButtonSettings.h"
#include "presentation/LevelEndScreenBase.h"
#include "support/MiniJson.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class ScreensTest : public PlayedScene {
 protected:
  testjson::Value Dump() { return testjson::Parse(soulroad::DumpState(E())); }
  bool SettingsShown() { return Manager()._settingScreen->ActiveSelf(); }
  /// Which end screen shows: "win", "lose" or "".
  std::string EndScreen() {
    const testjson::Value shown = Dump()["level"]["endScreen"];
    return shown.type == testjson::Value::Type::String ? shown.s : "";
  }
  /// Taps where the named element lies on the screen, shown or not, and waits out a squeeze.
  void TapWhere(const std::string& name) {
    SceneObject* o = E().FindObject(name);
    ASSERT_NE(o, nullptr) << name;
    TapAt(o->GetComponent<RectTransform>()->ScreenRect().Center());
  }
  /// The dump's entry of the named upgrade button.
  static const testjson::Value& ButtonIn(const testjson::Value& dump, const std::string& name) {
    for (const testjson::Value& b : dump["buttons"].a)
      if (b["name"].s == name) return b;
    throw std::runtime_error("no button " + name);
  }
  /// Runs frames until the scene is a new one (a reload), at most `seconds`; true if it is.
  bool RunUntilReloaded(float seconds) {
    Ref<GameManager> old = GameManager::Instance;  // reads empty once its scene is gone
    for (int i = 0; i < static_cast<int>(seconds * 60) && old; ++i) Frames(1);
    return !old;
  }
};

TEST_F(ScreensTest, BackOpensTheSettingsOnTheRoadAndClosesThemHoweverTheyOpened) {
  struct Case {
    const char* name;
    bool byButton;
  } cases[] = {{"opened by back", false}, {"opened by the settings button", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSave();
    Start();
    Run(0.6f);
    EXPECT_FALSE(BackButtonSettings::ScreenOpen()) << "the plain road";
    if (c.byButton)
      Tap("SettingsButton");
    else
      PressKey(Key::Escape);
    ASSERT_TRUE(SettingsShown());
    EXPECT_TRUE(BackButtonSettings::ScreenOpen());
    EXPECT_FALSE(Player()._canMove);
    PressKey(Key::Escape);
    EXPECT_FALSE(SettingsShown());
    EXPECT_FALSE(BackButtonSettings::ScreenOpen());
    EXPECT_TRUE(Player()._canMove);
    EXPECT_FALSE(Dump()["panels"]["settings"].b);
    // Closed, the road plays on: a press walks.
    Hold();
    Run(0.5f);
    EXPECT_TRUE(Player().isScreenHeld);
    Release();
    Frames(1);
    session.reset();
  }
}

TEST_F(ScreensTest, BackOnAnEndScreenPressesItsButtonOnceItShows) {
  struct Case {
    bool won;
    const char* shows;
    int storedIndex;  // NEXT moves on, RETRY plays the level again
  } cases[] = {{true, "win", 1}, {false, "lose", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    NewSave();
    Start();
    Run(0.6f);
    if (c.won)
      Manager().LevelComplete();
    else
      Manager().LevelFailed();
    // Before the button has popped in, back does nothing, and never opens the settings over
    // the finished level.
    Run(0.5f);
    EXPECT_TRUE(BackButtonSettings::ScreenOpen()) << "back closes the end screen, not the app";
    PressKey(Key::Escape);
    EXPECT_FALSE(SettingsShown());
    EXPECT_EQ(EndScreen(), c.shows);
    EXPECT_FALSE(RunUntilReloaded(1)) << "no reload before the button shows";
    Run(1);
    PressKey(Key::Escape);
    PressKey(Key::Escape);  // a second press while the cover closes does not move on twice
    ASSERT_TRUE(RunUntilReloaded(3));
    Run(0.6f);
    EXPECT_EQ(EndScreen(), "");
    EXPECT_FALSE(Manager()._levelEnded);
    EXPECT_EQ(Prefs().GetInt("LevelIndex", 0), c.storedIndex);
    EXPECT_EQ(Manager()._levelIndex, c.storedIndex);
    session.reset();
  }
}

TEST_F(ScreensTest, TheDumpsPanelsAndButtonsSayWhatATapDoes) {
  // A band that can merge and coins for everything: on the road every button takes a tap.
  struct Case {
    const char* name;
    std::function<void()> cover;  // what comes over the road
    bool panelsShown;
    bool tapsGoThrough;
  } cases[] = {
      {"on the road", nullptr, true, true},
      {"settings open", [this] { Tap("SettingsButton"); }, true, false},
      {"win screen", [this] { Manager().LevelComplete(); }, false, false},
      {"lose screen", [this] { Manager().LevelFailed(); }, false, false},
  };
  for (const Case& c : cases) {
    for (const char* button : {"AddFollowerButton", "PowerButton", "MergeButton"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + button);
      NewSave();
      StoreMergeableBand("5000");
      Start();
      Run(1);
      if (c.cover) c.cover();
      Run(2.5f);  // an end screen's button has popped in
      testjson::Value d = Dump();
      EXPECT_EQ(d["panels"]["upgrade"].b, c.panelsShown);
      EXPECT_EQ(d["panels"]["merge"].b, c.panelsShown);
      const bool interactable = ButtonIn(d, button)["interactable"].b;
      EXPECT_EQ(interactable, c.tapsGoThrough);
      const int64_t coins = Coins().currencyOwned;
      TapWhere(button);
      Run(0.2f);
      const bool bought = ButtonIn(Dump(), button)["level"].n > ButtonIn(d, button)["level"].n;
      EXPECT_EQ(bought, interactable) << "the dump said interactable " << interactable;
      EXPECT_EQ(Coins().currencyOwned < coins, interactable);
      session.reset();
    }
  }
}

// The win screen keeps the level's amount (its earnings less its purchases) and says under it
// what the road paid, what the bonus added and what upgrades cost; the dump shows the same.
TEST_F(ScreensTest, TheWinScreenSaysWhatTheRoadAndTheBonusMadeOfItsAmount) {
  StoreString("CoinsOwned", "1000");
  Start();
  Run(0.6f);
  Tap("PowerButton");
  Run(1.5f);
  Gate_Set* first = NextAhead<Gate_Set>();
  ASSERT_NE(first, nullptr);
  GoTo(DistanceOf(first->Object().Position()) - 3);
  ASSERT_TRUE(WalkUntil([&] { return !first->Object().ActiveSelf(); }, 2));
  Release();
  Run(1.5f);  // the gate's coins are counted
  Manager().LevelComplete();
  Run(2);
  const testjson::Value coins = Dump()["coins"];
  const double road = coins["road"].n;
  EXPECT_EQ(std::abs(road), Player().CalculatePlayerGain(1)) << "one gate, paid or charged";
  EXPECT_EQ(coins["bonus"].n, Manager().levelBonus);
  EXPECT_EQ(coins["spent"].n, 200);
  EXPECT_EQ(coins["earnedThisLevel"].n,
            road + coins["band"].n + coins["bonus"].n - coins["spent"].n);
  auto* screen = Manager()._winScreen.Get();
  const std::string amount = std::to_string(static_cast<int>(coins["earnedThisLevel"].n));
  EXPECT_EQ(screen->moneyEarnedText->Text(),
            (amount[0] == '-' ? "" : "+") + amount + " <sprite=0>");
  const std::string roadText =
      (road < 0 ? "Road " : "Road +") + std::to_string(static_cast<int>(road));
  EXPECT_EQ(screen->earningsText->Text(),
            roadText + "  Bonus +" + std::to_string(Manager().levelBonus) + "  Spent -200");
  EXPECT_TRUE(screen->earningsText->Object().ActiveInHierarchy());
}

}  // namespace
}  // namespace scene
