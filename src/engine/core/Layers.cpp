/*
 * Keeps one process-wide table of 32 layer names, built on first use. Lookups read it and SetName
 * overwrites it, while GetMask turns names into bits through NameToLayer.
 */
#include "engine/core/Layers.h"

#include <array>

namespace platform {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  auto& n = Names();
  // When two layers share a name the lowest number wins; an empty name never matches an unnamed
  // slot.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return "";
  return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) Names()[static_cast<size_t>(layer)] = name;
}

int Layers::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  // With the initial names, "Water" and "UI" give 16 | 32 = 48.
  for (const char* name : names)
    if (int l = NameToLayer(name); l >= 0) mask |= 1 << l;
  return mask;
}

}  // namespace platform
