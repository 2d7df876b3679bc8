#pragma once
// The engine's static renderers (platform/StaticGeometry.h) gathered into chunks: square
// stretches of ground kStaticChunkSize across (a part larger than half of one is a chunk of its
// own), each with a bounding box and its instances grouped by mesh, handedness, program and
// layer. Gathered again only when the static list changes (a level laid out, a part switched on,
// off or destroyed); each frame then tests the chunks against the view, not the parts, and hands
// the visible chunks' instance ranges to the scene pass near to far. Static parts that cannot be
// batched (transparent, sprites, with a collider, on a figure) are listed as loose, for the pass
// to draw one by one as before.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "render/FrameView.h"
#include "render/MeshInstance.h"
#include "render/MeshLibrary.h"

namespace soulroad::render {

/// Side of a chunk of static parts on the ground, in world units.
inline constexpr float kStaticChunkSize = 20;

class StaticBatches {
 public:
  /// A slice of Instances() drawn together.
  struct Span {
    int first, count;
  };
  /// Mesh slot, handedness and water program: the scene pass's opaque group of an instance.
  static int GroupOf(int slot, bool mirrored, bool water) {
    return (slot * 2 + (mirrored ? 1 : 0)) * 2 + (water ? 1 : 0);
  }
  static constexpr int kGroupCount = kMeshSlotCount * 4;

  /// Gathers the batches again when the engine's static list changed since the last call
  /// (another engine's list counts as a change). Returns whether it did.
  bool Refresh(platform::Engine& engine);
  /// This frame's visible ranges, near to far, into each group's spans. `coarseBelowPixels` and
  /// `drawDistance` as in ScenePass; light masks follow the frame's lights.
  void Cull(const FrameView& view, float coarseBelowPixels, float drawDistance);

  const std::vector<MeshInstance>& Instances() const { return _instances; }
  const std::vector<Span>& Spans(int group) const { return _spans[static_cast<size_t>(group)]; }
  /// Static renderers drawn one by one.
  const std::vector<platform::Renderer*>& Loose() const { return _loose; }
  /// Parts in the batches, chunks, and this frame's chunks in view and instances handed out.
  int PartCount() const { return static_cast<int>(_instances.size()); }
  int ChunkCount() const { return static_cast<int>(_chunks.size()); }
  int ChunksInView() const { return _chunksInView; }
  int InstancesInView() const { return _instancesInView; }

 private:
  struct Range {
    int kind;  // MeshKind
    bool mirrored, water;
    int layer;
    uint32_t lightMask;  // the mask baked into its instances
    int first, count;
  };
  struct Chunk {
    platform::Vec3 lo, hi;
    int firstRange, rangeCount;
  };
  // A part while gathering: its sort key (chunk, then range), its order, what it draws.
  struct Entry {
    uint64_t chunk;
    int kind;
    bool mirrored, water;
    int layer, order;
    platform::Vec4 sphere;
    MeshInstance instance;
  };
  struct Visible {
    float depth;
    int chunk;
  };
  void Rebuild(platform::Engine& engine);
  void AddSpan(int group, int first, int count);

  uint64_t _generation = 0;
  std::vector<MeshInstance> _instances;  // chunk by chunk, range by range
  std::vector<platform::Vec4> _spheres;  // each instance's bounding sphere (centre, radius)
  std::vector<Range> _ranges;
  std::vector<Chunk> _chunks;
  std::vector<platform::Renderer*> _loose;
  std::vector<Entry> _entries;  // Rebuild's sorting room, kept for the next level
  std::vector<Visible> _visible;
  std::array<std::vector<Span>, kGroupCount> _spans;
  int _chunksInView = 0, _instancesInView = 0;
};

}  // namespace soulroad::render
