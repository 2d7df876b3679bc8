// Tweens: a coin bobs (yoyo) and spins (incremental) forever, its label fades in once after a
// delay, and a speed-based move takes as long as its distance needs.
#include "Skeleton.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

int main() {
  sample::Sample s;
  TweenEngine& tweens = TweenEngine::Of(s.engine);
  SceneObject* coin = s.host;

  tweens.MoveY(coin, 0.5f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  tweens.Rotate(coin, {0, 180, 0}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);

  float alpha = 0;
  tweens.Value(coin, 0, 1, 0.6f, [&alpha](float a) { alpha = a; }).SetDelay(0.3f).OnComplete([&s] {
    std::printf("%.2f s: label shown\n", s.Now());
  });

  SceneObject* runner = s.engine.CreateObject("Runner");
  tweens
      .MoveX(runner, 6, 4)  // 4 units per second: 1.5 s
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .OnComplete([&s] { std::printf("%.2f s: runner arrived\n", s.Now()); });

  int frame = 0;
  s.Run(2.0f, 30, [&] {
    if (++frame % 6 != 0) return;
    std::printf("%.2f s: coin y %.3f yaw %5.1f | label alpha %.2f | runner x %.2f\n", s.Now(),
                coin->Position().y, coin->EulerAngles().y, alpha, runner->Position().x);
  });
  std::printf("tweens still running: %d\n", tweens.ActiveCount());
  return 0;
}
