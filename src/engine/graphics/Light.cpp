/*
 * Registers the light while it is enabled and removes it when disabled or destroyed.
 */
#include "engine/graphics/Light.h"

namespace platform {

void Light::OnEnable() { LightRegistry::Of(GetEngine()).Add(this); }
void Light::OnDisable() { LightRegistry::Of(GetEngine()).Remove(this); }
void Light::OnDestroy() { LightRegistry::Of(GetEngine()).Remove(this); }

}  // namespace platform
