#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Canvas* Canvas::Create(Engine& engine, std::string name) {
  SceneObject* obj = engine.CreateObject(std::move(name));
  obj->layer = Layers::NameToLayer("UI");
  return obj->AddComponent<Canvas>();
}

Vec2 Canvas::ScreenSize(Engine& engine) {
  const Display& d = Display::Of(engine);
  return {static_cast<float>(d.width), static_cast<float>(d.height)};
}

void Canvas::SetScreenSize(Engine& engine, Vec2 pixels) {
  Display& d = Display::Of(engine);
  d.width = static_cast<int>(std::lround(pixels.x));
  d.height = static_cast<int>(std::lround(pixels.y));
}

float Canvas::ScaleFactor() const {
  Vec2 screen = ScreenSize(GetEngine());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  // Blend in log space, so that a screen twice as wide and half as tall stays at scale 1.
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::CanvasSize() const {
  return worldSpace ? Vec2(0) : ScreenSize(GetEngine()) / ScaleFactor();
}

Rect Canvas::SafeRect() const {
  Vec2 size = CanvasSize();
  if (size.x <= 0 || size.y <= 0) return {Vec2(0), size};
  const Display::Insets& in = Display::Of(GetEngine()).safeAreaInsets;
  float scale = ScaleFactor();
  // Insets larger than the screen (bad data) leave an empty rect in the middle, not a negative
  // one.
  Vec2 lo = glm::clamp(Vec2(in.left, in.bottom) / scale, Vec2(0), size);
  Vec2 hi = glm::clamp(size - Vec2(in.right, in.top) / scale, lo, size);
  return {lo, hi - lo};
}

bool Canvas::IsRoot() const {
  SceneObject* parent = Object().Parent();
  return !parent || !parent->GetComponentInParent<Canvas>();
}

void Canvas::Refresh() {
  if (!IsRoot()) return;
  SceneObject& o = Object();
  if (!worldSpace) {
    o.SetLocalPosition(Vec3(0));
    o.SetLocalRotation(Quat(1, 0, 0, 0));
    o.SetLocalScale(Vec3(ScaleFactor()));
    _scaledForScreen = true;
  } else if (_scaledForScreen) {
    // Switched to world space after a screen placement: hand back an unscaled object.
    o.SetLocalScale(Vec3(1));
    _scaledForScreen = false;
  }
  Vec2 size = CanvasSize();
  Rect safe = SafeRect();
  if (size == _appliedSize && safe == _appliedSafe) return;
  bool resized = size != _appliedSize;
  _appliedSize = size;
  _appliedSafe = safe;
  // A canvas's own element re-places the children only when its rect changed; a new safe area
  // on the same screen must reach the children that sit in it as well.
  auto* rt = o.GetComponent<RectTransform>();
  if (rt) rt->Apply();
  if (!rt || !resized) RectTransform::ApplyChildren(o);
}

void Canvas::OnEnable() {
  EventSystem::Of(GetEngine()).Register(this);
  Refresh();
}

void Canvas::OnDisable() { EventSystem::Of(GetEngine()).Unregister(this); }

}  // namespace platform
