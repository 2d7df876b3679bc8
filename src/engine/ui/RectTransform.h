#pragma once
// Placement of an interface element inside its parent's rectangle. The element's local
// position is the anchor reference point inside the parent's rect plus anchoredPosition, kept
// in step whenever the anchors, the pivot, the size or the parent's rect change. Units are
// canvas units in the element's parent space; under a Canvas the world position is the pixel
// position on screen (z ignored).
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace platform {

class Engine;
class SceneObject;

/// An axis-aligned rectangle: min corner and size.
struct Rect {
  Vec2 min{0};
  Vec2 size{0};
  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  /// Edges count as inside.
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
 public:
  /// A new object on the "UI" layer with a RectTransform, under `parent` (a canvas or element).
  static RectTransform* Create(Engine& engine, std::string name, SceneObject* parent);

  // Placed again on waking, for a parent that got its rect after this element was made.
  void Awake() override { Apply(); }
  void OnEnable() override;
  void OnDisable() override;

  /// Anchor corners as fractions (0..1) of the parent's rect.
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMin(Vec2 anchor);
  void SetAnchorMax(Vec2 anchor);
  void SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
  /// The point of the own rect (fractions 0..1) that sits at the anchored position.
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 pivot);
  /// Size minus the anchors' span of the parent's rect, in canvas units.
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 sizeDelta);
  void SetSizeDeltaX(float x) { SetSizeDelta({x, _sizeDelta.y}); }
  void SetSizeDeltaY(float y) { SetSizeDelta({_sizeDelta.x, y}); }
  /// Offset of the pivot from the anchor reference point, in canvas units.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  void SetAnchoredPositionX(float x);
  void SetAnchoredPositionY(float y);

  /// Whether the element is anchored in the screen's safe area (Canvas::SafeRect) rather than
  /// in the whole canvas. Only a direct child of a screen canvas has one; elsewhere it changes
  /// nothing.
  bool InSafeArea() const { return _inSafeArea; }
  void SetInSafeArea(bool inSafeArea);
  /// Makes the element scale itself down uniformly, never above 1, so that its width fits the
  /// parent's width less `margin` canvas units at each side (a row of buttons on a narrow
  /// phone); its local scale then belongs to its placement. A negative margin switches it off.
  void SetShrinkToFitWidth(float margin);
  /// The margin of SetShrinkToFitWidth; negative when off.
  float ShrinkToFitMargin() const { return _fitMargin; }
  /// With SetShrinkToFitWidth on, also scales the element down so that its height fits `share`
  /// of the parent's height less the margin at the top and the bottom (a block that must keep
  /// to the upper half of a low landscape screen); 0 switches the height's part off.
  void SetShrinkToFitHeight(float share);

  /// Own size in canvas units.
  Vec2 Size() const { return _rect.size; }
  /// Own rect in the element's local units, relative to its pivot.
  Rect LocalRect() const { return _rect; }
  /// Bounds of the own rect on screen, in pixels.
  Rect ScreenRect() const;
  /// Whether a screen pixel lies on the rect (rotation and scale respected).
  bool ContainsScreenPoint(Vec2 screenPixel) const;
  /// Converts a screen pixel to this element's local units; false when the element is flat.
  bool ScreenPointToLocal(Vec2 screenPixel, Vec2& local) const;
  static bool ScreenPointToLocal(const SceneObject& object, Vec2 screenPixel, Vec2& local);

  /// Re-applies the placement from the parent's rect (children follow when the size changes).
  void Apply();
  /// Re-applies the layout of this element and everything below it: layout groups size to
  /// their content first, then each element is placed. Call after a text change.
  void ForceRebuildLayout();
  /// Re-applies every child element of `object` (a parent whose rect changed).
  static void ApplyChildren(SceneObject& object);
  /// The rect children of `object` are placed in: its own element rect, its screen canvas's
  /// rect, or an empty rect at its origin.
  static Rect ParentRectOf(const SceneObject& object);

 private:
  // Sets the local position, telling the canvas when it is a new one.
  void MoveTo(Vec3 local);

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _sizeDelta{100};
  // Anchor reference point of the last placement; the anchored position is measured from it,
  // so a move through the object's own placement reads back as an anchored position.
  Vec2 _reference{0};
  Rect _rect{Vec2(-50), Vec2(100)};
  bool _inSafeArea = false;
  float _fitMargin = -1;
  float _fitHeightShare = 0;
};

}  // namespace platform
