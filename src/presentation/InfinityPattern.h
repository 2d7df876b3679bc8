#pragma once
// Moves an object along a figure-eight lying on its side around its starting local position,
// as a function of level time alone, and starts its trail afresh on every enabling.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class SceneObject;
class Trail;
}  // namespace platform

namespace Zundral {

class InfinityPattern : public platform::Component {
 public:
  /// Angular rate of the up-down term, radians per second; one figure takes 4 pi / _speed s.
  float _speed = 5;
  /// Horizontal half-width of the figure, local units.
  float _xScale = 3;
  /// Vertical half-height of the figure, local units.
  float _yScale = 1;
  /// The trail to clear when enabled; optional.
  platform::Ref<platform::Trail> _trail;
  /// Local position before the first frame: the figure's centre.
  platform::Vec3 _startPos{0};
  /// The object itself, cached before the first frame.
  platform::Ref<platform::SceneObject> _transform;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  platform::Routine ClearTrail();
  void RestoreTrailTime();

  platform::RoutineHandle _clearing;
  float _trailTime = 0;        // the trail's own time while it is cleared
  bool _trailCleared = false;  // the trail's time is ours (-1) until restored
};

}  // namespace Zundral
