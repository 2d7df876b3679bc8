#pragma once
// Draws an engine's scene and interface with OpenGL ES 3.0 (the same calls run on WebGL 2 and
// Android). It only reads the engine: the main camera, lights, renderers, particles, trails,
// animators (for character poses and hand goals), canvases and the Display's quality level,
// whose preset (QualityPresets.h) it takes up in the first frame after a change. The same scene
// renders the same pixels every time: nothing here depends on the clock or on random numbers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "render/EffectsPass.h"
#include "render/FontAtlas.h"
#include "render/MeshLibrary.h"
#include "render/PosedTransforms.h"
#include "render/PostProcess.h"
#include "render/QualityPresets.h"
#include "render/ScenePass.h"
#include "render/SkyPass.h"
#include "render/SpriteAtlas.h"
#include "render/UiRenderer.h"

namespace platform {
class Camera;
}

namespace soulroad::render {

/// What the last frame drew.
struct FrameStats {
  int drawCalls = 0;
  int meshInstances = 0;
  /// Contact shadows drawn under figures and road objects.
  int shadows = 0;
  /// Renderers walked one by one: the moving things and static parts no batch holds.
  int renderersVisited = 0;
  /// Static parts gathered in batches and their chunks; the chunks in view this frame and the
  /// batched instances drawn from them (part of meshInstances).
  int staticParts = 0, staticChunks = 0, staticChunksInView = 0, staticInstances = 0;
  int particles = 0;
  int ribbonVertices = 0;
  int uiVertices = 0;
  /// Size the 3D scene was drawn at (the interface is always drawn at the full size).
  int sceneWidth = 0, sceneHeight = 0;
  /// Quality level whose preset the frame was drawn with.
  int qualityLevel = 0;
  /// Whether meshes were lit per pixel (else per vertex).
  bool pixelLighting = false;
  /// Whether an interface cover over the whole screen hid the world, which was not drawn.
  bool covered = false;
};

class GlRenderer {
 public:
  /// Draws the sprites' pictures at once, on the thread that makes it.
  GlRenderer();
  /// Leaves the pictures to PrepareStep and Init (a front end that keeps its tasks short).
  explicit GlRenderer(SpriteAtlasImage::Deferred later);
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer();

  /// Sets up on the current GLES 3 context. `glyphs` (not owned, may be null for no text)
  /// draws the interface's characters. False with a message when a program fails to build.
  bool Init(GlyphRasterizer* glyphs, std::string* error);
  /// A slice of Init's work, for a front end that spreads it over short tasks: the first starts
  /// every program compiling, the next ones draw a few rows of the sprites each, then each tells if
  /// the programs are done (where the context can say without waiting). True once only Init is
  /// left; Init does whatever was not done.
  bool PrepareStep();
  /// Draws one frame of `engine` into the bound window framebuffer at this size.
  void Render(platform::Engine& engine, int widthPx, int heightPx);
  /// The window framebuffer after glFinish, RGBA8 rows top-down (read before swapping).
  std::vector<uint8_t> ReadPixels() const;
  /// The same into `out`, reusing its storage.
  void ReadPixels(std::vector<uint8_t>& out) const;

  /// The font atlas, which also serves as the interface's TextMetrics.
  FontAtlas& Fonts() { return _ui.Fonts(); }
  /// The interface drawn by the last frame (its batches).
  const UiRenderer& Interface() const { return _ui; }
  /// Ambient light from above and below, for scenes with only direct lights.
  void SetAmbient(const platform::Vec3& sky, const platform::Vec3& ground);
  const FrameStats& LastFrame() const { return _stats; }
  /// The preset in use since the last frame drawn.
  const QualityPreset& Quality() const { return *_quality; }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  void FollowQualityLevel(platform::Engine& engine);
  void SetUpView(const platform::Camera& camera, platform::Engine& engine);
  void GatherLights(platform::Engine& engine);

  MeshLibrary _meshes;
  SpriteAtlas _sprites;
  PosedTransforms _poses;
  ScenePass _scene;
  SkyPass _sky;
  EffectsPass _effects;
  PostProcess _post;
  UiRenderer _ui;
  FrameView _view;
  FrameStats _stats;
  struct PointCandidate {
    float distance;
    int order;
    platform::Vec4 vector, color;
    int layers;
  };
  std::vector<PointCandidate> _points;
  int _width = 0, _height = 0;
  int _sceneWidth = 0, _sceneHeight = 0;
  const QualityPreset* _quality = &QualityPresetFor(platform::Display::kQualityLevelCount - 1);
  int _qualityLevel = -1;    // level of _quality; -1 before the first frame
  int _qualityChanges = -1;  // the Display's change count when _quality was taken
  bool _ready = false;
  bool _programsStarted = false;
};

}  // namespace soulroad::render
