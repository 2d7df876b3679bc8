#pragma once
// Plays a list of sprites as a looping frame animation on an interface image and/or a world
// sprite, from a random first frame, with a pause after the last frame of each cycle.
#include <vector>

#include "engine/core/InternedName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class Image;
class SpriteRenderer;
}  // namespace platform

namespace Zundral {

class SpriteAnimator : public platform::Component {
 public:
  /// Optional receivers of the frames.
  platform::Ref<platform::Image> _targetImage;
  platform::Ref<platform::SpriteRenderer> _targetRenderer;
  /// Sprite names, in frame order.
  std::vector<platform::InternedName> _sprites;
  /// Frames per second of game time.
  float _speed = 0;
  /// Pause after the last frame before the next cycle, seconds of game time.
  float _delay = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine Animate();
  void Show(const platform::InternedName& sprite);

  platform::RoutineHandle _animationRoutine;
};

}  // namespace Zundral
