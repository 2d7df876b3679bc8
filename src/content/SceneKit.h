#pragma once
// Small building blocks for authoring scenes in code: coloured primitive parts and interface
// elements. Everything here only creates objects and sets scene data.
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Renderer.h"

namespace platform {
class Button;
class Engine;
class Image;
class RectTransform;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral::kit {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using Mesh = platform::MeshRenderer::Mesh;

/// An empty object at a local position.
platform::SceneObject* Empty(platform::Engine& e, platform::SceneObject* parent,
                             const std::string& name, Vec3 localPos = Vec3(0));
/// A primitive part: mesh at a local position, Euler angles (degrees) and scale, in a colour.
platform::SceneObject* Part(platform::Engine& e, platform::SceneObject* parent,
                            const std::string& name, Mesh mesh, Vec3 localPos, Vec3 scale,
                            Vec4 color, Vec3 euler = Vec3(0));

/// An interface rectangle anchored at `anchor` (0..1 of the parent) with its pivot there too.
platform::RectTransform* Rect(platform::Engine& e, platform::SceneObject* parent,
                              const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
/// A stretched rectangle covering the whole parent.
platform::RectTransform* FullRect(platform::Engine& e, platform::SceneObject* parent,
                                  const std::string& name);
platform::Image* Picture(platform::Engine& e, platform::SceneObject* parent,
                         const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                         const std::string& sprite = "");
platform::TextLabel* Label(platform::Engine& e, platform::SceneObject* parent,
                           const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                           const std::string& text, float fontSize, Vec4 color);
/// A rounded button with depth: the object is the darker lip (and what a tap hits), with the
/// "Face" in the given colour above it, a soft gloss on the face and the caption on it. The
/// face sinks onto the lip while a finger holds the button. Returns the button.
platform::Button* Pushable(platform::Engine& e, platform::SceneObject* parent,
                           const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                           const std::string& caption, float fontSize);

/// Colour from 0..255 components.
constexpr Vec4 Rgb(int r, int g, int b, float a = 1) {
  return Vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
              static_cast<float>(b) / 255.0f, a);
}

/// The one palette of the interface and the road's signs.
namespace palette {
/// What is gained (green-teal, shown with a plus or an up arrow).
inline constexpr Vec4 kGain = Rgb(46, 204, 113);
/// What is lost (red, shown with a minus or a down arrow).
inline constexpr Vec4 kLoss = Rgb(255, 77, 77);
inline constexpr Vec4 kGold = Rgb(245, 197, 66);
/// The dark rim of texts over the scene and the ink of texts on light panels.
inline constexpr Vec4 kInk = Rgb(22, 26, 52);
/// The see-through dark backing of HUD pieces over the scene.
inline constexpr Vec4 kBacking = Rgb(22, 26, 52, 0.62f);
/// The light face of panels (settings).
inline constexpr Vec4 kPaper = Rgb(248, 246, 240);
inline constexpr Vec4 kBlue = Rgb(52, 124, 235);
inline constexpr Vec4 kPurple = Rgb(150, 84, 214);
/// A colour darkened for a button's lip or a panel's edge.
constexpr Vec4 Lip(Vec4 c) { return Vec4(c.x * 0.62f, c.y * 0.62f, c.z * 0.62f, c.w); }
}  // namespace palette

/// The lip under a button's face, canvas units.
inline constexpr float kButtonLip = 14;

}  // namespace Zundral::kit
