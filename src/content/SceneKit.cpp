/*
 * Builds scene objects and interface elements in code by stacking small helpers, each adding one
 * component or setting to what a simpler one made. Solid parts grow from an empty object; pictures
 * and labels grow from an anchored rectangle, and a button from a picture plus a label. The
 * helpers keep no state.
 */
#include "content/SceneKit.h"

#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

using namespace platform;

namespace Zundral::kit {

SceneObject* Empty(Engine& e, SceneObject* parent, const std::string& name, Vec3 localPos) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLocalPosition(localPos);
  // The layer is copied once, here; changing the parent's layer later through this field does not
  // reach children already built.
  if (parent) o->layer = parent->layer;
  return o;
}

SceneObject* Part(Engine& e, SceneObject* parent, const std::string& name, Mesh mesh, Vec3 localPos,
                  Vec3 scale, Vec4 color, Vec3 euler) {
  SceneObject* o = Empty(e, parent, name, localPos);
  o->SetLocalScale(scale);
  o->SetLocalEulerAngles(euler);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = color;
  return o;
}

// Both anchors are the same point, so `size` is the real size, not a margin. With anchor and pivot
// (1, 1), a `pos` of (-20, -20) holds that corner 20 units inside the parent's.
RectTransform* Rect(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                    Vec2 size) {
  RectTransform* rt = RectTransform::Create(e, name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// Anchors at opposite corners with a zero size delta make the rectangle follow the parent's size.
RectTransform* FullRect(Engine& e, SceneObject* parent, const std::string& name) {
  RectTransform* rt = RectTransform::Create(e, name, parent);
  rt->SetAnchors(Vec2(0), Vec2(1));
  rt->SetPivot(Vec2(0.5f));
  rt->SetSizeDelta(Vec2(0));
  rt->SetAnchoredPosition(Vec2(0));
  return rt;
}

Image* Picture(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
               Vec2 size, Vec4 color, const std::string& sprite) {
  RectTransform* rt = Rect(e, parent, name, anchor, pos, size);
  auto* img = rt->Object().AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  return img;
}

TextLabel* Label(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                 Vec2 size, const std::string& text, float fontSize, Vec4 color) {
  RectTransform* rt = Rect(e, parent, name, anchor, pos, size);
  auto* label = rt->Object().AddComponent<TextLabel>();
  label->fontSize = fontSize;
  label->color = color;
  label->SetText(text);
  return label;
}

Button* Pushable(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                 Vec2 size, Vec4 color, const std::string& caption, float fontSize) {
  Image* bg = Picture(e, parent, name, anchor, pos, size, color, "rounded");
  auto* button = bg->Object().AddComponent<Button>();
  // An empty caption creates no label object. Otherwise the label is centred with the button's
  // initial size, so resizing the button later leaves it as it was.
  if (!caption.empty())
    Label(e, &bg->Object(), "Caption", Vec2(0.5f), Vec2(0), size, caption, fontSize, Vec4(1));
  return button;
}

}  // namespace Zundral::kit
