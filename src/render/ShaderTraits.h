#pragma once
// What the renderer reads from a material's shader name (lit or not, water, blended, grey), worked
// out once per distinct name: materials are drawn every frame, and their shader names seldom
// change.
#include "engine/core/InternedName.h"

namespace soulroad::render {

struct ShaderTraits {
  bool unlit = false;        // "Unlit..." and "Sprites..." ignore the lights
  bool water = false;        // the rippling water program
  bool transparent = false;  // "...Transparent..." and "...Fade..." blend over the scene
  bool grayscale = false;    // interface images drawn in grey

  /// The traits of this shader name; the first ask for a name works them out from its text.
  static const ShaderTraits& Of(const platform::InternedName& shader);
};

}  // namespace soulroad::render
