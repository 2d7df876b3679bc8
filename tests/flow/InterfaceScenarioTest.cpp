// The interface as a player meets it: the first-time hint and the look of gains and losses.
#include <string>

#include "engine/ui/TextLabel.h"
#include "presentation/CoinBurst.h"
#include "presentation/SignColors.h"
#include "presentation/WalkHint.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class InterfaceScenarioTest : public PlayedScene {
 protected:
  WalkHint& Hint() { return *E().FindObjectOfType<WalkHint>(true); }
  bool Walking() { return Player()._pathFollower->follow; }
};

TEST_F(InterfaceScenarioTest, ANewPlayerIsShownHowToWalkUntilTheFirstWalkAndNeverAgain) {
  Start();
  Run(1);
  ASSERT_TRUE(Hint().Showing()) << "a new player sees the hint";
  EXPECT_FALSE(Prefs().HasKey(WalkHint::KEY_WALKED));
  // A purchase is not a walk: the hint stays.
  Tap("AddFollowerButton");
  ASSERT_EQ(Player().playerFollowers.size(), 1u);
  Run(0.5f);
  EXPECT_TRUE(Hint().Showing());
  EXPECT_FALSE(Walking());

  // The press lands on the road through the hint, and the first walk puts it away for good.
  Hold();
  Run(0.3f);
  EXPECT_TRUE(Walking()) << "the hint kept the press from the road";
  EXPECT_FALSE(Hint().Showing());
  EXPECT_EQ(Prefs().GetInt(WalkHint::KEY_WALKED, 0), 1);
  Release();
  Run(1);
  EXPECT_FALSE(Hint().Showing()) << "standing again does not bring it back";

  // A returning player, next time the game starts, is not shown it.
  session.reset();
  Start();
  Run(1);
  EXPECT_FALSE(Hint().Showing());
  // Nor is a second new player's hint affected by anything but its own save.
  NewSave();
  session.reset();
  Start();
  Run(1);
  EXPECT_TRUE(Hint().Showing());
}

TEST_F(InterfaceScenarioTest, AGainAndALossLookDifferentOverThePlayer) {
  StoreInt(WalkHint::KEY_WALKED, 1);
  Start();
  const TextLabel& label = *Player()._playerSoulGainText;
  std::string gainText, lossText;
  Vec4 gainColor{0}, lossColor{0};
  // Pass gate pairs until one has paid and one has charged: which gate the runner meets
  // follows the pairs' slide.
  for (int pair = 0; pair < 8 && (gainText.empty() || lossText.empty()); ++pair) {
    Gate_Set* set = NextAhead<Gate_Set>(
        [&](Gate_Set& s) { return s.Object().ActiveSelf() && !IsSimulationSet(s); });
    ASSERT_NE(set, nullptr);
    const size_t before = Haptics().size();
    GoTo(DistanceOf(set->Object().Position()) - 4);
    ASSERT_TRUE(WalkUntil([&] { return !set->Object().ActiveSelf(); }, 2));
    Release();
    Frames(1);
    ASSERT_GT(Haptics().size(), before);
    if (Haptics()[before].type == HapticType::Success) {
      gainText = label.Text();
      gainColor = label.color;
      // The credited gain flies out as coins into the counter.
      Run(1.15f);
      EXPECT_GT(Player()._coinBurst->Flying(), 0);
    } else {
      lossText = label.Text();
      lossColor = label.color;
    }
    Run(3);
  }
  ASSERT_FALSE(gainText.empty()) << "no gate paid";
  ASSERT_FALSE(lossText.empty()) << "no gate charged";

  const std::string worth = std::to_string(static_cast<int>(Player().CalculatePlayerGain(1)));
  EXPECT_EQ(gainText, "+" + worth + " <sprite=0>");
  EXPECT_EQ(lossText, "-" + worth + " <sprite=0>");
  EXPECT_EQ(gainColor, kGainColor);
  EXPECT_EQ(lossColor, kLossColor);
}

}  // namespace
}  // namespace scene
