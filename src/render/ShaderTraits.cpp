/*
 * Derives drawing traits from substrings of a shader name and keeps them in a static table, so
 * later asks for the same id skip the text search.
 */
#include "render/ShaderTraits.h"

#include <string>
#include <vector>

namespace soulroad::render {
namespace {

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

ShaderTraits FromText(const std::string& name) {
  ShaderTraits t;
  // Matches are case-sensitive and independent, so one name can set several traits.
  t.unlit = Contains(name, "Unlit") || Contains(name, "Sprites");
  t.water = Contains(name, "Water");
  t.transparent = Contains(name, "Transparent") || Contains(name, "Fade");
  t.grayscale = Contains(name, "Grayscale");
  return t;
}

}  // namespace

const ShaderTraits& ShaderTraits::Of(const platform::InternedName& shader) {
  // Indexed by the name's id; only the render thread asks.
  struct Known {
    // Tells a filled entry from a default one that resize added.
    bool worked = false;
    ShaderTraits traits;
  };
  static std::vector<Known> known;
  size_t id = static_cast<size_t>(shader.Id());
  if (id >= known.size()) known.resize(id + 1);
  Known& k = known[id];
  if (!k.worked) {
    k.traits = FromText(shader.Name());
    k.worked = true;
  }
  return k.traits;
}

}  // namespace soulroad::render
