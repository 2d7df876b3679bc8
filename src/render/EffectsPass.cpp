/*
 * Turns live particles and trails into two vertex streams each frame and draws each stream with at
 * most one call. Init builds the programs and buffers first. Collect then refills `_particles` and
 * `_ribbon` and uploads them, and Draw takes its counts from those same vectors, so it has to
 * follow Collect. Ribbons are turned towards the camera on the CPU during Collect, while particles
 * get the camera axes as uniforms in Draw, so both calls need the same view.
 */
#include "render/EffectsPass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/SceneObject.h"
#include "render/Shaders.h"
#include "render/StreamBuffer.h"

namespace soulroad::render {
namespace {

using platform::Vec3;
using platform::Vec4;

// A sphere holding every particle of an effect (its live particles are in world space).
void Bounds(const platform::ParticleEffect& e, Vec3& centre, float& radius) {
  Vec3 lo(0), hi(0);
  float largest = 0;
  bool first = true;
  for (const auto& p : e.Particles()) {
    // The first particle seeds both corners; starting from the zero vectors would stretch the box
    // to the world origin.
    lo = first ? p.position : glm::min(lo, p.position);
    hi = first ? p.position : glm::max(hi, p.position);
    largest = std::max(largest, p.size);
    first = false;
  }
  centre = (lo + hi) * 0.5f;
  // Half the diagonal reaches every particle's centre and the largest size covers its extent. Two
  // particles of size 1 at x = 0 and x = 4 give centre 2 and radius 2 + 1 = 3.
  radius = glm::length(hi - lo) * 0.5f + largest;
}

}  // namespace

EffectsPass::~EffectsPass() {
  // Handles are still 0 if Init never ran or failed, and those are skipped. The GL context must
  // still be current here.
  for (GLuint b : {_particleBuffer, _ribbonBuffer})
    if (b) glDeleteBuffers(1, &b);
  for (GLuint v : {_particleVao, _ribbonVao})
    if (v) glDeleteVertexArrays(1, &v);
}

bool EffectsPass::Init(std::string* error) {
  // A failed build returns before any GL object is generated.
  if (!_particleProgram.Build(shaders::kParticleProgram, error) ||
      !_ribbonProgram.Build(shaders::kRibbonProgram, error))
    return false;
  _particleViewProjection = _particleProgram.Uniform("uViewProjection");
  _cameraRight = _particleProgram.Uniform("uCameraRight");
  _cameraUp = _particleProgram.Uniform("uCameraUp");
  _ribbonViewProjection = _ribbonProgram.Uniform("uViewProjection");

  glGenVertexArrays(1, &_particleVao);
  glGenBuffers(1, &_particleBuffer);
  glBindVertexArray(_particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
  auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  for (GLuint a = 0; a < 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<size_t>(a) * sizeof(Vec4)));
    // Advances once per instance, so all four corners of a quad read the same record.
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &_ribbonVao);
  glGenBuffers(1, &_ribbonBuffer);
  glBindVertexArray(_ribbonVao);
  glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
  stride = static_cast<GLsizei>(sizeof(RibbonVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(RibbonVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(RibbonVertex, color)));
  glBindVertexArray(0);
  return true;
}

bool EffectsPass::InView(const FrameView& view, const Vec3& centre, float radius) const {
  // Tests the nearest point of the sphere: with a limit of 50, a centre at depth 55 and radius 10
  // gives 45 and is kept.
  return view.SphereVisible(centre, radius) &&
         (drawDistance <= 0 || view.Depth(centre) - radius <= drawDistance);
}

void EffectsPass::Collect(platform::Engine& engine, const FrameView& view) {
  _particles.clear();
  _ribbon.clear();
  // Only enabled effects on active objects are listed, so standing scenery costs nothing here.
  auto visible = [&](const platform::Component& c) {
    const platform::SceneObject& o = c.Object();
    return c.IsActiveAndEnabled() && !o.IsDestroyRequested() && view.SeesLayer(o.layer);
  };
  for (const platform::ParticleEffect* effect :
       platform::ParticleEffectRegistry::Of(engine).Items()) {
    if (!effect || !visible(*effect) || !effect->HasLiveParticles()) continue;
    Vec3 centre;
    float radius;
    Bounds(*effect, centre, radius);
    if (!InView(view, centre, radius)) continue;
    Vec3 rgb(effect->color);
    // With a fraction of 0.75 the share runs 0.75 (skipped), 1.5, 1.25, 1.0, so three of four are
    // drawn. It restarts for each effect.
    float share = 0;  // a particle is drawn each time the running share passes a whole one
    for (const auto& p : effect->Particles()) {
      // Invisible particles are dropped before they add to the share, so they don't use up a drawn
      // slot.
      if (p.alpha <= 0 || p.size <= 0) continue;
      share += particleFraction;
      if (share < 1) continue;
      share -= 1;
      _particles.push_back({Vec4(p.position, p.size), Vec4(rgb, p.alpha)});
    }
  }
  if (trails)
    for (const platform::Trail* trail : platform::TrailRegistry::Of(engine).Items())
      if (trail && visible(*trail)) AddTrail(*trail, view);
  if (!_particles.empty())
    UploadStream(_particleBuffer, _particleBytes, _particles.data(),
                 _particles.size() * sizeof(ParticleInstance));
  if (!_ribbon.empty())
    UploadStream(_ribbonBuffer, _ribbonBytes, _ribbon.data(),
                 _ribbon.size() * sizeof(RibbonVertex));
}

void EffectsPass::AddTrail(const platform::Trail& trail, const FrameView& view) {
  _points.clear();
  _widths.clear();
  for (int i = 0; i < trail.PointCount(); ++i) {
    _points.push_back(trail.GetPoint(i).position);
    _widths.push_back(trail.WidthAt(i));
  }
  // The ribbon reaches the object itself, not just the last recorded point.
  Vec3 head = trail.Object().Position();
  // A head within 1e-4 of the last point is left out, as it would add a segment with almost no
  // length.
  if (!_points.empty() && glm::length(head - _points.back()) > 1e-4f) {
    _points.push_back(head);
    _widths.push_back(trail.startWidth * trail.widthMultiplier);
  }
  const size_t n = _points.size();
  // One point has no direction, and the fade below divides by n - 1.
  if (n < 2) return;
  Vec3 lo = _points[0], hi = _points[0];
  float widest = 0;
  for (size_t i = 0; i < n; ++i) {
    lo = glm::min(lo, _points[i]);
    hi = glm::max(hi, _points[i]);
    widest = std::max(widest, _widths[i]);
  }
  if (!InView(view, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + widest)) return;
  Vec3 side{0};
  Vec3 lastLeft{0}, lastRight{0};
  Vec4 lastColor{0};
  for (size_t i = 0; i < n; ++i) {
    // Runs from the previous point to the next, which smooths the corners; the two ends use their
    // single neighbour.
    Vec3 tangent = _points[std::min(i + 1, n - 1)] - _points[i > 0 ? i - 1 : 0];
    // Perpendicular to both the path and the line to the camera, so the ribbon's flat side faces
    // the viewer.
    Vec3 across = glm::cross(tangent, view.position - _points[i]);
    // Seen end-on the ribbon has no clear side; keep the previous one.
    if (glm::dot(across, across) > 1e-12f) side = glm::normalize(across);
    Vec3 half = side * (_widths[i] * 0.5f);
    // Five points give 0, 0.25, 0.5, 0.75 and 1.
    float fade = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 at the tail
    Vec4 color{Vec3(trail.color), trail.color.w * fade};
    Vec3 left = _points[i] - half, right = _points[i] + half;
    if (i > 0) {
      // Two separate triangles per segment, 6 * (n - 1) vertices in all. A list rather than a
      // strip lets unconnected trails share one draw call.
      _ribbon.push_back({lastLeft, lastColor});
      _ribbon.push_back({lastRight, lastColor});
      _ribbon.push_back({right, color});
      _ribbon.push_back({lastLeft, lastColor});
      _ribbon.push_back({right, color});
      _ribbon.push_back({left, color});
    }
    lastLeft = left;
    lastRight = right;
    lastColor = color;
  }
}

int EffectsPass::Draw(const FrameView& view) {
  if (_particles.empty() && _ribbon.empty()) return 0;
  int calls = 0;
  glEnable(GL_DEPTH_TEST);
  // Depth is tested but not written: nearer scenery hides the effects, yet they don't cut holes in
  // one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!_ribbon.empty()) {
    _ribbonProgram.Use();
    glUniformMatrix4fv(_ribbonViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glBindVertexArray(_ribbonVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_ribbon.size()));
    ++calls;
  }
  if (!_particles.empty()) {
    _particleProgram.Use();
    glUniformMatrix4fv(_particleViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(_cameraRight, 1, glm::value_ptr(view.right));
    glUniform3fv(_cameraUp, 1, glm::value_ptr(view.up));
    glBindVertexArray(_particleVao);
    // Both attributes are per instance, so the shader has to tell the four corners apart by vertex
    // index.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_particles.size()));
    ++calls;
  }
  glBindVertexArray(0);
  // Depth writes must come back on, since the mask also blocks depth clears.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return calls;
}

}  // namespace soulroad::render
