#pragma once
// Tween shortcuts for the presentation and interface values: alphas, fill amounts, fields of
// view, slider values, anchored positions, light intensity. Each tween's target is the component
// (or material) it changes, so Kill(thatComponent) stops it.
#include "engine/tween/Tween.h"

namespace platform {

class Camera;
class Image;
class InterfaceGroup;
class Light;
class Material;
class RectTransform;
class Slider;

/// The image's colour alpha to `to` over `duration` seconds.
Tween DoFade(Image& image, float to, float duration);
/// The group's alpha.
Tween DoFade(InterfaceGroup& group, float to, float duration);
/// The material's main colour alpha.
Tween DoFade(Material& material, float to, float duration);
/// The image's fill amount (0..1).
Tween DoFillAmount(Image& image, float to, float duration);
/// The camera's vertical field of view in degrees.
Tween DoFieldOfView(Camera& camera, float to, float duration);
Tween DoValue(Slider& slider, float to, float duration);
/// The element's anchored x in canvas units.
Tween DoAnchorPosX(RectTransform& rect, float to, float duration);
Tween DoIntensity(Light& light, float to, float duration);

}  // namespace platform
