/*
 * Keeps named floats and texture offsets in two lists, searched by name from the front. A setter
 * overwrites a known entry or appends a new one, so a name occurs once per list and keeps its
 * place.
 */
#include "platform/Material.h"

namespace platform {
namespace {

// The result points into the list itself, so setters can write through it; a later append may move
// the entries and leave it dangling.
template <class V>
auto* Find(V& list, std::string_view name) {
  for (auto& entry : list)
    if (entry.first == name) return &entry;
  return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace

std::unique_ptr<Material> Material::Create(std::string shaderName) {
  return std::make_unique<Material>(std::move(shaderName));
}

void Material::SetFloat(std::string_view name, float value) {
  if (auto* e = Find(_floats, name))
    e->second = value;
  else
    _floats.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name) const {
  auto* e = Find(_floats, name);
  return e ? e->second : 0.0f;
}

bool Material::HasFloat(std::string_view name) const { return Find(_floats, name) != nullptr; }

void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
  if (auto* e = Find(_offsets, name))
    e->second = offset;
  else
    _offsets.emplace_back(std::string(name), offset);
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
  auto* e = Find(_offsets, name);
  return e ? e->second : Vec2(0);
}

bool Material::HasTextureOffset(std::string_view name) const {
  return Find(_offsets, name) != nullptr;
}

void Material::CopyFrom(const Material& other) {
  if (&other == this) return;
  shader = other.shader;
  color = other.color;
  texture = other.texture;
  // Both lists are replaced whole, so a property the other material lacks is gone here afterwards.
  _floats = other._floats;
  _offsets = other._offsets;
}

}  // namespace platform
