#pragma once
// Shows the current frame rate ("FPS: 58") in the text label on its object.
#include "platform/Component.h"
#include "platform/Lifetime.h"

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
