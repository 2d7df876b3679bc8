#pragma once
// A list of live components of one kind (cameras, lights, renderers, animators), kept by the
// engine as a system so that the renderer and the systems walk them without scanning every
// object. Order is registration order; removal keeps the order of the others. Removing while a
// walk is under way leaves a hole that the walk skips and that is closed once it ends.
#include <algorithm>
#include <cstddef>
#include <iterator>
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

  /// Appends unless already present. The item itself remembers that it is listed, so a scene
  /// of many renderers spawns and removes one without a search of them all.
  void Add(T* item) {
    if (Holds(item)) return;
    item->_registrySlot = static_cast<uint32_t>(_items.size());
    _items.push_back(item);
  }
  /// Drops the item if present; safe to call twice and during a walk. The list closes up when
  /// it is next read, so a scene's thousands of renderers leave it without a search each.
  void Remove(T* item) {
    if (!Holds(item)) return;
    _items[item->_registrySlot] = nullptr;
    _holes = true;
  }
  /// Drops, in one pass, every item for which pred(T*) holds; safe during a walk.
  template <class Pred>
  void RemoveIf(Pred&& pred) {
    for (T*& item : _items)
      if (item && pred(item)) {
        item = nullptr;
        _holes = true;
      }
    // Closing up renumbers the slots of those that stay.
    CloseHoles();
  }
  /// Calls fn(T&) for each item in registration order; items added meanwhile are visited too.
  template <class Fn>
  void ForEach(Fn&& fn) {
    CloseHoles();
    ++_walking;
    for (size_t i = 0; i < _items.size(); ++i)
      if (T* item = _items[i]) fn(*item);
    --_walking;
    CloseHoles();
  }
  /// Items in registration order; no holes outside a walk.
  const std::vector<T*>& Items() const {
    CloseHoles();
    return _items;
  }
  size_t Count() const {
    CloseHoles();
    return _items.size();
  }
  /// Closes the holes of the frame's removals, so that the list holds none between frames.
  void OnEndOfFrame() override { CloseHoles(); }

 private:
  bool Holds(const T* item) const {
    const uint32_t slot = item->_registrySlot;
    return slot < _items.size() && _items[slot] == item;
  }
  void CloseHoles() const {
    if (!_holes || _walking > 0) return;
    _holes = false;
    size_t kept = 0;
    for (T* item : _items) {
      if (!item) continue;
      item->_registrySlot = static_cast<uint32_t>(kept);
      _items[kept++] = item;
    }
    _items.resize(kept);
  }

  static constexpr size_t kReserved = 16;
  // Mutable: reading the list closes its holes first.
  mutable std::vector<T*> _items;
  int _walking = 0;
  mutable bool _holes = false;
};

}  // namespace platform
