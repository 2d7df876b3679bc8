#include "render/ContactShadows.h"

#include <algorithm>

#include "engine/physics/Collider.h"

namespace soulroad::render {

using platform::Vec2;
using platform::Vec3;

namespace {
// A disc reaches a little past a figure's feet and shoulders: this share of its height.
constexpr float kDiscPerHeight = 0.3f;
constexpr float kSmallestDisc = 0.2f, kLargestDisc = 2.0f;
// Parts may reach this share of the figure's height under its origin (feet sink into a step).
constexpr float kBelowOrigin = 0.25f;
// Lifted off the ground against fighting its depth.
constexpr float kLift = 0.03f;
}  // namespace

void ContactShadows::Begin(const PosedTransforms& poses) {
  _blobs.clear();
  _figures.assign(static_cast<size_t>(poses.FigureCount()), Figure{0, 0, false});
}

void ContactShadows::AddFigurePart(int figure, const Vec3& centre, float radius) {
  Figure& f = _figures[static_cast<size_t>(figure)];
  float top = centre.y + radius, bottom = centre.y - radius;
  f.top = f.drawn ? std::max(f.top, top) : top;
  f.bottom = f.drawn ? std::min(f.bottom, bottom) : bottom;
  f.drawn = true;
}

void ContactShadows::AddFootprint(const platform::Collider& collider, const Vec3& origin) {
  if (!collider.IsActiveAndEnabled()) return;
  platform::Aabb box = collider.WorldBounds();
  Vec3 centre = (box.min + box.max) * 0.5f;
  Vec2 half = Vec2(box.max.x - box.min.x, box.max.z - box.min.z) * 0.5f;
  // On the ground under the object: its origin's height, within the box.
  float ground = std::clamp(origin.y, box.min.y, box.max.y);
  _blobs.push_back({Vec3(centre.x, ground + kLift, centre.z), half * 1.15f + Vec2(0.2f)});
}

void ContactShadows::Finish(const PosedTransforms& poses) {
  for (size_t i = 0; i < _figures.size(); ++i) {
    const Figure& f = _figures[i];
    if (!f.drawn) continue;
    Vec3 origin = poses.Figure(static_cast<int>(i)).Position();
    float height = f.top - origin.y;
    if (height <= 0 || f.bottom < origin.y - kBelowOrigin * height) continue;
    float r = std::clamp(kDiscPerHeight * height, kSmallestDisc, kLargestDisc);
    _blobs.push_back({origin + Vec3(0, kLift, 0), Vec2(r)});
  }
}

}  // namespace soulroad::render
