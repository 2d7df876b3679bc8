#pragma once
// What a surface looks like, as data the renderer reads: a shader name, a tint, an optional
// texture name, and named float and texture-offset properties the shader understands.
// Property names are stored when first set; later sets of a known name do not allocate.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/MathUtil.h"

namespace platform {

class Material : public Tracked {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  /// A new material drawn with this shader.
  static std::unique_ptr<Material> Create(std::string shaderName);

  /// Shader name, e.g. "Standard", "Unlit", "Hidden/Grayscale", "Water".
  std::string shader = "Standard";
  /// Linear RGBA tint; w is the opacity.
  Vec4 color{1};
  /// Name of the main texture; empty for none.
  std::string texture;

  void SetFloat(std::string_view name, float value);
  /// The float's value, or 0 when never set.
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const;
  /// Texture offset in UV units (scrolling surfaces move it each frame).
  void SetTextureOffset(std::string_view name, const Vec2& offset);
  /// The offset, or (0, 0) when never set.
  Vec2 GetTextureOffset(std::string_view name) const;
  bool HasTextureOffset(std::string_view name) const;

  /// Named floats and offsets in the order they were first set, for the renderer.
  const std::vector<std::pair<std::string, float>>& Floats() const { return _floats; }
  const std::vector<std::pair<std::string, Vec2>>& TextureOffsets() const { return _offsets; }

  /// Copies shader, colour, texture and every property; identity (and Refs to this) stay.
  void CopyFrom(const Material& other);

 private:
  std::vector<std::pair<std::string, float>> _floats;
  std::vector<std::pair<std::string, Vec2>> _offsets;
};

}  // namespace platform
