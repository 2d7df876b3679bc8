/*
 * Builds float tweens over a single property: each shortcut passes the tween engine a pointer to
 * its target, a getter, a setter, an end value and a duration, and returns the Tween it gets back.
 * The closures copy a raw pointer and own nothing, so the target must still exist whenever one of
 * them runs.
 */
#include "platform/TweenShortcuts.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Material.h"
#include "platform/TweenEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace platform {
namespace {
TweenEngine& Tweens(Component& c) { return TweenEngine::Of(c.GetEngine()); }
}  // namespace

// Writes only the w channel, so red, green and blue set while the fade runs are kept.
Tween DoFade(Image& image, float to, float duration) {
  Image* i = &image;
  return Tweens(image).Float(
      i, [i] { return i->color.w; }, [i](float v) { i->color.w = v; }, to, duration);
}

Tween DoFade(InterfaceGroup& group, float to, float duration) {
  InterfaceGroup* g = &group;
  return Tweens(group).Float(
      g, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration);
}

// A material is not passed as a component here, so the engine comes from Engine::Current() instead
// of the target.
Tween DoFade(Material& material, float to, float duration) {
  Material* m = &material;
  return TweenEngine::Of(Engine::Current())
      .Float(
          m, [m] { return m->color.w; }, [m](float v) { m->color.w = v; }, to, duration);
}

Tween DoFillAmount(Image& image, float to, float duration) {
  Image* i = &image;
  return Tweens(image).Float(
      i, [i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, to, duration);
}

Tween DoFieldOfView(Camera& camera, float to, float duration) {
  Camera* c = &camera;
  return Tweens(camera).Float(
      c, [c] { return c->fieldOfView; }, [c](float v) { c->fieldOfView = v; }, to, duration);
}

// Goes through SetValue, so each step takes the same path as any other caller's change.
Tween DoValue(Slider& slider, float to, float duration) {
  Slider* s = &slider;
  return Tweens(slider).Float(
      s, [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, to, duration);
}

Tween DoAnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).Float(
      r, [r] { return r->AnchoredPosition().x; }, [r](float v) { r->SetAnchoredPositionX(v); }, to,
      duration);
}

Tween DoIntensity(Light& light, float to, float duration) {
  Light* l = &light;
  return Tweens(light).Float(
      l, [l] { return l->intensity; }, [l](float v) { l->intensity = v; }, to, duration);
}

}  // namespace platform
