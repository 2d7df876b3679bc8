#pragma once
// Particles and trails, drawn after the transparent objects: the live particles of every effect
// as camera-facing soft discs (one instanced call), and every trail as a ribbon that turns to
// face the camera, narrowing and fading towards its tail (one call for all). Effects and trails
// wholly outside the view, or beyond the quality level's draw distance, are skipped; the level
// also thins the particles out and may leave the trails undrawn.
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "render/FrameView.h"
#include "render/ShaderProgram.h"

namespace platform {
class Trail;
}

namespace soulroad::render {

class EffectsPass {
 public:
  /// Set from the quality level before Collect: the share of each effect's particles drawn
  /// (spread evenly over the effect), whether trails are drawn at all, and the distance along
  /// the view beyond which nothing is drawn (0 for none).
  float particleFraction = 1;
  bool trails = true;
  float drawDistance = 0;

  EffectsPass() = default;
  EffectsPass(const EffectsPass&) = delete;
  EffectsPass& operator=(const EffectsPass&) = delete;
  ~EffectsPass();

  bool Init(std::string* error);
  /// Gathers this frame's particles and ribbons and uploads them.
  void Collect(platform::Engine& engine, const FrameView& view);
  /// Draws them blended over the scene; returns the draw calls made.
  int Draw(const FrameView& view);
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  int RibbonVertexCount() const { return static_cast<int>(_ribbon.size()); }

 private:
  struct ParticleInstance {
    platform::Vec4 centreSize;
    platform::Vec4 color;
  };
  struct RibbonVertex {
    platform::Vec3 position;
    platform::Vec4 color;
  };
  void AddTrail(const platform::Trail& trail, const FrameView& view);
  bool InView(const FrameView& view, const platform::Vec3& centre, float radius) const;

  ShaderProgram _particleProgram, _ribbonProgram;
  GLint _particleViewProjection = -1, _cameraRight = -1, _cameraUp = -1;
  GLint _ribbonViewProjection = -1;
  GLuint _particleVao = 0, _particleBuffer = 0, _ribbonVao = 0, _ribbonBuffer = 0;
  size_t _particleBytes = 0, _ribbonBytes = 0;
  std::vector<ParticleInstance> _particles;
  std::vector<RibbonVertex> _ribbon;
  std::vector<platform::Vec3> _points;
  std::vector<float> _widths;
};

}  // namespace soulroad::render
