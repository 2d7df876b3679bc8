/*
 * Works out what a camera sees of an object from boxes alone, without reading any rendered pixels.
 * SightOf takes the target's world box from DrawnBounds, projects its eight corners to get the
 * screen bounds, then hands the box's centre to FirstDrawnBetween as the end of a sight line. That
 * line is tested against mesh boxes and against pictures on world-space canvases, each in the
 * object's own space. Nothing is kept between calls.
 */
#include "presentation/CameraSight.h"

#include <string>

#include <algorithm>
#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"

using namespace platform;

namespace Zundral {
namespace {

constexpr float kFaded = 0.05f;

// An object counts as under itself, and a null root matches nothing, which is what lets callers
// pass null for a hierarchy to ignore.
bool Under(const SceneObject* o, const SceneObject* root) {
  for (; root && o; o = o->Parent())
    if (o == root) return true;
  return false;
}

// Half extents of a unit mesh in its own space.
Vec3 HalfSize(MeshRenderer::Mesh mesh) {
  switch (mesh) {
    case MeshRenderer::Mesh::Cylinder:
    case MeshRenderer::Mesh::Capsule: return Vec3(0.5f, 1, 0.5f);
    case MeshRenderer::Mesh::Plane: return Vec3(5, 0, 5);
    case MeshRenderer::Mesh::Quad: return Vec3(0.5f, 0.5f, 0);
    default: return Vec3(0.5f);
  }
}

// The part of the segment a..b (0..1) inside the box |p| <= half, by slabs; false if none.
bool SegmentHitsBox(Vec3 a, Vec3 b, Vec3 half) {
  // The interval t0..t1 is what remains of the segment after each axis has cut it; once it is
  // empty the segment misses the box.
  float t0 = 0, t1 = 1;
  Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // Along this axis the segment hardly moves, so dividing by d would blow up; it is either
    // between the two faces for its whole length or outside them.
    if (std::abs(d[i]) < 1e-7f) {
      if (std::abs(a[i]) > half[i]) return false;
      continue;
    }
    // A box with no thickness still registers: for a quad with half z 0 and a segment from z = -2
    // to z = 2, u and v are both 0.5, and t0 == t1 passes the test below.
    float u = (-half[i] - a[i]) / d[i], v = (half[i] - a[i]) / d[i];
    // A segment running towards the negative side meets the far face first, so the two crossings
    // are put in order.
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

Vec3 Transform(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1)); }

bool IsGround(const MeshRenderer& r) {
  // The road's tiles and the ground planes lie flat under everything; a sight line that meets
  // them has gone under the road, which no view does.
  const std::string& name = r.Object().name;
  return r.mesh == MeshRenderer::Mesh::Plane || name == "Tile" || name == "HeavenGround" ||
         name == "HellGround" ||
         (r.Object().Parent() && r.Object().Parent()->name == "Tile");
}

}  // namespace

// Takes all eight corners of each mesh box through its world matrix, so a rotated part is enclosed
// in full. lo and hi are written only when something is drawn; on false they keep what the caller
// had in them.
bool DrawnBounds(const SceneObject& root, Vec3& lo, Vec3& hi) {
  bool any = false;
  StaticGeometry::ForEachRenderer(root.GetEngine(), [&](Renderer& r) {
    auto* mesh = dynamic_cast<MeshRenderer*>(&r);
    if (!mesh || !r.IsVisible() || !Under(&r.Object(), &root)) return;
    Mat4 m = r.Object().LocalToWorldMatrix();
    Vec3 half = HalfSize(mesh->mesh);
    for (int i = 0; i < 8; ++i) {
      Vec3 corner((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y, (i & 4 ? 1 : -1) * half.z);
      Vec3 w = Transform(m, corner);
      lo = any ? glm::min(lo, w) : w;
      hi = any ? glm::max(hi, w) : w;
      any = true;
    }
  });
  return any;
}

const SceneObject* FirstDrawnBetween(Engine& e, Vec3 from, Vec3 to, const SceneObject* ignore,
                                     const SceneObject* alsoIgnore) {
  // Nearness is measured from `from` to an object's origin, not to the point where the line enters
  // its box. On a tie the one considered first stays.
  const SceneObject* best = nullptr;
  float bestDistance = 1e30f;
  auto consider = [&](const SceneObject& o) {
    float d = glm::length(o.Position() - from);
    if (d < bestDistance) bestDistance = d, best = &o;
  };
  StaticGeometry::ForEachRenderer(e, [&](Renderer& r) {
    auto* mesh = dynamic_cast<MeshRenderer*>(&r);
    if (!mesh || !r.IsVisible() || r.material().color.w < kFaded || IsGround(*mesh)) return;
    const SceneObject& o = r.Object();
    if (Under(&o, ignore) || Under(&o, alsoIgnore)) return;
    // In the object's own space its box is axis-aligned whatever its rotation or scale, so the
    // slab test applies directly.
    Mat4 inv = o.WorldToLocalMatrix();
    if (SegmentHitsBox(Transform(inv, from), Transform(inv, to), HalfSize(mesh->mesh))) consider(o);
  });
  // Pictures of world-space canvases (label plates): flat rects in their objects' planes.
  for (const auto& owned : e.Objects()) {
    const SceneObject& o = *owned;
    if (!o.ActiveInHierarchy() || Under(&o, ignore) || Under(&o, alsoIgnore)) continue;
    const Image* img = o.GetComponent<Image>();
    const RectTransform* rect = o.GetComponent<RectTransform>();
    if (!img || !rect || !img->IsActiveAndEnabled()) continue;
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (!canvas || !canvas->worldSpace) continue;
    // The picture's own alpha is multiplied by that of its interface groups, so a plate faded out
    // by a group does not block.
    if (img->color.w * InterfaceGroup::EffectiveAlpha(o) < kFaded) continue;
    Mat4 inv = o.WorldToLocalMatrix();
    Vec3 a = Transform(inv, from), b = Transform(inv, to);
    // Both ends on the same side of the picture's plane z = 0 means the line never crosses it.
    if ((a.z > 0) == (b.z > 0) || a.z == b.z) continue;
    // The crossing by linear interpolation: a.z = -3 and b.z = 1 give -3 / -4 = 0.75 of the way
    // from a to b.
    Vec3 p = a + (b - a) * (a.z / (a.z - b.z));
    if (rect->LocalRect().Contains(Vec2(p))) consider(o);
  }
  return best;
}

CameraSight SightOf(const Camera& cam, const SceneObject& target, const SceneObject* alsoIgnore) {
  CameraSight sight;
  Vec3 lo, hi;
  // With nothing drawn the defaults go back: not in view and no blocker. A null blockedBy
  // therefore means a clear line only when the target draws something.
  if (!DrawnBounds(target, lo, hi)) return sight;
  const Display& display = Display::Of(cam.GetEngine());
  Vec2 size(static_cast<float>(std::max(display.width, 1)),
            static_cast<float>(std::max(display.height, 1)));
  Vec2 minPx(1e30f), maxPx(-1e30f);
  bool inside = true;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    Vec3 px = cam.WorldToScreenPoint(corner);
    // A single corner outside the clip range makes inView false, but its pixel still goes into the
    // bounds, so onScreen is filled in either way.
    if (px.z < cam.nearClipPlane || px.z > cam.farClipPlane) inside = false;
    minPx = glm::min(minPx, Vec2(px));
    maxPx = glm::max(maxPx, Vec2(px));
  }
  inside = inside && minPx.x >= 0 && minPx.y >= 0 && maxPx.x <= size.x && maxPx.y <= size.y;
  sight.inView = inside;
  // Pixels count from the bottom-left; the fractions from the top-left, as a screenshot's.
  sight.onScreen =
      Vec4(minPx.x / size.x, 1 - maxPx.y / size.y, maxPx.x / size.x, 1 - minPx.y / size.y);
  sight.blockedBy = FirstDrawnBetween(cam.GetEngine(), cam.Object().Position(), (lo + hi) * 0.5f,
                                      &target, alsoIgnore);
  return sight;
}

}  // namespace Zundral
