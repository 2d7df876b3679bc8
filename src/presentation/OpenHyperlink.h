#pragma once
// Opens the link under the pointer when the rich text label on the same object is clicked.
#include "engine/scene/Component.h"

namespace Zundral {

class OpenHyperlink : public platform::Component {
 public:
  void Awake() override;

  /// Opens the link of the label under the current pointer position, if any.
  void OnPointerClick();
};

}  // namespace Zundral
