#pragma once
// Shows the current frame rate ("FPS: 58") in the text label on its object.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class TextLabel;
}

namespace Zundral {

class FPSCounter : public platform::Component {
 public:
  /// The label on the same object, found before the first frame.
  platform::Ref<platform::TextLabel> _fpsLabel;

  void Start() override;
  void Update() override;

 private:
  int _shownFps = -1;  // the number on the label, -1 before the first frame
};

}  // namespace Zundral
