#include "engine/graphics/StaticGeometry.h"

#include <atomic>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {
namespace {

// One count for all engines, so that no two lists ever show the same generation.
std::atomic<uint64_t> gGenerations{0};

void Visit(SceneObject& object, std::vector<Renderer*>& out) {
  for (const auto& c : object.Components())
    if (auto* r = ComponentCast<Renderer>(c.get())) out.push_back(r);
  for (SceneObject* child : object.Children()) Visit(*child, out);
}

}  // namespace

StaticGeometry::StaticGeometry(Engine& /*engine*/) : _generation(++gGenerations) {}

StaticGeometry& StaticGeometry::Of(Engine& engine) { return engine.System<StaticGeometry>(); }

int StaticGeometry::Combine(SceneObject& root) {
  _found.clear();  // kept between calls: a level laid out again allocates nothing here
  Visit(root, _found);
  int made = 0;
  bool moved = false;
  for (Renderer* r : _found) {
    if (r->_static) continue;
    r->_static = true;
    ++made;
    if (r->_listed) {
      Add(r);
      moved = true;
    }
  }
  if (moved)
    RendererRegistry::Of(root.GetEngine()).RemoveIf([](Renderer* r) { return r->_static; });
  return made;
}

void StaticGeometry::Add(Renderer* r) {
  if (r->_staticIndex >= 0) return;
  r->_staticIndex = static_cast<int>(_items.size());
  _items.push_back(r);
  ++_count;
  Changed();
}

void StaticGeometry::Remove(Renderer* r) {
  if (r->_staticIndex < 0) return;
  _items[static_cast<size_t>(r->_staticIndex)] = nullptr;
  r->_staticIndex = -1;
  --_count;
  // Close the holes once they are the larger part, keeping the others' order.
  if (static_cast<size_t>(_count) * 2 < _items.size()) {
    size_t kept = 0;
    for (Renderer* item : _items)
      if (item) {
        item->_staticIndex = static_cast<int>(kept);
        _items[kept++] = item;
      }
    _items.resize(kept);
  }
  Changed();
}

void StaticGeometry::Changed() { _generation = ++gGenerations; }

}  // namespace platform
