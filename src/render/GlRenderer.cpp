/*
 * Turns the state of an engine into one image per Render call, once Init has succeeded. A frame
 * takes up the quality preset and scene size, fills _view with matrices and lights, builds the
 * interface, collects the world, uploads glyphs, then draws the world and lays the interface over
 * it at full size. _view is what the passes share: it is filled once near the start of the frame
 * and handed to them for both collecting and drawing. When the interface covers the screen, the
 * world is neither collected nor drawn and the window is cleared to the cover's colour.
 */
#include "render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/scene/SceneObject.h"
#include "render/ShaderProgram.h"

namespace soulroad::render {

using platform::Vec3;
using platform::Vec4;

GlRenderer::GlRenderer() = default;
GlRenderer::GlRenderer(SpriteAtlasImage::Deferred later) : _sprites(later) {}
GlRenderer::~GlRenderer() = default;

// Meshes and sprites are set up before the passes that take them. The chain stops at the first
// pass that fails, so later ones do not run, and _ready stays false, which makes Render return
// without drawing.
bool GlRenderer::Init(GlyphRasterizer* glyphs, std::string* error) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  _meshes.Init();
  _sprites.Init();
  _ready = _scene.Init(_meshes, _sprites, error) && _sky.Init(error) && _effects.Init(error) &&
           _post.Init(error) && _ui.Init(_sprites, glyphs, error);
  return _ready;
}

// The first call just starts the programs, so they can compile while later calls paint sprites.
// StartedProgramsDone is not asked until PaintStep has returned true.
bool GlRenderer::PrepareStep() {
  if (!_programsStarted) {
    _programsStarted = true;
    StartPrograms(shaders::kAllPrograms, static_cast<int>(std::size(shaders::kAllPrograms)));
    return false;
  }
  return _sprites.PaintStep() && StartedProgramsDone();
}

void GlRenderer::SetAmbient(const Vec3& sky, const Vec3& ground) {
  _scene.ambientSky = sky;
  _scene.ambientGround = ground;
}

void GlRenderer::FollowQualityLevel(platform::Engine& engine) {
  // The level is polled, not signalled: one comparison a frame, and a renderer shared between
  // engines (tests) notices another engine's level as well as a change.
  const platform::Display& display = platform::Display::Of(engine);
  // The count alone is not enough: two engines may have equal counts but different levels.
  if (display.QualityChangeCount() != _qualityChanges || display.QualityLevel() != _qualityLevel) {
    _qualityChanges = display.QualityChangeCount();
    _qualityLevel = display.QualityLevel();
    _quality = &QualityPresetFor(_qualityLevel);
    _scene.coarseBelowPixels = _quality->coarseBelowPixels;
    _scene.drawDistance = _quality->drawDistance;
    _scene.highlights = _quality->highlights;
    _scene.pixelLighting = _quality->pixelLighting;
    _effects.particleFraction = _quality->particleFraction;
    _effects.trails = _quality->trails;
    _effects.drawDistance = _quality->drawDistance;
  }
  // Worked out every frame, as the window can change size while the preset stays. A width of 1001
  // at scale 0.75 gives 751; the lower bound of 1 keeps a tiny window from rounding to an empty
  // scene.
  _sceneWidth = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(_width) * _quality->renderScale)));
  _sceneHeight = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(_height) * _quality->renderScale)));
}

// Needs _width, _height and _sceneHeight of this frame, so FollowQualityLevel has to run before
// it.
void GlRenderer::SetUpView(const platform::Camera& camera, platform::Engine& engine) {
  const platform::SceneObject& o = camera.Object();
  _view.view = camera.ViewMatrix();
  // The aspect of the image being drawn, which is the Display's once the front end caught up.
  float aspect = _height > 0 ? static_cast<float>(_width) / static_cast<float>(_height) : 1.0f;
  // Left-handed, with clip depth from -1 to 1: the range OpenGL expects and the one UpdateFrustum
  // takes its planes from.
  _view.projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect,
                                           camera.nearClipPlane, camera.farClipPlane);
  _view.viewProjection = _view.projection * _view.view;
  _view.UpdateFrustum();
  _view.position = o.Position();
  platform::Quat rotation = o.Rotation();
  _view.right = rotation * platform::kRight;
  _view.up = rotation * platform::kUp;
  _view.forward = rotation * platform::kForward;
  _view.cullingMask = camera.cullingMask;
  // Half the scene's height over the tangent of half the field of view: 720 rows at 90 degrees
  // give 360 / 1 = 360 pixels. It uses the scaled scene height, not the window's.
  _view.pixelsPerUnitAtUnitDepth =
      static_cast<float>(_sceneHeight) * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  _view.time = static_cast<float>(engine.GetTime().timeSinceLevelLoad);
  _view.fogColor = Vec3(camera.fogColor);
  // Requiring end above start also keeps the division below from dividing by zero. Fog from 20 to
  // 70 stores 1 / 50 = 0.02, so the shader can multiply instead of divide.
  bool fogged = camera.fogEnd > camera.fogStart && camera.fogDensity > 0;
  _view.fog = fogged ? Vec3(camera.fogStart, 1 / (camera.fogEnd - camera.fogStart),
                            std::min(camera.fogDensity, 1.0f))
                     : Vec3(0);
  // The rim takes a little of the sky's colour, so figures belong to the side they are on.
  const Vec4& sky = camera.skyColor;
  // The sky's alpha is the weight: 0 keeps the plain rim colour, 1 takes the tinted one, where a
  // sky red of 0.5 gives 0.12 + 0.2 = 0.32.
  _view.rimColor = glm::mix(Vec3(0.34f, 0.32f, 0.28f), Vec3(0.12f) + 0.4f * Vec3(sky), sky.a);
  // Comes after the position is set, since point lights are ranked by their distance from it.
  GatherLights(engine);
}

void GlRenderer::GatherLights(platform::Engine& engine) {
  // Directional lights first, in the scene's order; then the point lights nearest the camera.
  _view.lightCount = 0;
  // Clearing keeps the vector's storage, so frames with a similar number of lights do not allocate
  // again.
  _points.clear();
  int order = 0;
  platform::Light::ForEach(engine, [&](platform::Light& light) {
    // The fourth component carries the range, next to a colour already multiplied by intensity.
    Vec4 color{light.color * light.intensity, light.range};
    const platform::SceneObject& o = light.Object();
    if (light.type == platform::Light::Type::Directional) {
      // This leaves the lambda, not the loop: further directional lights are dropped while the
      // walk goes on.
      if (_view.lightCount >= kMaxLights) return;
      auto i = static_cast<size_t>(_view.lightCount++);
      // Points towards the light, against its forward axis. The last component tells the kinds
      // apart: 0 for a direction, 1 for a position.
      _view.lightVector[i] = Vec4(-(o.Rotation() * platform::kForward), 0);
      _view.lightColor[i] = color;
      _view.lightLayers[i] = light.cullingMask;
    } else if (light.range > 0) {
      Vec3 p = o.Position();
      _points.push_back(
          {glm::length(p - _view.position), order++, Vec4(p, 1), color, light.cullingMask});
    }
  });
  // std::sort does not keep equal elements in order, so ties in distance fall back to the order of
  // the walk. Otherwise equally distant lights could compete for the last slot with no fixed
  // winner.
  std::sort(_points.begin(), _points.end(), [](const PointCandidate& a, const PointCandidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  // The preset limits point lights alone. With 2 directional lights and a limit of 4, up to 6
  // slots fill; with 6 directional ones, just 2 slots remain for points whatever the limit.
  int pointsLeft = _quality->pointLights;
  for (const PointCandidate& p : _points) {
    if (_view.lightCount >= kMaxLights || pointsLeft-- <= 0) break;
    auto i = static_cast<size_t>(_view.lightCount++);
    _view.lightVector[i] = p.vector;
    _view.lightColor[i] = p.color;
    _view.lightLayers[i] = p.layers;
  }
}

// The statistics are cleared before the early return, so a skipped frame reports zeros, while
// _width and _height keep the size of the last frame drawn for ReadPixels.
void GlRenderer::Render(platform::Engine& engine, int widthPx, int heightPx) {
  _stats = {};
  if (!_ready || widthPx <= 0 || heightPx <= 0) return;
  _width = widthPx;
  _height = heightPx;
  FollowQualityLevel(engine);
  _stats.sceneWidth = _sceneWidth;
  _stats.sceneHeight = _sceneHeight;
  _stats.qualityLevel = _qualityLevel;
  platform::Camera* camera = platform::Camera::Main(engine);

  // Gather everything first: glyph uploads and buffer updates happen before any drawing. The
  // interface comes first, as a cover over the whole screen (the start-up and loading screens)
  // leaves nothing of the world to draw.
  if (camera) SetUpView(*camera, engine);
  // Has to come before CoversScreen is asked. Without a main camera it gets a null view, and the
  // interface is still built.
  _ui.Build(engine, camera ? &_view : nullptr, widthPx, heightPx);
  const bool worldShows = !_ui.CoversScreen();
  if (camera && worldShows) {
    _poses.BeginFrame(engine);
    _scene.Collect(engine, _view, _poses);
    _effects.Collect(engine, _view);
  }
  // The glyphs new this frame reach the atlas texture in one upload, before it is drawn with.
  Fonts().Upload();

  if (worldShows) {
    // Stands in when there is no camera or the preset turns post-processing off, so BeginScene and
    // Finish run the same way in each case.
    static const std::vector<platform::Ref<platform::Material>> kNoPasses;
    _post.BeginScene(camera && _quality->postProcess ? camera->postProcess : kNoPasses, 0, widthPx,
                     heightPx, _sceneWidth, _sceneHeight);
    Vec4 background = camera ? camera->backgroundColor : Vec4(0, 0, 0, 1);
    glClearColor(background.r, background.g, background.b, 1);
    // glClear obeys the depth mask: if an earlier pass left depth writes off, the old depths would
    // survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
      // Opaque meshes go first, so that what blends later has a finished picture behind it.
      _stats.drawCalls += _scene.DrawOpaque(_view);
      _stats.drawCalls += _sky.Draw(_view, camera->backgroundColor, camera->skyColor);
      _stats.drawCalls += _scene.DrawShadows(_view);
      _stats.drawCalls += _scene.DrawTransparent(_view);
      _stats.drawCalls += _effects.Draw(_view);
      _stats.drawCalls += _ui.DrawWorld(_view);
      _stats.meshInstances = _scene.InstanceCount();
      _stats.shadows = _scene.ShadowCount();
      _stats.renderersVisited = _scene.RenderersVisited();
      const StaticBatches& statics = _scene.Statics();
      _stats.staticParts = statics.PartCount();
      _stats.staticChunks = statics.ChunkCount();
      _stats.staticChunksInView = statics.ChunksInView();
      _stats.staticInstances = statics.InstancesInView();
      _stats.pixelLighting = _scene.pixelLighting;
      _stats.particles = _effects.ParticleCount();
      _stats.ribbonVertices = _effects.RibbonVertexCount();
    }
    // Pairs with BeginScene, so it also runs without a camera, when the scene is just the black
    // clear.
    _stats.drawCalls += _post.Finish(0);
  } else {
    // BeginScene did not run on this path, so the window is bound and cleared directly.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Vec4& cover = _ui.CoverColor();
    glClearColor(cover.r, cover.g, cover.b, cover.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  _stats.covered = !worldShows;

  // The world may have been drawn at the smaller scene size, so target and viewport are set again
  // for the interface.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx, heightPx);
  _stats.drawCalls += _ui.DrawScreen(widthPx, heightPx);
  _stats.uiVertices =
      static_cast<int>(_ui.ScreenBatch().Vertices().size() + _ui.WorldBatch().Vertices().size());
}

// Uses the size of the last frame drawn; before the first one that is 0 by 0 and the result is
// empty.
void GlRenderer::ReadPixels(std::vector<uint8_t>& out) const {
  out.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
  if (out.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  // Rows are packed without padding, matching the width * 4 bytes per row that the buffer and the
  // flip assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  // GL reads bottom row first; images want the top row first.
  const size_t row = static_cast<size_t>(_width) * 4;
  // Swaps rows from both ends inwards. With 5 rows, 0 and 4 then 1 and 3 change places, and the
  // middle row stays.
  for (int y = 0; y < _height / 2; ++y)
    std::swap_ranges(
        out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
        out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
        out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(_height - 1 - y) * row));
}

std::vector<uint8_t> GlRenderer::ReadPixels() const {
  std::vector<uint8_t> out;
  ReadPixels(out);
  return out;
}

}  // namespace soulroad::render
