#pragma once
// A list of live components of one kind (cameras, lights, renderers, animators), kept by the
// engine as a system so that the renderer and the systems walk them without scanning every
// object. Order is registration order; removal keeps the order of the others. Removing while a
// walk is under way leaves a hole that the walk skips and that is closed once it ends.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"

namespace platform {

template <class T>
class ComponentRegistry : public EngineSystem {
 public:
  // Room for the few cameras and lights of a scene, so that switching one on in play (a light
  // kept for one scene) does not grow the list in a steady frame.
  explicit ComponentRegistry(Engine& /*engine*/) { _items.reserve(kReserved); }

  /// This engine's registry of T, created on first use.
  static ComponentRegistry& Of(Engine& engine) { return engine.System<ComponentRegistry>(); }

  /// Appends unless already present.
  void Add(T* item) {
    if (std::find(_items.begin(), _items.end(), item) == _items.end()) _items.push_back(item);
  }
  /// Drops the item if present; safe to call twice and during a walk.
  void Remove(T* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    if (_walking > 0) {
      *it = nullptr;
      _holes = true;
    } else {
      _items.erase(it);
    }
  }
  /// Calls fn(T&) for each item in registration order; items added meanwhile are visited too.
  template <class Fn>
  void ForEach(Fn&& fn) {
    ++_walking;
    for (size_t i = 0; i < _items.size(); ++i)
      if (T* item = _items[i]) fn(*item);
    if (--_walking == 0) CloseHoles();
  }
  /// Items in registration order; no holes outside a walk.
  const std::vector<T*>& Items() const { return _items; }
  size_t Count() const { return _items.size(); }

 private:
  void CloseHoles() {
    if (!_holes) return;
    _holes = false;
    _items.erase(std::remove(_items.begin(), _items.end(), nullptr), _items.end());
  }

  static constexpr size_t kReserved = 16;
  std::vector<T*> _items;
  int _walking = 0;
  bool _holes = false;
};

}  // namespace platform
