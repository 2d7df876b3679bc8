#include "render/StaticBatches.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace soulroad::render {
namespace {

using platform::Vec3;
using platform::Vec4;

// A chunk's key: its square of ground, or for a part too large for one, a key of its own.
uint64_t ChunkKey(const Vec4& sphere, int order) {
  if (sphere.w > kStaticChunkSize * 0.5f) return (uint64_t{1} << 62) + static_cast<uint64_t>(order);
  auto cell = [](float v) {
    return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / kStaticChunkSize)) +
                                 (1 << 20)) &
           0x1FFFFFu;
  };
  return (cell(sphere.x) << 21) | cell(sphere.z);
}

// Whether a static renderer can be drawn from a batch: an opaque mesh with no collider (road
// objects cast a contact shadow from theirs) and no playing figure above it (posed each frame).
const platform::MeshRenderer* Batchable(platform::Renderer& r) {
  auto* mesh = platform::ComponentCast<platform::MeshRenderer>(&r);
  if (!mesh || IsTransparent(r.material())) return nullptr;
  const platform::SceneObject& o = r.Object();
  if (o.GetComponent<platform::Collider>() || o.GetComponentInParent<platform::Animator>())
    return nullptr;
  return mesh;
}

}  // namespace

bool StaticBatches::Refresh(platform::Engine& engine) {
  const platform::StaticGeometry& list = platform::StaticGeometry::Of(engine);
  if (list.Generation() == _generation) return false;
  _generation = list.Generation();
  Rebuild(engine);
  return true;
}

void StaticBatches::Rebuild(platform::Engine& engine) {
  _entries.clear();
  _loose.clear();
  int order = 0;
  for (platform::Renderer* r : platform::StaticGeometry::Of(engine).Items()) {
    if (!r) continue;
    const platform::MeshRenderer* mesh = Batchable(*r);
    if (!mesh) {
      _loose.push_back(r);
      continue;
    }
    // Hidden ones stay out until they show (which gathers the batches again).
    if (!r->IsVisible()) continue;
    const platform::SceneObject& o = r->Object();
    const platform::Material& material = r->material();
    Entry e{};
    e.instance = {o.LocalToWorldMatrix(), material.color, ShadingOf(material), 0};
    e.water = IsWater(material);
    if (e.water) e.instance.params = WaterOf(material);
    e.sphere = Vec4(Vec3(e.instance.model[3]),
                    MeshBoundingRadius(mesh->mesh) * MaxScale(e.instance.model));
    e.kind = static_cast<int>(mesh->mesh);
    e.mirrored = Mirrored(e.instance.model);
    e.layer = o.layer;
    e.order = order++;
    e.chunk = ChunkKey(e.sphere, e.order);
    _entries.push_back(e);
  }
  std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
    if (a.chunk != b.chunk) return a.chunk < b.chunk;
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.mirrored != b.mirrored) return b.mirrored;
    if (a.water != b.water) return b.water;
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.order < b.order;
  });

  _instances.clear();
  _spheres.clear();
  _ranges.clear();
  _chunks.clear();
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    const Vec3 centre(e.sphere), reach(e.sphere.w);
    if (i == 0 || e.chunk != _entries[i - 1].chunk)
      _chunks.push_back({centre - reach, centre + reach, static_cast<int>(_ranges.size()), 0});
    Chunk& chunk = _chunks.back();
    chunk.lo = glm::min(chunk.lo, centre - reach);
    chunk.hi = glm::max(chunk.hi, centre + reach);
    const Range* last = chunk.rangeCount > 0 ? &_ranges.back() : nullptr;
    if (!last || last->kind != e.kind || last->mirrored != e.mirrored || last->water != e.water ||
        last->layer != e.layer) {
      _ranges.push_back(
          {e.kind, e.mirrored, e.water, e.layer, 0, static_cast<int>(_instances.size()), 0});
      ++chunk.rangeCount;
    }
    ++_ranges.back().count;
    _instances.push_back(e.instance);
    _spheres.push_back(e.sphere);
  }
}

void StaticBatches::AddSpan(int group, int first, int count) {
  auto& spans = _spans[static_cast<size_t>(group)];
  if (!spans.empty() && spans.back().first + spans.back().count == first)
    spans.back().count += count;
  else
    spans.push_back({first, count});
  _instancesInView += count;
}

void StaticBatches::Cull(const FrameView& view, float coarseBelowPixels, float drawDistance) {
  for (auto& spans : _spans) spans.clear();
  _visible.clear();
  _chunksInView = _instancesInView = 0;
  const Vec3 axis = glm::abs(view.forward);
  for (size_t c = 0; c < _chunks.size(); ++c) {
    const Chunk& chunk = _chunks[c];
    const Vec3 centre = (chunk.lo + chunk.hi) * 0.5f, half = (chunk.hi - chunk.lo) * 0.5f;
    const float depth = view.Depth(centre), reach = glm::dot(half, axis);
    // Even the box's nearest corner beyond the draw distance: every part in it is too far.
    if (drawDistance > 0 && depth - reach > drawDistance) continue;
    if (!view.BoxVisible(chunk.lo, chunk.hi)) continue;
    _visible.push_back({depth, static_cast<int>(c)});
  }
  _chunksInView = static_cast<int>(_visible.size());
  std::sort(_visible.begin(), _visible.end(), [](const Visible& a, const Visible& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.chunk < b.chunk;
  });

  for (const Visible& v : _visible) {
    const Chunk& chunk = _chunks[static_cast<size_t>(v.chunk)];
    const Vec3 half = (chunk.hi - chunk.lo) * 0.5f;
    // The whole box within the draw distance: no part of it needs a test of its own.
    const bool allNear = drawDistance <= 0 || v.depth + glm::dot(half, axis) <= drawDistance;
    for (int k = 0; k < chunk.rangeCount; ++k) {
      Range& range = _ranges[static_cast<size_t>(chunk.firstRange + k)];
      if (!view.SeesLayer(range.layer)) continue;
      // The lights in use change with the frame (the point lights nearest the camera): bake the
      // mask again only when it differs from the one in the range's instances.
      const uint32_t mask = view.LightMaskFor(range.layer);
      if (mask != range.lightMask) {
        for (int i = range.first; i < range.first + range.count; ++i)
          _instances[static_cast<size_t>(i)].lightMask = mask;
        range.lightMask = mask;
      }
      const auto kind = static_cast<MeshKind>(range.kind);
      const int fine = MeshSlot(kind, false), coarse = MeshSlot(kind, true);
      if (allNear && fine == coarse) {
        AddSpan(GroupOf(fine, range.mirrored, range.water), range.first, range.count);
        continue;
      }
      // Round meshes with a coarse version, or a box reaching past the draw distance: part by
      // part, as the per-frame gathering decides.
      for (int i = range.first; i < range.first + range.count; ++i) {
        const Vec4& s = _spheres[static_cast<size_t>(i)];
        const float depth = view.Depth(Vec3(s));
        if (drawDistance > 0 && depth - s.w > drawDistance) continue;
        const float pixels = s.w * view.pixelsPerUnitAtUnitDepth / std::max(depth, 0.01f);
        const int slot = pixels < coarseBelowPixels ? coarse : fine;
        AddSpan(GroupOf(slot, range.mirrored, range.water), i, 1);
      }
    }
  }
}

}  // namespace soulroad::render
