#pragma once
// A row of bystanders that moves itself left, to the middle or right of its authored place.
#include "engine/scene/Component.h"

class NPC_Set : public platform::Component {
 public:
  /// Sideways shift in local units.
  float xLimit = 4.5f;

  void Start() override;
};
