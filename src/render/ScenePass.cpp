/*
 * Turns the scene's renderers into one array of mesh instances each frame and draws slices of it
 * with instanced calls. Init runs once; after that, Collect must run before the three draws, which
 * read only the runs and offsets it recorded. Collect appends opaque groups first, then contact
 * shadows, then the sorted transparent items, and uploads the array in one go. DrawOpaque comes
 * first because the depth it writes is what the shadows and transparent runs are tested against.
 */
#include "render/ScenePass.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "render/ShaderTraits.h"
#include "render/Shaders.h"
#include "render/StreamBuffer.h"

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

// Round meshes (every kind but the flat-faced ones) are those whose light bands curve across a
// face; on flat faces the ramp worked out per vertex is the ramp per pixel.
bool Round(int slot) {
  MeshKind kind = SlotKind(slot);
  return kind != MeshKind::Cube && kind != MeshKind::Quad && kind != MeshKind::Plane;
}

}  // namespace

// Needs the GL context still current. Names that are still zero, as when Init failed or never ran,
// are skipped.
ScenePass::~ScenePass() {
  if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
  for (GLuint vao : _vaos)
    if (vao) glDeleteVertexArrays(1, &vao);
}

// Keeps pointers to both libraries, so they must outlive the pass. The first program that fails to
// build ends Init before any buffer or vertex array exists, and the pass cannot draw. Meant to run
// once, since the GL names made here are stored over whatever the members held.
bool ScenePass::Init(const MeshLibrary& meshes, const SpriteAtlas& sprites, std::string* error) {
  _meshes = &meshes;
  _sprites = &sprites;
  if (!_lit.Build(shaders::kMeshProgram, error) ||
      !_vertexLit.Build(shaders::kMeshVertexLitProgram, error) ||
      !_water.Build(shaders::kWaterProgram, error) ||
      !_shadow.Build(shaders::kShadowProgram, error) ||
      !_sprite.Build(shaders::kSpriteProgram, error))
    return false;
  // Unit 0 must match the GL_TEXTURE0 that DrawRuns binds the atlas to.
  _sprite.BindSampler("uAtlas", 0);
  _spriteViewProjection = _sprite.Uniform("uViewProjection");
  // The list follows the declaration order of MeshUniforms. Every field is a GLint, so a swapped
  // pair would compile and send values to the wrong uniform. A uniform that a program lacks gets
  // location -1, which glUniform calls ignore, so four different programs can share this struct.
  auto uniformsOf = [](const ShaderProgram& p) {
    return MeshUniforms{p.Uniform("uViewProjection"),
                        p.Uniform("uCameraPosition"),
                        p.Uniform("uAmbientSky"),
                        p.Uniform("uAmbientGround"),
                        p.Uniform("uLightCount"),
                        p.Uniform("uLightVector"),
                        p.Uniform("uLightColor"),
                        p.Uniform("uKeyLight"),
                        p.Uniform("uHighlights"),
                        p.Uniform("uFogColor"),
                        p.Uniform("uFog"),
                        p.Uniform("uRimColor"),
                        p.Uniform("uTime")};
  };
  _litUniforms = uniformsOf(_lit);
  _vertexLitUniforms = uniformsOf(_vertexLit);
  _waterUniforms = uniformsOf(_water);
  _shadowUniforms = uniformsOf(_shadow);
  glGenBuffers(1, &_instanceBuffer);
  for (int slot = 0; slot < kMeshSlotCount; ++slot) {
    const auto& mesh = meshes.Get(slot);
    GLuint& vao = _vaos[static_cast<size_t>(slot)];
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    // The vertex array records the index buffer binding itself, so it must be bound while `vao`
    // is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Attributes 0 to 2 keep the mesh's vertex buffer, because each pointer call captured the
    // buffer bound at that moment; only later pointer calls see this one.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Attributes 3 to 6 take the model matrix columns, 7 the colour, 8 the params and 9 the light
    // mask. Divisor 1 advances them once per instance instead of once per vertex.
    for (GLuint a = 3; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
  }
  glBindVertexArray(0);
  return true;
}

ScenePass::Program ScenePass::LitProgram(int slot) const {
  return pixelLighting && Round(slot) ? Program::Lit : Program::VertexLit;
}

// Changes whichever vertex array is bound, so callers bind the mesh's array first. `first` counts
// instances in the uploaded array, not bytes.
void ScenePass::PointInstances(int first) const {
  // GLES 3.0 has no base instance, so each run points the instance attributes at its slice.
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  const size_t base = static_cast<size_t>(first) * sizeof(MeshInstance);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(
        3 + column, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + column * sizeof(Vec4)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, params)));
  // The integer form hands the mask's bits to the shader unchanged; the plain pointer call would
  // convert them to float.
  glVertexAttribIPointer(9, 1, GL_UNSIGNED_INT, stride,
                         reinterpret_cast<void*>(base + offsetof(MeshInstance, lightMask)));
}

// Sorts one renderer into an opaque group or the transparent list, or drops it. Culling comes
// before the shadow calls, so a mesh outside the view or beyond the draw distance adds no contact
// shadow.
void ScenePass::CollectOne(platform::Renderer& r, const FrameView& view, PosedTransforms& poses) {
  ++_visited;
  if (!r.IsVisible()) return;
  const platform::SceneObject& object = r.Object();
  if (!view.SeesLayer(object.layer)) return;
  const platform::Material& material = r.material();
  int figure = -1;
  MeshInstance instance{poses.WorldMatrix(object, &figure), material.color, ShadingOf(material),
                        view.LightMaskFor(object.layer)};
  // Far enough along the view that even the object's nearest side lies beyond the limit.
  auto tooFar = [&](const Vec3& centre, float radius) {
    // With a limit of 100 and a radius of 5, depth 104 is kept (99 is within it) and depth 106 is
    // skipped (101 is beyond).
    return drawDistance > 0 && view.Depth(centre) - radius > drawDistance;
  };
  int kind = 0;
  Program program = Program::VertexLit;
  if (auto* mesh = platform::ComponentCast<platform::MeshRenderer>(&r)) {
    float radius = MeshBoundingRadius(mesh->mesh) * MaxScale(instance.model);
    Vec3 centre(instance.model[3]);
    if (!view.SphereVisible(centre, radius) || tooFar(centre, radius)) return;
    // Radius on screen: 0.5 units at depth 20 with 800 pixels per unit gives 20 pixels. The 0.01
    // floor keeps the division positive for a centre at or behind the camera, which then counts as
    // huge and keeps the full mesh.
    float pixels = radius * view.pixelsPerUnitAtUnitDepth / std::max(view.Depth(centre), 0.01f);
    kind = MeshSlot(mesh->mesh, pixels < coarseBelowPixels);
    program = LitProgram(kind);
    if (figure >= 0) {
      _shadows.AddFigurePart(figure, centre, radius);
      instance.params.w = 1;
    } else if (auto* collider = object.GetComponent<platform::Collider>()) {
      _shadows.AddFootprint(*collider, centre);
    }
    if (IsWater(material)) {
      program = Program::Water;
      // Replaces all four params, including the figure mark set in w above, so this has to come
      // after it.
      instance.params = WaterOf(material);
    }
    if (!IsTransparent(material)) {
      bool mirrored = Mirrored(instance.model);
      // The group needs only a water bit, because the choice between the two lit programs follows
      // from the mesh slot and Collect works it out again. The numbering must match how Collect
      // unpacks it.
      int group = StaticBatches::GroupOf(kind, mirrored, program == Program::Water);
      auto& list = _opaque[static_cast<size_t>(group)];
      // The list's size before the push serves as a tie-breaker, since std::sort does not keep
      // equal depths in order by itself.
      list.push_back({view.Depth(centre), static_cast<int>(list.size()), instance});
      return;
    }
  } else if (auto* sprite = platform::ComponentCast<platform::SpriteRenderer>(&r)) {
    kind = kSpriteKind;
    program = Program::Sprite;
    instance.model = glm::scale(instance.model, Vec3(sprite->size, 1));
    Vec3 centre(instance.model[3]);
    // 0.7072 is just over half the diagonal of a unit square (0.7071), so the sphere reaches the
    // quad's corners.
    float radius = 0.7072f * MaxScale(instance.model);
    if (!view.SphereVisible(centre, radius) || tooFar(centre, radius)) return;
    const SpriteRegion& region = _sprites->Find(sprite->sprite);
    // For sprites the params carry the atlas rectangle: minimum uv in xy, maximum in zw.
    instance.params = {region.uvMin, region.uvMax};
  } else {
    return;
  }
  // The index is the list's size before the push below, so it names the instance about to be
  // added. Both pushes must stay paired and in this order.
  _sorted.push_back({r.sortingOrder, view.Depth(Vec3(instance.model[3])),
                     static_cast<int>(_transparent.size()), kind, Mirrored(instance.model),
                     program});
  _transparent.push_back(instance);
}

// Rebuilds all per-frame lists; the quality settings must be in place before the call. Runs store
// offsets into `_upload`, so nothing may be inserted ahead of a slice once its run is recorded.
void ScenePass::Collect(platform::Engine& engine, const FrameView& view, PosedTransforms& poses) {
  for (auto& list : _opaque) list.clear();
  _transparent.clear();
  _sorted.clear();
  _upload.clear();
  _opaqueRuns.clear();
  _transparentRuns.clear();
  // Begin must precede every CollectOne, which feeds parts and footprints to the shadows, and
  // Finish must follow the last one.
  _shadows.Begin(poses);

  // Static parts in batches: the chunks in view, tested as wholes (StaticBatches.h).
  _static.Refresh(engine);
  _static.Cull(view, coarseBelowPixels, drawDistance);
  _visited = 0;
  for (platform::Renderer* r : platform::RendererRegistry::Of(engine).Items())
    if (r) CollectOne(*r, view, poses);
  for (platform::Renderer* r : _static.Loose()) CollectOne(*r, view, poses);

  // Each group draws in one call: the static chunks in view near to far, then the moving things
  // near to far.
  const MeshInstance* statics = _static.Instances().data();
  for (size_t g = 0; g < _opaque.size(); ++g) {
    auto& group = _opaque[g];
    const auto& spans = _static.Spans(static_cast<int>(g));
    if (group.empty() && spans.empty()) continue;
    std::sort(group.begin(), group.end(), [](const Opaque& a, const Opaque& b) {
      return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    // With 40 instances already in the array, 12 static and 3 moving ones make a run with first 40
    // and count 15.
    const int first = static_cast<int>(_upload.size());
    for (const StaticBatches::Span& span : spans)
      _upload.insert(_upload.end(), statics + span.first, statics + span.first + span.count);
    for (const Opaque& o : group) _upload.push_back(o.instance);
    // Unpacks the group number: slot times 4, plus 2 when mirrored, plus 1 for water. Group 13 is
    // slot 3, not mirrored, water.
    _opaqueRuns.push_back({static_cast<int>(g / 4), ((g / 2) & 1) != 0,
                           (g & 1) != 0 ? Program::Water : LitProgram(static_cast<int>(g / 4)),
                           first, static_cast<int>(_upload.size()) - first});
  }
  // The shadows lie flat on the ground: the quad's x along world x, its y along world z.
  _shadows.Finish(poses);
  _shadowFirst = static_cast<int>(_upload.size());
  for (const ContactShadows::Blob& b : _shadows.Blobs()) {
    if (!view.SphereVisible(b.centre, std::max(b.halfSize.x, b.halfSize.y))) continue;
    // The columns scale the quad by twice the half size, so a half size of 0.4 gives a width of
    // 0.8. The third column points down, which keeps the matrix from being a mirrored one.
    Mat4 model(Vec4(2 * b.halfSize.x, 0, 0, 0), Vec4(0, 0, 2 * b.halfSize.y, 0), Vec4(0, -1, 0, 0),
               Vec4(b.centre, 1));
    _upload.push_back({model, shadowColor, Vec4(0), 0});
  }
  _shadowCount = static_cast<int>(_upload.size()) - _shadowFirst;
  // Lower sorting orders first, then far to near; the index keeps ties stable.
  std::sort(_sorted.begin(), _sorted.end(), [](const Sorted& a, const Sorted& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  // Only neighbours in the sorted order merge, because joining across a different item would break
  // the blending order. Meshes A, A, B, A give runs of 2, 1 and 1.
  for (const Sorted& s : _sorted) {
    Run* last = _transparentRuns.empty() ? nullptr : &_transparentRuns.back();
    if (last && last->kind == s.kind && last->mirrored == s.mirrored && last->program == s.program)
      ++last->count;
    else
      _transparentRuns.push_back(
          {s.kind, s.mirrored, s.program, static_cast<int>(_upload.size()), 1});
    _upload.push_back(_transparent[static_cast<size_t>(s.index)]);
  }

  if (!_upload.empty())
    UploadStream(_instanceBuffer, _instanceBytes, _upload.data(),
                 _upload.size() * sizeof(MeshInstance));
}

// Makes the program current and sends the values shared by a whole frame. Sprites take only the
// view projection; the shadow program goes through the same path as the meshes.
void ScenePass::SetFrameUniforms(Program program, const FrameView& view) const {
  if (program == Program::Sprite) {
    _sprite.Use();
    glUniformMatrix4fv(_spriteViewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    return;
  }
  const bool water = program == Program::Water, shadow = program == Program::Shadow;
  const bool perPixel = program == Program::Lit;
  const ShaderProgram& p = water ? _water : shadow ? _shadow : perPixel ? _lit : _vertexLit;
  p.Use();
  const MeshUniforms& u = water      ? _waterUniforms
                          : shadow   ? _shadowUniforms
                          : perPixel ? _litUniforms
                                     : _vertexLitUniforms;
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform1i(u.highlights, highlights ? 1 : 0);
  glUniform1f(u.time, view.time);
  glUniform3fv(u.cameraPosition, 1, glm::value_ptr(view.position));
  glUniform3fv(u.ambientSky, 1, glm::value_ptr(ambientSky));
  glUniform3fv(u.ambientGround, 1, glm::value_ptr(ambientGround));
  glUniform1i(u.lightCount, view.lightCount);
  // The first light is the key, shaded through the ramp, when it is a directional one.
  glUniform1i(u.keyLight, view.lightCount > 0 && view.lightVector[0].w < 0.5f ? 1 : 0);
  glUniform3fv(u.fogColor, 1, glm::value_ptr(view.fogColor));
  glUniform3fv(u.fog, 1, glm::value_ptr(view.fog));
  glUniform3fv(u.rimColor, 1, glm::value_ptr(view.rimColor));
  glUniform4fv(u.lightVector, kMaxLights, glm::value_ptr(view.lightVector[0]));
  glUniform4fv(u.lightColor, kMaxLights, glm::value_ptr(view.lightColor[0]));
}

// Draws runs in the order given and leaves depth and blending to the caller.
int ScenePass::DrawRuns(const std::vector<Run>& runs, const FrameView& view) {
  int calls = 0;
  bool any = false;
  Program current = Program::VertexLit;
  for (const Run& run : runs) {
    bool sprite = run.program == Program::Sprite;
    // `any` forces the setup for the first run; without it, a first run using VertexLit would
    // equal the initial `current` and draw with whatever program was bound before.
    if (!any || current != run.program) {
      SetFrameUniforms(run.program, view);
      current = run.program;
      any = true;
    }
    // kSpriteKind equals kMeshSlotCount, one past the end of `_vaos`, so sprites must be mapped to
    // the quad's slot before any lookup.
    int slot = sprite ? MeshSlot(MeshKind::Quad, false) : run.kind;
    glBindVertexArray(_vaos[static_cast<size_t>(slot)]);
    PointInstances(run.first);
    // Sprites show from both sides; a mirrored placement turns a mesh's winding around.
    if (sprite) {
      glDisable(GL_CULL_FACE);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, _sprites->Texture());
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(run.mirrored ? GL_CW : GL_CCW);
    }
    glDrawElementsInstanced(GL_TRIANGLES, _meshes->Get(slot).indexCount, GL_UNSIGNED_SHORT, nullptr,
                            run.count);
    ++calls;
  }
  glBindVertexArray(0);
  // Puts the default winding back, so a mirrored last run does not affect later drawing.
  glFrontFace(GL_CCW);
  return calls;
}

int ScenePass::DrawOpaque(const FrameView& view) {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return DrawRuns(_opaqueRuns, view);
}

int ScenePass::DrawShadows(const FrameView& view) {
  if (_shadowCount == 0) return 0;
  SetFrameUniforms(Program::Shadow, view);
  glEnable(GL_DEPTH_TEST);
  // Shadows test depth but do not write it, so they cannot hide one another or the transparent
  // things drawn later.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colour blends by the source alpha: at 0.55, 45% of the ground's colour remains. The factors
  // zero and one leave the target's own alpha untouched.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDisable(GL_CULL_FACE);
  // Pulled towards the camera so the ground under a shadow never wins the depth test.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  const int slot = MeshSlot(MeshKind::Quad, false);
  glBindVertexArray(_vaos[static_cast<size_t>(slot)]);
  PointInstances(_shadowFirst);
  glDrawElementsInstanced(GL_TRIANGLES, _meshes->Get(slot).indexCount, GL_UNSIGNED_SHORT, nullptr,
                          _shadowCount);
  glBindVertexArray(0);
  // DrawRuns does not set the polygon offset, so leaving it on would shift the transparent runs
  // too.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  return 1;
}

int ScenePass::DrawTransparent(const FrameView& view) {
  glEnable(GL_DEPTH_TEST);
  // Sorting order outranks depth, so a near item may be drawn before a farther one; if it wrote
  // depth, it would cut out the later one.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha accumulates as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  int calls = DrawRuns(_transparentRuns, view);
  // Depth clears obey this mask, so leaving it off would keep the next clear from working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return calls;
}

}  // namespace soulroad::render
