/*
 * Computes an element's rect and local position from its parent's rect. The setters store a value
 * and call Apply, which works out the rect, moves the object when its reference point shifts,
 * tells the canvas of a change and goes on to the children if the rect is new. ForceRebuildLayout
 * instead works from the leaves up, since a layout group needs its children's sizes. _reference
 * must stay in step with the local position, because the anchored position is the difference
 * between them.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayout.h"

namespace platform {

RectTransform* RectTransform::Create(Engine& engine, std::string name, SceneObject* parent) {
  SceneObject* obj = engine.CreateObject(std::move(name), parent);
  obj->layer = Layers::NameToLayer("UI");
  return obj->AddComponent<RectTransform>();
}

void RectTransform::OnEnable() {
  Apply();
  Canvas::ElementChanged(Object());
}

// An element switched off leaves the layout it sat in.
void RectTransform::OnDisable() { Canvas::ElementChanged(Object()); }

void RectTransform::SetAnchorMin(Vec2 anchor) {
  _anchorMin = anchor;
  Apply();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
  _anchorMax = anchor;
  Apply();
}

void RectTransform::SetAnchors(Vec2 anchorMin, Vec2 anchorMax) {
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  Apply();
}

void RectTransform::SetPivot(Vec2 pivot) {
  _pivot = pivot;
  Apply();
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  _sizeDelta = sizeDelta;
  Apply();
}

void RectTransform::SetInSafeArea(bool inSafeArea) {
  _inSafeArea = inSafeArea;
  Apply();
}

void RectTransform::SetShrinkToFitWidth(float margin) {
  _fitMargin = margin;
  // Apply writes the scale only while the margin is not negative, so the last shrink would
  // otherwise remain.
  if (margin < 0) Object().SetLocalScale(Vec3(1));
  Apply();
}

void RectTransform::SetShrinkToFitHeight(float share) {
  _fitHeightShare = std::max(share, 0.0f);
  Apply();
}

Vec2 RectTransform::AnchoredPosition() const { return Vec2(Object().LocalPosition()) - _reference; }

void RectTransform::MoveTo(Vec3 local) {
  SceneObject& o = Object();
  // An unchanged position is not reported, so setting the same value each frame does not mark the
  // canvas as changed.
  if (local == o.LocalPosition()) return;
  o.SetLocalPosition(local);
  Canvas::ElementChanged(o);
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  MoveTo({_reference + position, Object().LocalPosition().z});
}

void RectTransform::SetAnchoredPositionX(float x) {
  Vec3 p = Object().LocalPosition();
  // Only x is replaced; y and z keep their present local values.
  MoveTo({_reference.x + x, p.y, p.z});
}

void RectTransform::SetAnchoredPositionY(float y) {
  Vec3 p = Object().LocalPosition();
  MoveTo({p.x, _reference.y + y, p.z});
}

void RectTransform::Apply() {
  SceneObject& o = Object();
  Rect next;
  bool moved = false;
  const Canvas* canvas = o.GetComponent<Canvas>();
  if (canvas && canvas->IsScreenSpace()) {
    // A root canvas spans the screen from its origin; the canvas places the object itself.
    next = {Vec2(0), canvas->CanvasSize()};
  } else {
    Rect parent = o.Parent() ? ParentRectOf(*o.Parent()) : Rect{};
    if (_inSafeArea && o.Parent())
      if (auto* c = o.Parent()->GetComponent<Canvas>(); c && c->IsScreenSpace())
        parent = c->SafeRect();
    // With a parent from -200 to 200, anchors 0 to 1 and a size delta of -40, lo is -200, hi is
    // 200 and the width is 360.
    Vec2 lo = parent.min + _anchorMin * parent.size;
    Vec2 hi = parent.min + _anchorMax * parent.size;
    Vec2 size = hi - lo + _sizeDelta;
    Vec2 reference = lo + (hi - lo) * _pivot;
    if (reference != _reference) {
      Vec3 local = o.LocalPosition();
      // Measured against the old reference, so this must come before _reference is replaced. With
      // the reference going from 100 to 200, a local 130 is an offset of 30 and becomes 230.
      Vec2 anchored = Vec2(local) - _reference;
      _reference = reference;
      o.SetLocalPosition({reference + anchored, local.z});
      moved = true;
    }
    // The rect is relative to the pivot: size 100 with pivot 0.5 starts at -50.
    next = {-_pivot * size, size};
    if (_fitMargin >= 0) {
      float room = std::max(parent.size.x - 2 * _fitMargin, 0.0f);
      // A width of 1000 in a parent of 900 with margin 50 has room for 800 and is scaled by 0.8.
      // Room is never negative, so the division happens only for a width above zero.
      float scale = size.x > room ? room / size.x : 1.0f;
      if (_fitHeightShare > 0) {
        float roomUp = std::max(parent.size.y * _fitHeightShare - 2 * _fitMargin, 0.0f);
        // The tighter of the two limits wins, which keeps the scale uniform.
        if (size.y > roomUp) scale = std::min(scale, roomUp / size.y);
      }
      o.SetLocalScale(Vec3(scale));
    }
  }
  bool changed = next != _rect;
  _rect = next;
  if (changed || moved) Canvas::ElementChanged(o);
  // Children are placed in this rect's local units, so a mere move does not need to reach them.
  // _rect is already stored, as they read it through ParentRectOf.
  if (changed) ApplyChildren(o);
}

void RectTransform::ApplyChildren(SceneObject& object) {
  for (SceneObject* child : object.Children())
    if (auto* rt = child->GetComponent<RectTransform>()) rt->Apply();
}

void RectTransform::ForceRebuildLayout() {
  // Children size first, so that a layout group can measure them.
  for (SceneObject* child : Object().Children())
    if (auto* rt = child->GetComponent<RectTransform>()) rt->ForceRebuildLayout();
  // The group sets this element's width, so it runs before the final placement.
  if (auto* layout = Object().GetComponent<HorizontalLayout>()) layout->Apply();
  Apply();
}

Rect RectTransform::ParentRectOf(const SceneObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return rt->LocalRect();
  if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsScreenSpace())
    return {Vec2(0), canvas->CanvasSize()};
  return {};
}

Rect RectTransform::ScreenRect() const {
  Mat4 m = Object().LocalToWorldMatrix();
  // Starting from inverted infinities, the first corner sets both bounds. For a turned element the
  // result is the box around it, larger than the element itself.
  Vec2 lo{INFINITY}, hi{-INFINITY};
  const Vec2 corners[4] = {
      _rect.min, {_rect.Max().x, _rect.min.y}, _rect.Max(), {_rect.min.x, _rect.Max().y}};
  for (const Vec2& c : corners) {
    Vec2 p = Vec2(m * Vec4(c, 0, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}

bool RectTransform::ScreenPointToLocal(const SceneObject& object, Vec2 screenPixel, Vec2& local) {
  // Solve the 2D part of the object's placement for its local x, y (z is ignored on screen).
  Mat4 m = object.LocalToWorldMatrix();
  float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  // A determinant near zero means the element is squashed to a line or a point, for example by a
  // zero scale, and has no inverse.
  if (std::fabs(det) < 1e-12f) return false;
  Vec2 d = screenPixel - Vec2(m[3][0], m[3][1]);
  // At scale 2 and origin 100, pixel 140 gives d = 40 and det = 4, so the local value is 2 * 40 /
  // 4 = 20.
  local = {(m[1][1] * d.x - m[1][0] * d.y) / det, (m[0][0] * d.y - m[0][1] * d.x) / det};
  return true;
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPixel, Vec2& local) const {
  return ScreenPointToLocal(Object(), screenPixel, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPixel) const {
  Vec2 local;
  // The order matters: local is filled in only when the conversion succeeds, so a flat element is
  // never hit.
  return ScreenPointToLocal(screenPixel, local) && _rect.Contains(local);
}

}  // namespace platform
