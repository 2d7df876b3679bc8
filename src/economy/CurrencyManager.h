#pragma once
// The player's coin balance: loaded from the preference store on creation, written back after
// every change, shown in the short number format with a pop of the coin icon, and refreshed
// into the upgrade buttons 0.1 s after each change. Flying coins (interface or world) carry an
// amount to the counter and credit it as they land.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"

namespace platform {
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class IncrementalUpgrade;

class CurrencyManager : public platform::Component {
 public:
  /// The key the game's scene keeps the balance under.
  static constexpr const char* DEFAULT_KEY_CURRENCY_OWNED = "CoinsOwned";
  /// Preference-store key of the balance (a string holding its decimal text).
  std::string KEY_CURRENCY_OWNED = DEFAULT_KEY_CURRENCY_OWNED;
  /// Balance used when the store holds no balance yet.
  int64_t _defaultValue = 0;
  platform::Ref<platform::TextLabel> _currencyText;
  platform::Ref<platform::SceneObject> _currencyIcon;
  /// Where flying coins head for.
  platform::Ref<platform::SceneObject> _currencyTarget;
  /// Interface coin carrying a Move2DObjectToUI.
  platform::Template _currency2DPrefab;
  /// Most interface coins spawned for one amount.
  int _max2DObjectCount = 20;
  platform::Ref<platform::SceneObject> _2DObjectParent;
  /// World coin carrying a Move3DObjectToUI.
  platform::Template _currency3DPrefab;
  /// Most world coins spawned for one amount.
  int _max3DObjectCount = 20;
  /// Current balance, never negative.
  int64_t currencyOwned = 0;
  /// Sum of the changes flagged as level earnings since creation; may go below 0.
  int64_t currencyEarnedThisLevel = 0;
  /// Factor the end screen applies to the level earnings.
  int multiplier = 1;
  /// Where this level's earnings came from, as the win screen and the dump show it: what the
  /// road's gates, enemies and partners paid, what the band earned, the level's bonus and what
  /// upgrades cost, each counted in full (a loss the empty balance could not cover too).
  struct LevelEarnings {
    int64_t road = 0;
    int64_t band = 0;
    int64_t bonus = 0;
    int64_t spent = 0;
  } earnings;
  std::vector<platform::Ref<IncrementalUpgrade>> _upgradeButtons;

  void Awake() override;

  /// Adds value (negative to spend); the balance stays at or above 0. A change goes through a
  /// float, as the balance always has; isInit (the load) keeps the balance exactly as it is.
  void UpdateCurrency(int64_t value, bool addToLevelEarnings, bool isInit);
  /// A routine that refreshes every upgrade button after 0.1 s of game time.
  platform::Routine UpGradeButtons();
  /// Flies value coins as interface coins from spawnPosition (in the coin container's space).
  void SpawnCoins2D(platform::Vec3 spawnPosition, int64_t value);
  /// Flies value coins as world coins from spawnPosition (world space).
  void SpawnCoins3D(platform::Vec3 spawnPosition, int64_t value);

  void AddTestCoins(int value);
  void Spawn2DTestCoins();
  void Spawn3DTestCoins();

 private:
  /// The balance in the store, or _defaultValue when there is none that can be read.
  int64_t StoredBalance();
  void CurrencyReachedUICallback(platform::SceneObject* obj, int64_t amountToAdd,
                                 int64_t remainder);
  void ResetHaptic();
  platform::Routine ResetHapticLater();
  void SpawnCoins(platform::Vec3 spawnPosition, int64_t value, bool flat);

  bool _canPlayHaptic = true;
};

}  // namespace Zundral
