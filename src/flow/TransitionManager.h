#pragma once
// Covers and uncovers the screen with a full-screen panel, by fading its image or zooming it,
// and calls back when done. Runs on game time.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
class Image;
}  // namespace platform

namespace Zundral {

class TransitionManager : public platform::Component {
 public:
  enum class TransitionType { Fade = 0, Zoom = 1 };

  TransitionType _type = TransitionType::Fade;
  platform::Ref<platform::SceneObject> _transitionPanel;
  platform::Ref<platform::Image> _transitionImage;

  /// Covers the screen over `duration` seconds, then runs the callback (if any). The panel stays.
  void StartTransition(float duration, std::function<void()> callback);
  /// Uncovers the screen over `duration` seconds, hides the panel, then runs the callback.
  void StopTransition(float duration, std::function<void()> callback);
};

}  // namespace Zundral
