#include "followers/MergeFollowers.h"

#include <algorithm>
#include <utility>

#include "economy/IncrementalUpgrade.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/CollectionsExtensions.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void MergeFollowers::MaintainFollowerData() {
  follower_List.assign(10, 0);
  for (auto& f : PlayerController::Instance->playerFollowers) {
    if (!f) continue;
    // Stages run from 1 to 10; a follower outside has no counter.
    int s = f->followerStage;
    if (s >= 1 && s <= 10) follower_List[static_cast<size_t>(s - 1)] += 1;
  }
  if (mergeButton) mergeButton->InitUpgrade();
}

int MergeFollowers::MergedStage() const {
  // Creative mode's merge key skips the availability check and can merge the last stage; the
  // band has no stage past the last model (followers have as many stages as the player).
  return std::min(static_cast<int>(_highestStage) + 1, PlayerController::Instance->LastStage());
}

bool MergeFollowers::CanMergeMinions() {
  int level = PlayerController::Instance->GetPlayerStage();
  for (int s = static_cast<int>(follower_List.size()); s >= 1; --s) {
    if (follower_List[static_cast<size_t>(s - 1)] >= 3) {
      _highestStage = static_cast<float>(s);
      if (s < level) return true;
    }
  }
  return false;
}

void MergeFollowers::MergeMinions() {
  PlayerController& player = *PlayerController::Instance;
  if (!GameManager::Instance->creative) player.TakeControl(ControlHolder::Merge);
  GameSounds::Play(GetEngine(), GameSounds::kMerge);
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  int taken = 0;
  for (auto& f : player.playerFollowers) {
    if (taken > 2 || !f || static_cast<float>(f->followerStage) != _highestStage) continue;
    _mergedFollowers.push_back(f);
    f->Object().SetParent(player.mergePoint.Get(), true);
    tweens.LocalMove(&f->Object(), Vec3(0), 1);
    f = nullptr;  // an empty place, dropped below
    ++taken;
  }
  player.playerFollowers = CollectionsExtensions::RemoveNullElements(player.playerFollowers);
  // The coming follower's stage is fixed at the press: purchases meanwhile recount the band
  // and move _highestStage. Creative mode's key can merge a full band that gave up no
  // follower; then none can join.
  const bool room = player.playerFollowers.size() < player._followerPoints.size();
  _comingStage = room ? MergedStage() : 0;
  // The saved game gets the merge's outcome now, with its price: the follower arrives 1.1 s
  // later, and a kill before then must neither lose the three nor keep them.
  player.StoreBand(player.GetFollowerPlayerString());
  mergeButton->lockButton = true;
  // The routine runs on the player, not on this button, which walking and the end screens
  // hide: a merge once begun finishes whatever the player does meanwhile.
  player.StartCoroutine(AddNewPlayer());
}

Routine MergeFollowers::AddNewPlayer() {
  PlayerController& player = *PlayerController::Instance;
  Engine& engine = GetEngine();
  const int serial = ++_mergeSerial;
  player.DimForSoulScene(0.7f);
  co_await WaitForSeconds(0.8f);
  player.mergeEffect->SetActive(true);
  co_await WaitForSeconds(0.2f);
  for (auto& f : _mergedFollowers)
    if (f) engine.Destroy(&f->Object());
  _mergedFollowers.clear();
  player.StartCoroutine(player.ReArrangeMinions());
  co_await WaitForSeconds(0.1f);
  if (const int stage = std::exchange(_comingStage, 0); stage > 0)
    player.AddFollower(stage, 0.5f, true);
  // The button stays locked until the new follower is in: before that the stage counts still
  // hold the three taken followers, and a second merge would take them again.
  mergeButton->lockButton = false;
  if (!GameManager::Instance->creative) player.GiveBackControl(ControlHolder::Merge);
  co_await WaitForSeconds(2);
  // A merge begun since then owns the button and the effect now.
  if (serial != _mergeSerial) co_return;
  mergeButton->lockButton = false;
  player.mergeEffect->SetActive(false);
}

}  // namespace Zundral
