/*
 * Keeps one shared resource per path and hands out raw pointers to it through Find.
 */
#include "engine/services/Resources.h"

#include "engine/scene/Engine.h"

namespace platform {

Resource::~Resource() = default;

Resources& Resources::Of(Engine& engine) { return engine.System<Resources>(); }

void Resources::RegisterResource(std::string path, std::shared_ptr<Resource> resource) {
  // Null is never stored, so an entry that Find reaches holds a resource.
  if (resource) {
    _resources[std::move(path)] = std::move(resource);
  } else {
    _resources.erase(path);
  }
}

Resource* Resources::Find(const std::string& path) const {
  auto it = _resources.find(path);
  return it == _resources.end() ? nullptr : it->second.get();
}

}  // namespace platform
