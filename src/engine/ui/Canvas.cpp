#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Layers.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/RectTransform.h"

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
  const SceneObject& o = Object();
  const uint64_t stamp = o.HierarchyStamp();
  if (stamp != _rootStamp) {
    _rootStamp = stamp;
    SceneObject* parent = o.Parent();
    _isRoot = !parent || !parent->GetComponentInParent<Canvas>();
  }
  return _isRoot;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas;
  return nullptr;
}

void Canvas::ElementChanged(const SceneObject& element) {
  Canvas* canvas = RootOf(element);
  if (!canvas) return;
  canvas->_elementsChanged = true;
  // A layout group sizes its children by their texts and skips inactive ones: the group
  // around a changed element is laid out again.
  const SceneObject* parent = element.Parent();
  auto* layout = parent ? parent->GetComponent<HorizontalLayout>() : nullptr;
  if (!layout) return;
  for (const auto& pending : canvas->_changedLayouts)
    if (pending.Get() == layout) return;
  canvas->_changedLayouts.emplace_back(layout);
}

Canvas::ScreenInputs Canvas::InputsFor(const Display& d) const {
  return {Vec2(static_cast<float>(d.width), static_cast<float>(d.height)), d.safeAreaInsets,
          referenceResolution, matchWidthOrHeight, worldSpace};
}

bool Canvas::PlacedAsApplied() const {
  const SceneObject& o = Object();
  if (worldSpace) return !_scaledForScreen;
  return _scaledForScreen && o.LocalPosition() == Vec3(0) &&
         o.LocalRotation() == Quat(1, 0, 0, 0) && o.LocalScale() == Vec3(_scale);
}

void Canvas::Refresh() { Refresh(Display::Of(GetEngine())); }

void Canvas::Refresh(const Display& display) {
  // A world-space canvas owes nothing to the screen: once placed, only its elements matter.
  if (worldSpace && _inputs.worldSpace && !_scaledForScreen && !_elementsChanged) return;
  const ScreenInputs inputs = InputsFor(display);
  const bool newInputs = !(inputs == _inputs);
  // Nothing new since the last refresh: a root canvas stays as it was laid out, and a nested
  // one is laid out by its root. The common case, so it is tested first.
  if (!newInputs && !_elementsChanged && PlacedAsApplied()) return;
  if (!IsRoot()) return;
  ++_layoutCount;
  SceneObject& o = Object();
  if (newInputs) {
    _inputs = inputs;
    _scale = ScaleFactor();
  }
  if (!worldSpace) {
    o.SetLocalPosition(Vec3(0));
    o.SetLocalRotation(Quat(1, 0, 0, 0));
    o.SetLocalScale(Vec3(_scale));
    _scaledForScreen = true;
  } else if (_scaledForScreen) {
    // Switched to world space after a screen placement: hand back an unscaled object.
    o.SetLocalScale(Vec3(1));
    _scaledForScreen = false;
  }
  Vec2 size = CanvasSize();
  Rect safe = SafeRect();
  if (size != _appliedSize || safe != _appliedSafe) {
    bool resized = size != _appliedSize;
    _appliedSize = size;
    _appliedSafe = safe;
    // A canvas's own element re-places the children only when its rect changed; a new safe
    // area on the same screen must reach the children that sit in it as well.
    auto* rt = o.GetComponent<RectTransform>();
    if (rt) rt->Apply();
    if (!rt || !resized) RectTransform::ApplyChildren(o);
  }
  LayOutChangedElements();
}

void Canvas::LayOutChangedElements() {
  // A group's new width changes the group it sits in: a few rounds take nested groups along,
  // and elements that come out the same stop the rounds. What is left waits for the next one.
  for (int round = 0; round < 4 && (_elementsChanged || !_changedLayouts.empty()); ++round) {
    _elementsChanged = false;
    const size_t count = _changedLayouts.size();
    for (size_t i = 0; i < count; ++i) {
      HorizontalLayout* layout = _changedLayouts[i].Get();
      if (layout && layout->IsActiveAndEnabled()) layout->Apply();
    }
    _changedLayouts.erase(_changedLayouts.begin(),
                          _changedLayouts.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

void Canvas::OnEnable() {
  EventSystem::Of(GetEngine()).Register(this);
  Refresh();
}

void Canvas::OnDisable() { EventSystem::Of(GetEngine()).Unregister(this); }

}  // namespace platform
