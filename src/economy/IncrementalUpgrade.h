#pragma once
// One upgrade button of the heads-up display: buy a follower ("UPGRADE_MINIONS"), upgrade the
// player's model ("UPGRADE_POWER") or merge followers ("MERGE"). It keeps its level in the
// preference store under its key, shows level and cost, greys out when out of reach, and on a
// purchase runs the upgrade, charges the cost and stores the next level.
#include <string>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
class TextLabel;
}  // namespace platform

/// Record of the unused per-level upgrade table asset.
struct UpgradeInfo {
  float cost = 0;
  float value = 0;
};

/// Per-level upgrade table asset; nothing reads it, the costs come from the button's formula.
struct UpgradeSO {
  std::vector<UpgradeInfo> upgradeInfo;
};

namespace Zundral {

class ButtonAnimator;
class MergeFollowers;

class IncrementalUpgrade : public platform::Component {
 public:
  /// The three kinds of upgrade, each also the preference-store key of its button's level.
  static constexpr const char* KEY_UPGRADE_MINIONS = "UPGRADE_MINIONS";
  static constexpr const char* KEY_UPGRADE_POWER = "UPGRADE_POWER";
  static constexpr const char* KEY_MERGE = "MERGE";
  /// Highest stored level a button plays with. With the default prices the cost at this level,
  /// 200 + 75 * 99999 = 7,500,125, is still a whole number a float holds exactly (below 2^24),
  /// and a purchase's level + 1 stays far from the int limit.
  static constexpr int kMaxStoredLevel = 100000;

  /// Shows "<sprite=0> " and the cost, or "MAX Level".
  platform::Ref<platform::TextLabel> upgradeCostText;
  /// Shows "LVL " and the level.
  platform::Ref<platform::TextLabel> upgradeLevelText;
  /// Optional effect switched on after every purchase.
  platform::Ref<platform::SceneObject> upgradeVFX;
  platform::Ref<ButtonAnimator> buttonAnimator;
  /// Cover shown while the upgrade is unavailable or locked.
  platform::Ref<platform::SceneObject> overlay;
  /// The kind of upgrade and the preference-store key of its level.
  std::string KEY_UPGRADE_LEVEL;
  /// Current level, 1 for a button never bought.
  int upgradeLevel = 1;
  /// Run after every purchase.
  platform::BoundEvent upgradeCallback;
  /// The merge component on this button's object, if any (found by InitUpgrade).
  platform::Ref<MergeFollowers> mergeFollowers;
  /// Cost at level 1, and the per-stage cost of a merge (coins).
  float baseUpgradeCost = 200;
  /// Cost added per level (coins).
  float increamentCost = 75;
  /// Level from which the button reads "MAX Level".
  float maxLevel = 10;
  /// Current cost in coins, as the last refresh computed it.
  float cost = 0;
  /// True while an upgrade is under way: a press then only shows the overlay.
  bool lockButton = false;

  void Start() override;

  /// Reloads the level from the store and refreshes cost, texts and availability.
  void InitUpgrade();
  /// Carries out one purchase at the current cost (the balance is not checked here).
  void UpgradeClicked();

 private:
  void UpdateVisuals();

  /// A stored level outside 1..kMaxStoredLevel is reported once, not on every refresh.
  bool _reportedStoredLevel = false;
};

}  // namespace Zundral
