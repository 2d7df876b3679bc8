#pragma once
// Named game data (level layouts, tuning tables) registered by path, like "Levels/Level_3",
// and looked up by type. The registry belongs to the engine and outlives scene loads.
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/scene/EngineSystem.h"

namespace platform {

class Engine;

/// Base of everything that can be registered as a resource.
class Resource {
 public:
  virtual ~Resource();
};

class Resources final : public EngineSystem {
 public:
  explicit Resources(Engine& /*engine*/) {}

  /// The engine's registry, created empty on first use.
  static Resources& Of(Engine& engine);

  /// Stores resource under path, replacing any earlier one; nullptr removes the path.
  void RegisterResource(std::string path, std::shared_ptr<Resource> resource);

  /// The resource at path if it is a T, else nullptr. Valid while it stays registered.
  template <class T>
  T* Load(const std::string& path) const {
    static_assert(std::is_base_of_v<Resource, T>);
    return dynamic_cast<T*>(Find(path));
  }

 private:
  Resource* Find(const std::string& path) const;

  std::unordered_map<std::string, std::shared_ptr<Resource>> _resources;
};

}  // namespace platform
