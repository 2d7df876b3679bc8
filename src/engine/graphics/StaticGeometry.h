#pragma once
// Renderers that stay as they are once the level is laid out: the road's slabs and trims, the
// ground and the scenery. Combine takes a laid-out subtree's renderers out of RendererRegistry
// (the list drawn one by one every frame) into this list, which the renderer gathers once into
// batches by mesh and by stretch of ground and then culls and draws a batch at a time, so the
// cost of a frame does not grow with the number of parts that never move.
//
// A static renderer may be switched on and off, or destroyed, and the batches follow; it must not
// move or change its material unless Invalidate is called after, as batches keep what it showed.
#include <cstdint>
#include <vector>

#include "engine/graphics/Renderer.h"
#include "engine/scene/EngineSystem.h"

namespace platform {

class SceneObject;

class StaticGeometry : public EngineSystem {
 public:
  explicit StaticGeometry(Engine& engine);

  /// This engine's static list, created on first use.
  static StaticGeometry& Of(Engine& engine);

  /// Makes every renderer at or under `root` static: one walk of the subtree and one of the
  /// renderer list, with no drawing work; the batches are gathered when next drawn. Renderers not
  /// awake yet (a template build) join when they wake. Returns how many were newly made static.
  int Combine(SceneObject& root);

  /// Tells the renderer that static parts moved or changed their look (a level laid out again
  /// from pooled copies): it gathers the batches again when next drawn.
  void Invalidate() { Changed(); }

  /// Static renderers in the order they joined; may hold null where one left.
  const std::vector<Renderer*>& Items() const { return _items; }
  /// Static renderers listed.
  int Count() const { return _count; }
  /// Changes whenever the list does, and differs between engines: a renderer drawing several
  /// engines knows its batches are those of this list while the number is the same.
  uint64_t Generation() const { return _generation; }

  /// Calls fn(Renderer&) for every renderer, dynamic and static, for code asking what is drawn
  /// where (sight lines, bounds) rather than drawing it.
  template <class Fn>
  static void ForEachRenderer(Engine& engine, Fn&& fn) {
    RendererRegistry::Of(engine).ForEach(fn);
    for (Renderer* r : Of(engine)._items)
      if (r) fn(*r);
  }

 private:
  friend class Renderer;
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Changed();

  std::vector<Renderer*> _items;
  std::vector<Renderer*> _found;  // Combine's walk
  int _count = 0;
  uint64_t _generation = 0;
};

}  // namespace platform
