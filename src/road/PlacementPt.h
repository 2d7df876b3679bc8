#pragma once
// A marker of the road's scene data that notes whether it stands right of the road's middle.
#include "engine/scene/Component.h"

namespace Zundral {

class PlacementPt : public platform::Component {
 public:
  /// World x (units) right of which a marker counts as on the right side.
  static constexpr float kRightOfX = 75;

  /// Set before the first frame when the marker stands right of kRightOfX; never cleared.
  bool onRightSide = false;

  void Start() override;
};

}  // namespace Zundral
