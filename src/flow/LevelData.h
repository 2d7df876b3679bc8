#pragma once
// A level template as a loadable resource ("Levels/Level_3"), and the marker on the root of its
// copy.
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/services/Resources.h"

namespace Zundral {

/// A data asset: the template of one level.
class LevelData : public platform::Resource {
 public:
  platform::Template levelPrefab;
};

/// Marks the root of a laid-out level template.
class LevelManager : public platform::Component {};

}  // namespace Zundral
