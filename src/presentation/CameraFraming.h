#pragma once
// Places the camera rig's views for the screen's shape. Each view is given as a framing round
// the rig's origin (the player) for a tall phone screen (9:16) and for a wide one (21:9); a
// screen between takes a blend of the two, so the runner, the road ahead and the gates on it
// show clear of the interface on either. When the screen's shape changes (a window resized)
// the views are placed anew, and a camera resting at a view follows it there.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

/// One placement round the rig's origin, in degrees and metres.
struct ViewShape {
  /// Angle round the up axis: 0 behind the origin looking along +Z, 90 on its left.
  float around = 0;
  /// Horizontal distance from the origin, and height over it.
  float distance = 10, height = 5;
  /// Downward tilt; 0 looks level.
  float pitch = 0;
};

class CameraFraming : public platform::Component {
 public:
  struct View {
    platform::Ref<platform::SceneObject> view;
    ViewShape tall, wide;
  };
  /// The camera that moves between the views.
  platform::Ref<platform::SceneObject> camera;
  std::vector<View> views;

  /// Screen width over height at which the tall and the wide framings apply in full.
  static constexpr float kTallAspect = 9.0f / 16, kWideAspect = 21.0f / 9;

  void LateUpdate() override;
  /// Places every view for a screen of this width over height.
  void Fit(float aspect);
  /// The framing of a view for a screen of this width over height.
  static ViewShape ShapeFor(const View& view, float aspect);
  /// Sets an object's local placement to a framing.
  static void Place(platform::SceneObject& object, const ViewShape& shape);

 private:
  float _aspect = 0;
};

}  // namespace Zundral
