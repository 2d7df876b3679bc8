#pragma once
// Small building blocks for authoring scenes in code: coloured primitive parts and interface
// elements. Everything here only creates objects and sets scene data.
#include <string>

#include "platform/MathUtil.h"
#include "platform/Renderer.h"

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
/// A button with a background picture and a caption; returns the button.
platform::Button* Pushable(platform::Engine& e, platform::SceneObject* parent,
                           const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                           const std::string& caption, float fontSize);

/// Colour from 0..255 components.
constexpr Vec4 Rgb(int r, int g, int b, float a = 1) {
  return Vec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
              static_cast<float>(b) / 255.0f, a);
}

}  // namespace Zundral::kit
