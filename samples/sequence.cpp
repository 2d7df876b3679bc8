// A sequence: a gate waits, rises with a bounce while it grows, holds, drops back, and says so.
// It plays twice; a second gate rebuilds its own sequence each time it completes.
#include "Skeleton.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

namespace {
void BuildSwing(TweenEngine& tweens, SceneObject* gate, int* swings) {
  tweens.NewSequence(gate)
      .Append(tweens.LocalRotate(gate, {0, 0, 20}, 0.25f).SetEase(Ease::InOutSine))
      .Append(tweens.LocalRotate(gate, {0, 0, 0}, 0.25f).SetEase(Ease::InOutSine))
      .OnComplete([&tweens, gate, swings] {
        ++*swings;
        BuildSwing(tweens, gate, swings);
      });
}
}  // namespace

int main() {
  sample::Sample s;
  TweenEngine& tweens = TweenEngine::Of(s.engine);
  SceneObject* gate = s.host;

  tweens.NewSequence(gate)
      .AppendInterval(0.2f)
      .Append(tweens.LocalMoveY(gate, 2, 0.4f).SetEase(Ease::OutBack))
      .Join(tweens.Scale(gate, 1.25f, 0.4f))
      .AppendCallback([&s] { std::printf("%.2f s: gate open\n", s.Now()); })
      .AppendInterval(0.3f)
      .Append(tweens.LocalMoveY(gate, 0, 0.3f).SetEase(Ease::InQuad))
      .Join(tweens.Scale(gate, 1, 0.3f))
      .SetLoops(2)
      .OnComplete([&s] { std::printf("%.2f s: gate done\n", s.Now()); });

  SceneObject* swinging = s.engine.CreateObject("SwingGate");
  int swings = 0;
  BuildSwing(tweens, swinging, &swings);

  int frame = 0;
  s.Run(2.6f, 30, [&] {
    if (++frame % 3 != 0) return;
    std::printf("%.2f s: gate y %.3f scale %.3f | swing %4.1f deg\n", s.Now(),
                gate->LocalPosition().y, gate->LocalScale().x, swinging->LocalEulerAngles().z);
  });
  std::printf("swings completed: %d\n", swings);
  tweens.Kill(swinging);
  return 0;
}
