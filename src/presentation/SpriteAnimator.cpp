/*
 * Runs one endless coroutine while the component is enabled, handing each sprite name to whichever
 * targets are set.
 */
#include "presentation/SpriteAnimator.h"

#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/ui/Image.h"

using namespace platform;

namespace Zundral {

void SpriteAnimator::OnEnable() { _animationRoutine = StartCoroutine(Animate()); }

void SpriteAnimator::OnDisable() {
  if (GetEngine().Routines().IsRunning(_animationRoutine)) StopCoroutine(_animationRoutine);
  _animationRoutine = {};
}

void SpriteAnimator::Show(const InternedName& sprite) {
  if (Image* image = _targetImage.Get()) image->sprite = sprite;
  if (SpriteRenderer* renderer = _targetRenderer.Get()) renderer->sprite = sprite;
}

Routine SpriteAnimator::Animate() {
  // Read once per enabling: a speed of 10 holds each frame 0.1 s, and a later change waits for the
  // next enabling.
  float frameTime = 1 / _speed;
  int frame = Random::Range(0, static_cast<int>(_sprites.size()));
  for (;;) {
    // With 5 sprites and a start at 3, the first cycle shows 3 and 4, later ones 0 to 4.
    for (; frame < static_cast<int>(_sprites.size()); ++frame) {
      Show(_sprites[static_cast<size_t>(frame)]);
      co_await WaitForSeconds{frameTime};
    }
    co_await WaitForSeconds{_delay};
    frame = 0;
  }
}

}  // namespace Zundral
