#include "economy/IncrementalUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "economy/CurrencyFormat.h"
#include "economy/CurrencyManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "followers/MergeFollowers.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

namespace {

CurrencyManager* Coins() {
  GameManager* gm = GameManager::Instance.Get();
  return gm ? gm->coinManager.Get() : nullptr;
}

bool IsMerge(const std::string& key) { return key.find("MERGE") != std::string::npos; }

}  // namespace

void IncrementalUpgrade::Start() { InitUpgrade(); }

void IncrementalUpgrade::InitUpgrade() {
  if (auto* merge = Object().GetComponent<MergeFollowers>()) mergeFollowers = merge;
  int stored = Services::Of(GetEngine()).Prefs().GetInt(KEY_UPGRADE_LEVEL, 1);
  // Below 1 the price turns negative and a purchase pays; near the int limit the next level
  // overflows. Play the nearest level there is; the next purchase stores its successor.
  upgradeLevel = std::clamp(stored, 1, kMaxStoredLevel);
  if (upgradeLevel != stored && !_reportedStoredLevel) {
    _reportedStoredLevel = true;
    Log::Write("Saved upgrade level " + std::to_string(stored) + " of \"" +
               Log::Printable(KEY_UPGRADE_LEVEL) + "\" is out of range; playing level " +
               std::to_string(upgradeLevel));
  }
  UpdateVisuals();
}

void IncrementalUpgrade::UpgradeClicked() {
  if (lockButton) {
    overlay->SetActive(true);
    return;
  }
  // What a purchase changes in the saved game (the band or the player's level, the balance and
  // the button's level) lands as one: a kill between the writes gives nothing free and takes
  // nothing for nothing.
  PreferenceStore::Group purchase(Services::Of(GetEngine()).Prefs());
  if (KEY_UPGRADE_LEVEL == KEY_UPGRADE_MINIONS) {
    PlayerController& player = *PlayerController::Instance;
    if (player.BandIsFull()) return;
    player.AddFollower(1, 0.7f, false);
    GameSounds::Play(GetEngine(), GameSounds::kFollowerBought);
  } else if (KEY_UPGRADE_LEVEL == KEY_UPGRADE_POWER) {
    PlayerController& player = *PlayerController::Instance;
    // At the last stage model there is nothing to transform into: no upgrade, no charge.
    if (player.AtLastStage()) return;
    lockButton = true;
    player.UpgradePlayerModel_PowerButton(this);
  } else if (KEY_UPGRADE_LEVEL == KEY_MERGE) {
    if (MergeFollowers* merge = mergeFollowers.Get()) merge->MergeMinions();
  }

  if (CurrencyManager* coins = Coins()) {
    coins->earnings.spent += static_cast<int64_t>(cost);
    coins->UpdateCurrency(-static_cast<int64_t>(cost), true, false);
  }
  upgradeLevel += 1;
  if (SceneObject* vfx = upgradeVFX.Get()) vfx->SetActive(true);
  Services::Of(GetEngine()).Prefs().SetInt(KEY_UPGRADE_LEVEL, upgradeLevel);
  UpdateVisuals();
  upgradeCallback.Invoke();
}

void IncrementalUpgrade::UpdateVisuals() {
  CurrencyManager* coins = Coins();
  // Every comparison with the balance is made in floats.
  float balance = coins ? static_cast<float>(coins->currencyOwned) : 0.0f;
  MergeFollowers* merge = mergeFollowers.Get();

  const bool isMerge = IsMerge(KEY_UPGRADE_LEVEL);
  if (KEY_UPGRADE_LEVEL == KEY_UPGRADE_MINIONS || KEY_UPGRADE_LEVEL == KEY_UPGRADE_POWER) {
    cost = baseUpgradeCost + increamentCost * static_cast<float>(upgradeLevel - 1);
  } else if (KEY_UPGRADE_LEVEL == KEY_MERGE && merge) {
    merge->CanMergeMinions();  // brings _highestStage up to date
    cost = baseUpgradeCost * merge->_highestStage;
  }
  // The power button has nothing left to sell once the player wears the last stage model,
  // whatever its own level says (a level stored or reached in creative mode).
  PlayerController* player = PlayerController::Instance.Get();
  const bool lastStage = KEY_UPGRADE_LEVEL == KEY_UPGRADE_POWER && player && player->AtLastStage();
  const bool belowMax = static_cast<float>(upgradeLevel) < maxLevel && !lastStage;

  ButtonAnimator* animator = buttonAnimator.Get();
  if (animator) animator->canBeClicked = cost < balance;

  bool available = cost <= balance;
  if (isMerge)
    available = available && merge && merge->CanMergeMinions();
  else
    available = available && belowMax;

  upgradeLevelText->SetText("LVL " + std::to_string(upgradeLevel));
  if (belowMax) {
    if (animator) animator->canBeClicked = cost <= balance;
    upgradeCostText->SetText("<sprite=0> " + NumberText(cost));
  } else {
    upgradeCostText->SetText("MAX Level");
  }

  if (available) {
    overlay->SetActive(false);
  } else {
    if (animator) animator->canBeClicked = false;
    overlay->SetActive(true);
  }
}

}  // namespace Zundral
