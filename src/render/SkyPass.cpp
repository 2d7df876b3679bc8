#include "render/SkyPass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "render/Shaders.h"

namespace soulroad::render {

SkyPass::~SkyPass() {
  if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
}

bool SkyPass::Init(std::string* error) {
  if (!_program.Build(shaders::kSkyProgram, error)) return false;
  _inverseViewProjection = _program.Uniform("uInverseViewProjection");
  _cameraPosition = _program.Uniform("uCameraPosition");
  _horizon = _program.Uniform("uHorizon");
  _zenith = _program.Uniform("uZenith");
  // The triangle comes from gl_VertexID; a bound VAO is still required.
  glGenVertexArrays(1, &_emptyVao);
  return true;
}

int SkyPass::Draw(const FrameView& view, const platform::Vec4& horizon,
                  const platform::Vec4& zenith) {
  if (zenith.a <= 0) return 0;
  platform::Mat4 inverse = glm::inverse(view.viewProjection);
  // Below the horizon the gradient is the horizon colour, which the frame was cleared to: a
  // view whose every ray points down (the walking views) has no sky to draw.
  float highest = -1;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      platform::Vec4 far = inverse * platform::Vec4(x, y, 1, 1);
      highest = std::max(highest, far.y / far.w - view.position.y);
    }
  if (highest < 0) return 0;
  _program.Use();
  glUniformMatrix4fv(_inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(_cameraPosition, 1, glm::value_ptr(view.position));
  glUniform3f(_horizon, horizon.r, horizon.g, horizon.b);
  glUniform4fv(_zenith, 1, glm::value_ptr(zenith));
  // Only where the depth buffer still holds the far plane; nothing written to it.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace soulroad::render
