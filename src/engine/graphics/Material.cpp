/*
 * Holds named properties in vectors that are searched linearly. A setter overwrites the entry it
 * finds or appends a new one, which keeps the order of first setting. Getters fall back to zero,
 * so the Has methods are needed to tell a missing property from a stored zero.
 */
#include "engine/graphics/Material.h"

namespace platform {
namespace {

template <class V>
auto* Find(V& list, const InternedName& name) {
  for (auto& entry : list)
    if (entry.first == name) return &entry;
  // The cast gives both returns the same pointer type, const or not, as auto deduction requires;
  // decltype does not evaluate list[0], so an empty list is fine.
  return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace

std::unique_ptr<Material> Material::Create(InternedName shaderName) {
  return std::make_unique<Material>(shaderName);
}

void Material::SetFloat(const InternedName& name, float value) {
  if (auto* e = Find(_floats, name))
    e->second = value;
  else
    _floats.emplace_back(name, value);
}

float Material::GetFloat(const InternedName& name) const {
  auto* e = Find(_floats, name);
  return e ? e->second : 0.0f;
}

bool Material::HasFloat(const InternedName& name) const { return Find(_floats, name) != nullptr; }

void Material::SetTextureOffset(const InternedName& name, const Vec2& offset) {
  if (auto* e = Find(_offsets, name))
    e->second = offset;
  else
    _offsets.emplace_back(name, offset);
}

Vec2 Material::GetTextureOffset(const InternedName& name) const {
  auto* e = Find(_offsets, name);
  return e ? e->second : Vec2(0);
}

bool Material::HasTextureOffset(const InternedName& name) const {
  return Find(_offsets, name) != nullptr;
}

void Material::CopyFrom(const Material& other) {
  if (&other == this) return;
  shader = other.shader;
  color = other.color;
  texture = other.texture;
  // Whole lists are replaced, so properties that other lacks disappear here.
  _floats = other._floats;
  _offsets = other._offsets;
}

}  // namespace platform
