#include "followers/MergeFollowers.h"

#include "economy/IncrementalUpgrade.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/CollectionsExtensions.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/TweenEngine.h"
#include "player/PlayerController.h"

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
  if (!GameManager::Instance->creative) player._canMove = false;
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
  mergeButton->lockButton = true;
  StartCoroutine(AddNewPlayer());
}

Routine MergeFollowers::AddNewPlayer() {
  PlayerController& player = *PlayerController::Instance;
  Engine& engine = GetEngine();
  Ref<Light> mainLight = player.mainLight;
  Ref<Light> back = player.backGroundLight;
  int lightMask = player.lightMask;
  mainLight->cullingMask = player.effectMask;
  back->SetEnabled(true);
  float intensity = back->intensity;
  TweenEngine::Of(engine)
      .Value(back, intensity, 0.1f, 0.7f,
             [back](float v) {
               if (back) back->intensity = v;
             })
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([mainLight, back, lightMask] {
        if (mainLight) mainLight->cullingMask = lightMask;
        if (back) back->SetEnabled(false);
      });
  co_await WaitForSeconds(0.8f);
  mergeButton->lockButton = false;
  player.mergeEffect->SetActive(true);
  co_await WaitForSeconds(0.2f);
  for (auto& f : _mergedFollowers)
    if (f) engine.Destroy(&f->Object());
  _mergedFollowers.clear();
  player.StartCoroutine(player.ReArrangeMinions());
  co_await WaitForSeconds(0.1f);
  player.AddFollower(static_cast<int>(_highestStage) + 1, 0.5f, true);
  if (!GameManager::Instance->creative) player._canMove = true;
  co_await WaitForSeconds(2);
  mergeButton->lockButton = false;
  player.mergeEffect->SetActive(false);
}

}  // namespace Zundral
