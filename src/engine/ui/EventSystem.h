#pragma once
// Routes the pointer to the interface. Right after the input is latched (before any Update)
// it ray-casts the pointer into the canvases: the topmost element hit passes a press to the
// nearest button (or listening label) on it or above it, and a release over that same handler
// makes a click. Dispatch in a steady frame allocates nothing.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Button;
class Canvas;
class Input;

/// One element under a screen point.
struct RaycastResult {
  /// Valid until the scene changes.
  SceneObject* object = nullptr;
  /// Draw order: greater is drawn later, on top.
  int depth = 0;
};

class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(Engine& engine);
  /// This engine's event system, created on first use (every enabled canvas creates it).
  static EventSystem& Of(Engine& engine) { return engine.System<EventSystem>(); }

  /// Layers whose objects the pointer can hit (the "UI" layer).
  int layerMask = 0;

  void OnInputEvents() override;
  /// Lays out the canvases that changed in this frame, before it is drawn.
  void OnEndOfFrame() override { RefreshCanvases(); }

  /// Every raycast target under the pixel, topmost first: screen canvases by sortingOrder, then
  /// later siblings and deeper children on top. Targets are enabled Images and TextLabels with
  /// raycastTarget, and Buttons, on active objects outside branches that let rays through.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPixel);
  /// The same into `out` (cleared first), reusing its storage.
  void RaycastAll(Vec2 screenPixel, std::vector<RaycastResult>& out);
  /// Whether any raycast target lies under the pixel (the game ignores such taps).
  bool IsPointerOverAnyElement(Vec2 screenPixel);
  /// Whether a tap on the middle of the button would reach it now: it shows, takes presses,
  /// and nothing that catches the pointer lies over it there (a screen, the cover).
  bool WouldTapReach(const Button& button);
  /// Pixel of the press or release being dispatched (for link look-ups in onClick).
  Vec2 ClickPosition() const { return _clickPosition; }

  /// Enabled canvases, in the order they were enabled.
  const std::vector<Canvas*>& Canvases() const { return _canvases; }
  /// Screen canvases from the bottom to the top of the draw order, into `out` (world-space
  /// canvases are drawn with the scene instead; Canvases() lists them).
  void CanvasesInDrawOrder(std::vector<Canvas*>& out) const;
  /// Refreshes every canvas's scale and placement and lays out what changed in it (a canvas
  /// that nothing changed costs a few compares). Front ends call it after a resize.
  void RefreshCanvases();

  /// Canvases enabled so far in this process, in any engine: a renderer that prepares for every
  /// canvas's text looks again when this moves.
  static unsigned CanvasesEnabled();
  /// Called by canvases as they are enabled and disabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

 private:
  void Press(Vec2 pixel);
  void Release(Vec2 pixel);
  Component* HandlerAt(Vec2 pixel);
  void Collect(SceneObject& object, Vec2 pixel, int& depth, std::vector<RaycastResult>& out) const;

  Engine& _engine;
  Input* _input = nullptr;
  std::vector<Canvas*> _canvases;
  std::vector<Canvas*> _ordered;
  std::vector<RaycastResult> _hits;
  Ref<Component> _pressed;
  Vec2 _clickPosition{0};
  // The screen the canvases were last refreshed for.
  int _laidOutWidth = -1, _laidOutHeight = -1;
  Display::Insets _laidOutInsets;
};

}  // namespace platform
