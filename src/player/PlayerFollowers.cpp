#include <charconv>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "followers/MergeFollowers.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {

void PlayerController::AddFollower(int followerStage, float time, bool addAtCenter) {
  if (!JoinBand(followerStage, time, addAtCenter)) return;
  StoreBand(GetFollowerPlayerString());
  RefreshGateValues();
}

bool PlayerController::JoinBand(int followerStage, float time, bool addAtCenter) {
  if (playerFollowers.size() >= _followerPoints.size()) return false;
  Engine& engine = GetEngine();
  SceneObject* copy = engine.Instantiate(_followersPrefab);
  PlayerFollower* follower = copy->GetComponent<PlayerFollower>();
  int modelIndex = followerStage - 1;
  if (modelIndex >= 0 && modelIndex < copy->ChildCount()) copy->Child(modelIndex)->SetActive(true);
  follower->followerStage = followerStage;
  // The next slot follows the band's real size: during a merge the slot counter still counts
  // the three followers flying into the merge point, and would point past the last slot.
  const size_t slotIndex = playerFollowers.size();
  playerFollowers.emplace_back(follower);
  SceneObject* slot = _followerPoints[slotIndex].Get();
  if (addAtCenter) {
    copy->SetPosition(mergePoint->Position());
    copy->SetParent(slot, true);
  } else {
    copy->SetParent(slot, true);
    copy->SetLocalPosition(Vec3(0, mergePoint->LocalPosition().y, -10));
  }
  copy->SetLocalEulerAngles(Vec3(0));
  Ref<PlayerFollower> ref(follower);
  TweenEngine::Of(engine)
      .LocalMove(copy, Vec3(0), time)
      .SetEase(Ease::Linear)
      .OnStart([ref] {
        if (ref) ref->UpdateAnimation(AnimationState::Walk);
      })
      .OnComplete([ref] {
        if (ref && !Instance->isScreenHeld) ref->UpdateAnimation(AnimationState::Idle);
      });
  _followerCount = static_cast<int>(playerFollowers.size());
  if (mergeFollowers) mergeFollowers->MaintainFollowerData();
  return true;
}

void PlayerController::StoreBand(const std::string& band) {
  PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  // A merge stores its outcome with its price; the new follower's arrival need not again.
  if (prefs.HasKey(KEY_PLAYER_FOLLOWERS) && prefs.GetString(KEY_PLAYER_FOLLOWERS, "") == band)
    return;
  prefs.SetString(KEY_PLAYER_FOLLOWERS, band);
}

std::string PlayerController::GetFollowerPlayerString() const {
  std::string s;
  for (auto& f : playerFollowers)
    if (f) s += std::to_string(f->followerStage) + ",";
  // The follower a merge is making is the band's already, paid for: a purchase stored while it
  // is on its way keeps it.
  if (int coming = ComingMergedStage()) s += std::to_string(coming) + ",";
  return s;
}

int PlayerController::ComingMergedStage() const {
  return mergeFollowers ? mergeFollowers->ComingStage() : 0;
}

bool PlayerController::BandIsFull() const {
  return playerFollowers.size() + (ComingMergedStage() > 0 ? 1 : 0) >= _followerPoints.size();
}

void PlayerController::RestoreFollowers() {
  PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  std::string current = GetFollowerPlayerString();
  if (!prefs.HasKey(KEY_PLAYER_FOLLOWERS)) prefs.SetString(KEY_PLAYER_FOLLOWERS, current);
  std::string stored = prefs.GetString(KEY_PLAYER_FOLLOWERS, "");
  followers.clear();
  size_t start = 0;
  while (true) {
    size_t comma = stored.find(',', start);
    followers.push_back(
        stored.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  int lastStage = LastStage();
  // The band joins without a write: the saved game already holds it, and a write per follower
  // would leave a shorter band behind a kill in the middle. A damaged entry that was skipped
  // stays stored until the band next changes, as an out-of-range level does.
  bool joined = false;
  for (size_t i = 0; i + 1 < followers.size(); ++i) {
    const std::string& piece = followers[i];
    int stage = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), stage);
    bool whole = !piece.empty() && end == piece.data() + piece.size();
    // Digits too many for an int still name a stage, one past the last.
    if (whole && ec == std::errc::result_out_of_range && piece[0] != '-') {
      stage = lastStage + 1;
      ec = std::errc();
    }
    // A damaged piece cannot name a follower; it is skipped and reported, the rest restored.
    if (ec != std::errc() || !whole || stage < 1) {
      Log::Write("Saved band of followers has an unreadable entry \"" + Log::Printable(piece) +
                 "\"; skipped");
      continue;
    }
    // A stage past the last has no model and would earn its number every 2.5 s: restore the
    // strongest follower there is.
    if (stage > lastStage) {
      Log::Write("Saved band of followers has a stage \"" + Log::Printable(piece) +
                 "\" past the last stage " + std::to_string(lastStage) + "; restored as stage " +
                 std::to_string(lastStage));
      stage = lastStage;
    }
    joined = JoinBand(stage, 0.7f, false) || joined;
  }
  if (joined) RefreshGateValues();
}

Routine PlayerController::ReArrangeMinions() {
  size_t n = playerFollowers.size();
  co_await NextFrame();
  size_t placed = 0;
  for (size_t i = 0; i < _followerPoints.size(); ++i) {
    if (placed < playerFollowers.size() && placed < n) {
      // The band may have shrunk during the wait; never read past its end.
      size_t index = n - 1 - placed;
      PlayerFollower* f = index < playerFollowers.size() ? playerFollowers[index].Get() : nullptr;
      if (f) {
        f->Object().SetParent(_followerPoints[i].Get(), true);
        f->Object().SetLocalPosition(Vec3(0));
      }
      ++placed;
    }
  }
  _followerCount = static_cast<int>(playerFollowers.size());
}

}  // namespace Zundral
