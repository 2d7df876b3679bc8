/*
 * Turns pointer edges into button and label events. OnInputEvents lays the canvases out again if
 * the screen changed, then calls Press or Release; both find their target through HandlerAt, which
 * ray-casts and climbs from the topmost hit. Press remembers the handler in _pressed, and Release
 * clicks only if the same handler is found again. The ray-casts share the scratch lists _ordered
 * and _hits, so a later query overwrites the results of an earlier one.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/graphics/Display.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace platform {
namespace {

bool IsRaycastTarget(const SceneObject& o) {
  for (auto& c : o.Components()) {
    Component* comp = c.get();
    if (!comp->Enabled() || comp->IsDestroyRequested()) continue;
    if (auto* image = ComponentCast<Image>(comp); image && image->raycastTarget) return true;
    if (auto* label = ComponentCast<TextLabel>(comp); label && label->raycastTarget) return true;
    // A button catches the pointer even with no image or label of its own.
    if (ComponentCast<Button>(comp)) return true;
  }
  return false;
}

// Whether a group on this very object lets rays through its whole branch.
bool LetsRaysThrough(const SceneObject& o) {
  for (auto& c : o.Components())
    if (auto* g = ComponentCast<InterfaceGroup>(c.get()); g && g->Enabled() && !g->blocksRaycasts)
      return true;
  return false;
}

// Buttons answer for themselves; a label must be active and have no enabled group on it or above
// it that is not interactable.
bool CanHandle(Component* handler) {
  if (auto* button = ComponentCast<Button>(handler)) return button->IsInteractable();
  return handler->IsActiveAndEnabled() && InterfaceGroup::IsInteractable(handler->Object());
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : layerMask(Layers::GetMask({"UI"})), _engine(engine) {}

namespace {
unsigned g_canvasesEnabled = 0;
}  // namespace

unsigned EventSystem::CanvasesEnabled() { return g_canvasesEnabled; }

void EventSystem::Register(Canvas* canvas) {
  // A canvas registered twice would be refreshed and ray-cast twice.
  if (std::find(_canvases.begin(), _canvases.end(), canvas) != _canvases.end()) return;
  _canvases.push_back(canvas);
  // Unregister does not lower this count, so it also moves when a canvas is disabled and enabled
  // again.
  ++g_canvasesEnabled;
}

void EventSystem::Unregister(Canvas* canvas) {
  auto it = std::find(_canvases.begin(), _canvases.end(), canvas);
  if (it != _canvases.end()) _canvases.erase(it);
}

void EventSystem::RefreshCanvases() {
  const Display& display = Display::Of(_engine);
  _laidOutWidth = display.width;
  _laidOutHeight = display.height;
  _laidOutInsets = display.safeAreaInsets;
  // Walking by index stays valid if a refresh adds a canvas to the list.
  for (size_t i = 0; i < _canvases.size(); ++i) _canvases[i]->Refresh(display);
}

void EventSystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : _canvases)
    if (c->IsScreenSpace()) out.push_back(c);
  // Insertion sort: stable (ties keep enabling order) and without a scratch buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j)
      std::swap(out[j - 1], out[j]);
}

void EventSystem::OnInputEvents() {
  if (!_input) _input = &Input::Of(_engine);
  // Layout must match this frame's screen before the pointer is tested against it; anything
  // else that changed was laid out at the end of the last frame.
  const Display& display = Display::Of(_engine);
  if (display.width != _laidOutWidth || display.height != _laidOutHeight ||
      !(display.safeAreaInsets == _laidOutInsets))
    RefreshCanvases();
  const Input& in = *_input;
  bool down = in.GetPointerDown(), up = in.GetPointerUp();
  Vec2 pixel = in.PointerPosition();
  // Both edges in one frame: still held afterwards means the release came first.
  if (down && up && in.GetPointer()) {
    // The release must finish the earlier press first; in the other order it would clear the new
    // press while the pointer is still held.
    Release(pixel);
    Press(pixel);
    return;
  }
  if (down) Press(pixel);
  if (up) Release(pixel);
}

Component* EventSystem::HandlerAt(Vec2 pixel) {
  RaycastAll(pixel, _hits);
  if (_hits.empty()) return nullptr;
  // The topmost hit takes the pointer; it goes to the nearest handler on it or above it.
  for (SceneObject* o = _hits.front().object; o; o = o->Parent()) {
    // A disabled button is passed over and the climb goes on, but an enabled one that is not
    // interactable is still returned. Press then rejects it, so it swallows the tap instead of
    // handing it to a handler further up.
    if (auto* button = o->GetComponent<Button>(); button && button->Enabled()) return button;
    if (auto* label = o->GetComponent<TextLabel>();
        label && label->Enabled() && label->onClick.ListenerCount() > 0)
      return label;
    // The climb ends at the root canvas, after the canvas object itself has been tried.
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsRoot()) break;
  }
  return nullptr;
}

void EventSystem::Press(Vec2 pixel) {
  // Cleared before any test, so a press on nothing cannot leave an older handler waiting for a
  // click.
  _pressed.Reset();
  _clickPosition = pixel;
  Component* handler = HandlerAt(pixel);
  if (!handler || !CanHandle(handler)) return;
  _pressed = handler;
  if (auto* button = ComponentCast<Button>(handler)) button->onPointerDown.Invoke();
}

void EventSystem::Release(Vec2 pixel) {
  Component* pressed = _pressed.Get();
  // Forgotten before the click runs, so one press gives at most one click, whatever the listener
  // does.
  _pressed.Reset();
  if (!pressed) return;
  _clickPosition = pixel;
  // Only the end point counts: dragging off the handler and back still clicks. Interactability is
  // tested again because it may have changed while the pointer was held.
  if (HandlerAt(pixel) != pressed || !CanHandle(pressed)) return;
  if (auto* button = ComponentCast<Button>(pressed))
    button->onClick.Invoke();
  else if (auto* label = ComponentCast<TextLabel>(pressed))
    label->onClick.Invoke();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPixel) {
  std::vector<RaycastResult> out;
  RaycastAll(screenPixel, out);
  return out;
}

void EventSystem::RaycastAll(Vec2 screenPixel, std::vector<RaycastResult>& out) {
  out.clear();
  CanvasesInDrawOrder(_ordered);
  // One counter runs through all canvases: if the first visits three objects (0 to 2), the next
  // starts at 3 and its hits rank above them.
  int depth = 0;
  for (Canvas* canvas : _ordered) Collect(canvas->Object(), screenPixel, depth, out);
  // Hits were gathered from bottom to top; reversing puts the topmost at the front, where
  // HandlerAt looks.
  std::reverse(out.begin(), out.end());
}

bool EventSystem::IsPointerOverAnyElement(Vec2 screenPixel) {
  RaycastAll(screenPixel, _hits);
  return !_hits.empty();
}

bool EventSystem::WouldTapReach(const Button& button) {
  if (!button.IsInteractable()) return false;
  auto* rect = button.Object().GetComponent<RectTransform>();
  // Uses the same search as a real press but fires no events.
  return rect && HandlerAt(rect->ScreenRect().Center()) == &button;
}

void EventSystem::Collect(SceneObject& object, Vec2 pixel, int& depth,
                          std::vector<RaycastResult>& out) const {
  // Returning here drops the children too, which is how one group opens its whole branch to rays.
  if (!object.ActiveInHierarchy() || object.IsDestroyRequested() || LetsRaysThrough(object)) return;
  int order = depth++;
  // The range test comes first because shifting by a negative count or by 32 and more is
  // undefined. An object off the mask is not hit itself, but its children are still visited.
  bool onMask = object.layer >= 0 && object.layer < 32 && ((layerMask >> object.layer) & 1);
  if (onMask && IsRaycastTarget(object))
    if (auto* rt = object.GetComponent<RectTransform>(); rt && rt->ContainsScreenPoint(pixel))
      out.push_back({&object, order});
  for (SceneObject* child : object.Children()) Collect(*child, pixel, depth, out);
}

}  // namespace platform
