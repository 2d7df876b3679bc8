/*
 * Plays the running game by queueing pointer events and stepping frames, and looks up what its
 * scene holds. Taps find a button by name and press its centre; walks keep the finger down until a
 * condition holds. The wait for enemies carries its memory from one call to the next, so it is
 * meant to be asked frame by frame.
 */
#include "support/PlayedScene.h"
#include <algorithm>
#include <cmath>

#include "engine/graphics/ParticleEffect.h"
#include "engine/ui/RectTransform.h"

namespace scene {

void PlayedScene::Tap(const std::string& buttonName) {
  SceneObject* button = E().FindShownObject(buttonName);
  ASSERT_NE(button, nullptr) << buttonName;
  auto* rect = button->GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr) << buttonName;
  TapAt(rect->ScreenRect().Center());
}

void PlayedScene::TapAt(Vec2 at) {
  Input& input = Input::Of(E());
  input.QueuePointerMove(at);
  input.QueuePointerDown(at);
  Frames(1);
  input.QueuePointerUp(at);
  Frames(1);
  Run(0.1f);  // the squeeze: 0.05 s in, 0.05 s out
}

// The condition is tested before each frame and once more after the last, so a walk of 0 seconds
// still reports it.
bool PlayedScene::WalkUntil(const std::function<bool()>& done, float seconds) {
  Input& input = Input::Of(E());
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    // Presses again whenever the pointer has come up during the walk.
    if (!input.GetPointer()) Hold();
    Frames(1);
  }
  return done();
}

bool PlayedScene::WaitForEnemy() {
  const long frame = static_cast<long>(E().GetTime().frameCount);
  // A frame count lower than last time means a new game, whose enemies are all unmet.
  if (frame < _enemyLookFrame) _enemiesWaitedFor.clear();
  _enemyLookFrame = frame;
  const float here = Distance();
  for (Enemy* enemy : All<Enemy>()) {
    if (!enemy->_model || !enemy->Object().ActiveInHierarchy()) continue;
    float ahead = DistanceOf(enemy->Object().Position()) - here;
    // Wraps past the lap's end: on a road of 100, from 98 to an enemy at 1, -97 becomes 3.
    if (ahead < 0) ahead += RoadLength();
    // 2.5 to 3.5 units short, where the hit boxes meet a tenth of a second later.
    if (ahead < 2.5f || ahead > 3.5f) continue;
    const Vec3 at = enemy->Object().Position();
    if (std::find(_enemiesWaitedFor.begin(), _enemiesWaitedFor.end(), at) !=
        _enemiesWaitedFor.end())
      return false;
    if (std::abs(enemy->_model->LocalPosition().x) > 0.6f) return true;
    // Remembered once its model is within 0.6 of the middle, so the runner is not held up by it
    // again.
    _enemiesWaitedFor.push_back(at);
  }
  return false;
}

bool PlayedScene::Shown(const std::string& effectName) {
  for (auto* p : All<ParticleEffect>())
    if (p->Object().name == effectName && p->Object().ActiveInHierarchy() && p->IsEmitting())
      return true;
  return false;
}

float PlayedScene::DistanceOf(Vec3 world) { return Road().NearestDistance(world); }

}  // namespace scene
