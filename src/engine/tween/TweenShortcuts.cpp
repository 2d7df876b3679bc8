/*
 * Starts float tweens on single properties of components and materials. Plain fields are handed to
 * the engine by address, while properties behind accessors go through a getter and setter pair, so
 * each step runs the owner's own setter.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace platform {
namespace {
// Components play in the engine they belong to, which need not be the current one.
TweenEngine& Tweens(Component& c) { return TweenEngine::Of(c.GetEngine()); }
}  // namespace

Tween DoFade(Image& image, float to, float duration) {
  Image* i = &image;
  return Tweens(image).Float(i, &i->color.w, to, duration);
}

Tween DoFade(InterfaceGroup& group, float to, float duration) {
  InterfaceGroup* g = &group;
  return Tweens(group).Float(g, &g->alpha, to, duration);
}

// A material is not reached through a component here, so the tween goes to whichever engine is
// current at the call.
Tween DoFade(Material& material, float to, float duration) {
  Material* m = &material;
  return TweenEngine::Of(Engine::Current()).Float(m, &m->color.w, to, duration);
}

// The lambdas capture the pointer by value, so they stay usable after this function returns.
Tween DoFillAmount(Image& image, float to, float duration) {
  Image* i = &image;
  return Tweens(image).Float(
      i, [i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, to, duration);
}

Tween DoFieldOfView(Camera& camera, float to, float duration) {
  Camera* c = &camera;
  return Tweens(camera).Float(c, &c->fieldOfView, to, duration);
}

Tween DoValue(Slider& slider, float to, float duration) {
  Slider* s = &slider;
  return Tweens(slider).Float(
      s, [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, to, duration);
}

// Only x is written, so a tween or layout changing y can run alongside.
Tween DoAnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).Float(
      r, [r] { return r->AnchoredPosition().x; }, [r](float v) { r->SetAnchoredPositionX(v); }, to,
      duration);
}

Tween DoIntensity(Light& light, float to, float duration) {
  Light* l = &light;
  return Tweens(light).Float(l, &l->intensity, to, duration);
}

}  // namespace platform
