#pragma once
// The sky: after the opaque meshes, one triangle on the far plane fills every pixel nothing
// covers with a gradient from the camera's horizon colour (its background colour) up to its
// sky colour, by the height of the pixel's view ray, so the horizon stays put as the camera
// tilts. A camera whose sky colour has no alpha keeps the flat background: nothing is drawn.
#include <string>

#include "engine/core/MathUtil.h"
#include "render/FrameView.h"
#include "render/ShaderProgram.h"

namespace soulroad::render {

class SkyPass {
 public:
  SkyPass() = default;
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;
  ~SkyPass();

  bool Init(std::string* error);
  /// Draws the sky behind what the depth buffer holds; returns the draw calls made.
  int Draw(const FrameView& view, const platform::Vec4& horizon, const platform::Vec4& zenith);

 private:
  ShaderProgram _program;
  GLint _inverseViewProjection = -1, _cameraPosition = -1, _horizon = -1, _zenith = -1;
  GLuint _emptyVao = 0;
};

}  // namespace soulroad::render
