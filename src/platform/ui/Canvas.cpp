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
  if (size == _appliedSize) return;
  _appliedSize = size;
  if (auto* rt = o.GetComponent<RectTransform>())
    rt->Apply();
  else
    RectTransform::ApplyChildren(o);
}

void Canvas::OnEnable() {
  EventSystem::Of(GetEngine()).Register(this);
  Refresh();
}

void Canvas::OnDisable() { EventSystem::Of(GetEngine()).Unregister(this); }

}  // namespace platform
