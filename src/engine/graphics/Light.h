#pragma once
// A light the renderer shades with. Directional lights shine along their object's +Z; point
// lights shine from the object's position out to `range`. Enabled lights on active objects are
// listed, in the order they were enabled, by Light::ForEach (backed by LightRegistry).
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace platform {

class Light : public Component {
 public:
  enum class Type { Directional, Point };

  Type type = Type::Directional;
  /// Linear RGB.
  Vec3 color{1};
  /// Multiplier on the colour.
  float intensity = 1;
  /// Reach of a point light in world units.
  float range = 10;
  /// Layers lit (bit per layer; -1 is every layer).
  int cullingMask = -1;

  /// Calls fn(Light&) for every enabled light on an active object.
  template <class Fn>
  static void ForEach(Engine& engine, Fn&& fn) {
    ComponentRegistry<Light>::Of(engine).ForEach([&](Light& l) {
      if (l.IsActiveAndEnabled()) fn(l);
    });
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

using LightRegistry = ComponentRegistry<Light>;

}  // namespace platform
