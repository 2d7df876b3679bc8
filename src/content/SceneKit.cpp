/*
 * Builds scene objects and interface elements in layers, each helper starting from a simpler one
 * and then adding a component and its data. Part begins with Empty, Picture and Label begin with
 * Rect, and Pushable stacks Pictures and a Label into one button. No state is kept here between
 * calls; the returned pointer is the caller's handle for further set-up.
 */
#include "content/SceneKit.h"

#include "engine/core/Layers.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "presentation/PressDepth.h"

using namespace platform;

namespace Zundral::kit {

SceneObject* Empty(Engine& e, SceneObject* parent, const std::string& name, Vec3 localPos) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLocalPosition(localPos);
  // The layer is copied once, at creation, so set the parent's layer before building its children.
  // A root object keeps the layer it was created with.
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

RectTransform* Rect(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                    Vec2 size) {
  RectTransform* rt = RectTransform::Create(e, name, parent);
  // Both anchors share one point, so the size delta is the element's full size.
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

RectTransform* FullRect(Engine& e, SceneObject* parent, const std::string& name) {
  RectTransform* rt = RectTransform::Create(e, name, parent);
  rt->SetAnchors(Vec2(0), Vec2(1));
  rt->SetPivot(Vec2(0.5f));
  // With the anchors at opposite corners the size delta is relative to the parent's size, so zero
  // matches it exactly.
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
  Image* lip = Picture(e, parent, name, anchor, pos, size, palette::Lip(color), "rounded");
  auto* button = lip->Object().AddComponent<Button>();
  // The face hangs from the lip's top edge and is shorter by kButtonLip: a button 100 high gets a
  // face of 86, leaving 14 of lip below. size.y must therefore exceed kButtonLip.
  const Vec2 faceSize(size.x, size.y - kButtonLip);
  Image* face =
      Picture(e, &lip->Object(), "Face", Vec2(0.5f, 1), Vec2(0), faceSize, color, "rounded");
  // The Button sits on the lip, so the pieces drawn over it must let taps through.
  face->raycastTarget = false;
  // A lighter band over the upper part of the face, as light falling on a rounded top.
  Image* gloss =
      Picture(e, &face->Object(), "Gloss", Vec2(0.5f, 1), Vec2(0, -6),
              Vec2(faceSize.x - 24, faceSize.y * 0.34f), Rgb(255, 255, 255, 0.11f), "rounded");
  gloss->raycastTarget = false;
  // Parented to the face, the caption moves with it; an empty one creates no object.
  if (!caption.empty()) {
    TextLabel* text = Label(e, &face->Object(), "Caption", Vec2(0.5f), Vec2(0), faceSize, caption,
                            fontSize, Vec4(1));
    text->raycastTarget = false;
  }
  auto* depth = lip->Object().AddComponent<Zundral::PressDepth>();
  depth->face = face->Object().GetComponent<RectTransform>();
  // 0.7 of 14 is 9.8 units, so 4.2 of the lip still show below a fully sunk face.
  depth->depth = kButtonLip * 0.7f;
  return button;
}

}  // namespace Zundral::kit
