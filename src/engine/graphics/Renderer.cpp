#include "engine/graphics/Renderer.h"

namespace platform {

void Renderer::Awake() { RendererRegistry::Of(GetEngine()).Add(this); }
void Renderer::OnDestroy() { RendererRegistry::Of(GetEngine()).Remove(this); }

}  // namespace platform
