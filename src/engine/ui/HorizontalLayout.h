#pragma once
// Lays the active child elements out side by side, left to right, centred vertically, and
// sizes its own width to fit them (a coins line: a number and a coin icon). A child label is
// first sized to its text. Applied on enable and at each RectTransform::ForceRebuildLayout.
#include "engine/scene/Component.h"

namespace platform {

class HorizontalLayout : public Component {
 public:
  /// Gap between neighbours, canvas units.
  float spacing = 0;
  /// Space before the first and after the last child, canvas units.
  float paddingLeft = 0;
  float paddingRight = 0;

  void OnEnable() override { Apply(); }
  /// Sizes and places the children, then sizes this element to their total width.
  void Apply();
};

}  // namespace platform
