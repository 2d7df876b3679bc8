#pragma once
// The root of an interface drawn over the screen. It sits at the world origin with a uniform
// scale chosen from the screen size, so that children authored in reference units land on
// real pixels: an element's world position is its pixel position (origin bottom-left).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace platform {

class Engine;
class HorizontalLayout;

class Canvas : public Component {
 public:
  /// A new root object on the "UI" layer with a Canvas.
  static Canvas* Create(Engine& engine, std::string name);

  /// Screen size in pixels the interface is authored for.
  Vec2 referenceResolution{1080, 1920};
  /// 0 scales with the width only, 1 with the height only, between blends the two.
  float matchWidthOrHeight = 0.5f;
  /// Canvases with a higher order draw above, and take the pointer first.
  int sortingOrder = 0;
  /// Placed in the world like any object (labels over characters): the canvas keeps its own
  /// placement, lays children out around its origin and is out of the pointer's reach.
  bool worldSpace = false;

  /// Screen size in pixels, as the front end reports it to the engine's Display.
  static Vec2 ScreenSize(Engine& engine);
  /// Sets the engine's Display size (front ends and the simulator call it on resize).
  static void SetScreenSize(Engine& engine, Vec2 pixels);

  /// Pixels per canvas unit at the current screen size.
  float ScaleFactor() const;
  /// The screen in canvas units (the rect children are anchored in); zero in world space.
  Vec2 CanvasSize() const;
  /// The part of the screen clear of the Display's safe-area insets, in canvas units from the
  /// canvas's bottom-left corner; the whole canvas when there are none, empty in world space.
  Rect SafeRect() const;
  /// A root canvas drawn over the screen.
  bool IsScreenSpace() const { return !worldSpace && IsRoot(); }
  /// False for a canvas nested under another one (it then lays out like a plain element). The
  /// answer is kept until the parent chain or its components change.
  bool IsRoot() const;
  /// The root canvas `object` lies in (its own or its nearest ancestor's), or nullptr.
  static Canvas* RootOf(const SceneObject& object);

  /// Places a screen canvas at the origin with the scale factor, re-placing the children when
  /// the canvas rect or its safe area changed, and lays out again what changed below it since
  /// the last time. Does nothing when nothing changed; the event system calls it once a frame.
  void Refresh();
  /// The same, with the engine's display at hand (the event system refreshes every canvas).
  void Refresh(const Display& display);
  /// Tells the root canvas above `element` that the element's text, rect or active flag
  /// changed, so that its next refresh lays out what depends on it (the layout group around it).
  static void ElementChanged(const SceneObject& element);
  /// Refreshes that did work (a new screen or placement, or a changed element): a canvas that
  /// nothing touched keeps its count.
  int LayoutCount() const { return _layoutCount; }

  void Awake() override { Refresh(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  // What the placement and the canvas rect are computed from.
  struct ScreenInputs {
    Vec2 screen{-1};
    Display::Insets insets;
    Vec2 referenceResolution{0};
    float matchWidthOrHeight = 0;
    bool worldSpace = false;
    bool operator==(const ScreenInputs&) const = default;
  };
  ScreenInputs InputsFor(const Display& display) const;
  bool PlacedAsApplied() const;
  void LayOutChangedElements();

  ScreenInputs _inputs;
  float _scale = 1;
  Vec2 _appliedSize{-1};
  Rect _appliedSafe{Vec2(-1), Vec2(-1)};
  bool _scaledForScreen = false;
  mutable uint64_t _rootStamp = ~uint64_t{0};
  mutable bool _isRoot = true;
  bool _elementsChanged = false;
  std::vector<Ref<HorizontalLayout>> _changedLayouts;
  int _layoutCount = 0;
};

}  // namespace platform
