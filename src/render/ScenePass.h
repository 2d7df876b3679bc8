#pragma once
// The 3D objects: every visible MeshRenderer and SpriteRenderer, as instances grouped by mesh;
// static ones come from their batches (StaticBatches.h), a chunk of ground at a time.
// Opaque ones draw first, one instanced call per mesh (and handedness), near to far within it so
// hidden pixels are rejected before shading; then the soft contact shadows under figures and
// road objects (ContactShadows.h), in one call; transparent ones and sprites follow, back to front
// (after their sorting order), merged into runs of the same mesh. Objects outside the view, or
// beyond the quality level's draw distance, are skipped. "Water" materials draw with the water
// program, which ripples around the point their "_CU" and "_CV" floats give.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "render/ContactShadows.h"
#include "render/FrameView.h"
#include "render/MeshInstance.h"
#include "render/MeshLibrary.h"
#include "render/PosedTransforms.h"
#include "render/ShaderProgram.h"
#include "render/SpriteAtlas.h"
#include "render/StaticBatches.h"

namespace soulroad::render {

class ScenePass {
 public:
  /// Ambient light from above and from below (the scene sets only direct lights).
  platform::Vec3 ambientSky{0.54f, 0.55f, 0.60f}, ambientGround{0.40f, 0.37f, 0.37f};
  /// Colour and opacity at the centre of a contact shadow.
  platform::Vec4 shadowColor{0.05f, 0.03f, 0.10f, 0.55f};
  /// Set from the quality level before Collect: round meshes below this radius on screen (in
  /// pixels of the scene's target) draw coarse; objects wholly beyond `drawDistance` along the
  /// view are skipped (0 keeps all); `highlights` switches glossy highlights and the rim;
  /// `pixelLighting` runs the light ramp per pixel on round meshes, else per vertex everywhere
  /// (the same light model; on flat faces the two agree).
  float coarseBelowPixels = kCoarseBelowPixels;
  float drawDistance = 0;
  bool highlights = true;
  bool pixelLighting = true;

  ScenePass() = default;
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  ~ScenePass();

  /// Builds the programs and vertex layouts.
  bool Init(const MeshLibrary& meshes, const SpriteAtlas& sprites, std::string* error);
  /// Gathers this frame's instances and uploads them.
  void Collect(platform::Engine& engine, const FrameView& view, PosedTransforms& poses);
  /// Draws the opaque runs; returns the draw calls made.
  int DrawOpaque(const FrameView& view);
  /// Draws the contact shadows over the opaque runs; returns the draw calls made.
  int DrawShadows(const FrameView& view);
  /// Draws the transparent runs (blending, no depth writes); returns the draw calls made.
  int DrawTransparent(const FrameView& view);
  /// Instances gathered this frame.
  int InstanceCount() const { return static_cast<int>(_upload.size()) - _shadowCount; }
  /// Contact shadows gathered this frame.
  int ShadowCount() const { return _shadowCount; }
  /// Renderers walked one by one this frame (the moving things and the loose static ones).
  int RenderersVisited() const { return _visited; }
  /// The static batches as last gathered and culled.
  const StaticBatches& Statics() const { return _static; }

 private:
  static constexpr int kSpriteKind = kMeshSlotCount;  // runs of SpriteRenderers
  // What a run is drawn with: the light ramp per pixel (round meshes when pixelLighting is on)
  // or per vertex, water, sprites or the contact shadows.
  enum class Program : uint8_t { Lit, VertexLit, Water, Sprite, Shadow };
  struct Run {
    int kind;  // mesh slot, or kSpriteKind
    bool mirrored;
    Program program;
    int first, count;
  };
  struct Opaque {
    float depth;
    int order;
    MeshInstance instance;
  };
  struct Sorted {
    int sortingOrder;
    float depth;
    int index;  // into _transparent
    int kind;
    bool mirrored;
    Program program;
  };
  // Uniform locations of a program drawing meshes.
  struct MeshUniforms {
    GLint viewProjection, cameraPosition, ambientSky, ambientGround, lightCount, lightVector,
        lightColor, keyLight, highlights, fogColor, fog, rimColor, time;
  };
  // The program lighting a mesh slot at this quality.
  Program LitProgram(int slot) const;
  // Gathers one renderer drawn one by one.
  void CollectOne(platform::Renderer& r, const FrameView& view, PosedTransforms& poses);
  void PointInstances(int first) const;
  void SetFrameUniforms(Program program, const FrameView& view) const;
  int DrawRuns(const std::vector<Run>& runs, const FrameView& view);

  const MeshLibrary* _meshes = nullptr;
  const SpriteAtlas* _sprites = nullptr;
  ShaderProgram _lit, _vertexLit, _water, _sprite, _shadow;
  MeshUniforms _litUniforms{}, _vertexLitUniforms{}, _waterUniforms{}, _shadowUniforms{};
  GLint _spriteViewProjection = -1;
  std::array<GLuint, kMeshSlotCount> _vaos{};
  GLuint _instanceBuffer = 0;
  size_t _instanceBytes = 0;

  StaticBatches _static;
  int _visited = 0;
  // Reused every frame; opaque groups by mesh slot, handedness and program (lit or water).
  std::array<std::vector<Opaque>, StaticBatches::kGroupCount> _opaque;
  std::vector<MeshInstance> _transparent;
  std::vector<Sorted> _sorted;
  std::vector<MeshInstance> _upload;
  std::vector<Run> _opaqueRuns, _transparentRuns;
  ContactShadows _shadows;
  int _shadowFirst = 0, _shadowCount = 0;  // the shadows' slice of _upload
};

}  // namespace soulroad::render
