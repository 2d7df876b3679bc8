/*
 * Start either retires the hint at once, when the saved flag is set, or shows it and sets endless
 * tweens going on the hand and ring. Update then waits for the first walk, stores the flag and
 * calls Hide, which ends the tweens and disables the component.
 */
#include "presentation/WalkHint.h"

#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/store/PreferenceStore.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/InterfaceGroup.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {

void WalkHint::Start() {
  if (Services::Of(GetEngine()).Prefs().GetInt(KEY_WALKED, 0) != 0) {
    Hide();
    return;
  }
  if (hint) hint->SetActive(true);
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  // The hand presses and lifts, and a ring spreads from its fingertip at every press.
  if (SceneObject* h = hand.Get())
    tweens.Scale(h, 0.86f, 0.45f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  if (SceneObject* r = ring.Get()) {
    r->SetLocalScale(Vec3(0.4f));
    // The hand takes 0.45 s each way, so its full cycle matches the ring's 0.9 s loop; change
    // these durations together.
    tweens.Scale(r, 1.3f, 0.9f).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Restart);
    if (auto* group = r->GetComponent<InterfaceGroup>())
      DoFade(*group, 0, 0.9f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Restart);
  }
}

void WalkHint::Update() {
  if (!Showing()) return;
  PlayerController* p = player.Get();
  // The first step the player takes along the road.
  if (!p || !p->_pathFollower || !p->_pathFollower->follow || !p->isScreenHeld) return;
  Services::Of(GetEngine()).Prefs().SetInt(KEY_WALKED, 1);
  Hide();
}

bool WalkHint::Showing() const { return hint && hint->ActiveSelf(); }

// Tweens with -1 loops don't end by themselves, so they are killed by target; the ring's fade runs
// on its group and needs its own kill.
void WalkHint::Hide() {
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  if (hand) tweens.Kill(hand.Get());
  if (ring) {
    tweens.Kill(ring.Get());
    if (auto* group = ring->GetComponent<InterfaceGroup>()) tweens.Kill(group);
  }
  if (hint) hint->SetActive(false);
  SetEnabled(false);
}

}  // namespace Zundral
