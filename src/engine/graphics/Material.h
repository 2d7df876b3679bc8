#pragma once
// What a surface looks like, as data the renderer reads: a shader name, a tint, an optional
// texture name, and named float and texture-offset properties the shader understands.
// Properties are kept by interned name, so a look-up compares ids; code that sets or reads one
// each frame keeps the InternedName as a constant. Later sets of a known name do not allocate.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/InternedName.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Material : public Tracked {
 public:
  Material() = default;
  explicit Material(InternedName shaderName) : shader(shaderName) {}

  /// A new material drawn with this shader.
  static std::unique_ptr<Material> Create(InternedName shaderName);

  /// Shader name, e.g. "Standard", "Unlit", "Hidden/Grayscale", "Water".
  InternedName shader{"Standard"};
  /// Linear RGBA tint; w is the opacity.
  Vec4 color{1};
  /// Name of the main texture; empty for none.
  std::string texture;

  void SetFloat(const InternedName& name, float value);
  /// The float's value, or 0 when never set.
  float GetFloat(const InternedName& name) const;
  bool HasFloat(const InternedName& name) const;
  /// Texture offset in UV units (scrolling surfaces move it each frame).
  void SetTextureOffset(const InternedName& name, const Vec2& offset);
  /// The offset, or (0, 0) when never set.
  Vec2 GetTextureOffset(const InternedName& name) const;
  bool HasTextureOffset(const InternedName& name) const;

  /// Named floats and offsets in the order they were first set, for the renderer.
  const std::vector<std::pair<InternedName, float>>& Floats() const { return _floats; }
  const std::vector<std::pair<InternedName, Vec2>>& TextureOffsets() const { return _offsets; }

  /// Copies shader, colour, texture and every property; identity (and Refs to this) stay.
  void CopyFrom(const Material& other);

 private:
  std::vector<std::pair<InternedName, float>> _floats;
  std::vector<std::pair<InternedName, Vec2>> _offsets;
};

}  // namespace platform
