/*
 * Throws a fixed set of coin pictures out in a ring and then into a target, using one tween
 * sequence per coin. FromWorld projects a world point through the main camera and passes the pixel
 * to FromScreen, which does the rest. A coin's active flag marks it as flying: it is set at launch
 * and cleared when its sequence completes, and Flying counts it.
 */
#include "presentation/CoinBurst.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "flow/GameManager.h"

using namespace platform;

namespace Zundral {

void CoinBurst::FromWorld(Vec3 world) {
  GameManager* gm = GameManager::Instance.Get();
  Camera* camera = gm ? gm->mainCam.Get() : nullptr;
  if (!camera) return;
  Vec3 pixel = camera->WorldToScreenPoint(world);
  if (pixel.z <= 0) return;  // behind the camera: nothing to burst from
  FromScreen(Vec2(pixel));
}

void CoinBurst::FromScreen(Vec2 pixel) {
  if (!target) return;
  // Screen pixels into this object's space, where the coins move.
  Mat4 toLocal = glm::inverse(Object().LocalToWorldMatrix());
  Vec3 from = Vec3(toLocal * Vec4(pixel, 0, 1));
  Vec3 to = Vec3(toLocal * Vec4(target->Position(), 1));
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  const float n = static_cast<float>(coins.size());
  for (size_t i = 0; i < coins.size(); ++i) {
    SceneObject* coin = coins[i].Get();
    if (!coin) continue;
    // A coin may still be flying from an earlier burst; its old tweens would pull against the new
    // ones.
    tweens.Kill(coin);
    const float k = static_cast<float>(i);
    // Spread evenly round the point, every other coin further out, each leaving a little later.
    const float angle = 6.2831853f * (k + 0.5f) / n;
    // Neighbouring coins alternate between the two distances, which makes two rings instead of
    // one.
    const float reach = i % 2 == 0 ? 150.0f : 95.0f;
    Vec3 out = from + Vec3(std::cos(angle), std::sin(angle), 0) * reach;
    coin->SetActive(true);
    coin->SetLocalPosition(from);
    coin->SetLocalScale(Vec3(0.6f));
    // The callback holds a Ref, not the raw pointer, so it can check that the coin still exists
    // when the flight ends.
    Ref<SceneObject> flying(coin);
    // Out and growing for 0.28 s, a wait of 0.03 s per index, then in and shrinking for 0.42 s:
    // coin 5 waits 0.15 s and lands after 0.85 s.
    tweens.NewSequence(coin)
        .Append(tweens.LocalMove(coin, out, 0.28f).SetEase(Ease::OutQuad))
        .Join(tweens.Scale(coin, 1.0f, 0.28f).SetEase(Ease::OutBack))
        .AppendInterval(0.03f * k)
        .Append(tweens.LocalMove(coin, to, 0.42f).SetEase(Ease::InQuad))
        .Join(tweens.Scale(coin, 0.7f, 0.42f).SetEase(Ease::InQuad))
        .OnComplete([flying] {
          if (flying) flying->SetActive(false);
        });
  }
}

int CoinBurst::Flying() const {
  int n = 0;
  for (const auto& c : coins) n += c && c->ActiveSelf() ? 1 : 0;
  return n;
}

}  // namespace Zundral
