#pragma once
// GLSL ES 3.00 sources of every program the renderer uses.

namespace soulroad::render::shaders {

/// Instanced built-in meshes: per-instance model matrix, colour, shading parameters and the
/// mask of lights that reach the object's layer, in a toon light model with distance fog. The
/// ramp per pixel:
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// The same light model, ramp included, worked out per vertex and blended across each triangle, for
/// the lower quality levels: a fraction of the pixel program's cost on the same picture.
extern const char* const kMeshVertexLitVertex;
extern const char* const kMeshVertexLitFragment;
/// Water surfaces ("Water" materials) on the mesh instances: rings spreading from the pipe
/// position held in the material's "_CU" and "_CV", and a slow swell.
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
/// Soft round contact shadows: instanced quads lying on the ground, darkest at their centre.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// The sky behind the scene: a gradient from the horizon colour up to the overhead one, by the
/// height of each pixel's view ray.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// Instanced world-space sprites (SpriteRenderer) sampling the sprite atlas.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
/// Instanced camera-facing soft particles.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// Trail ribbons: pre-built world-space triangles with a colour per vertex.
extern const char* const kRibbonVertex;
extern const char* const kRibbonFragment;
/// A full-screen triangle sampling the previous image; the fragment variants are the passes.
extern const char* const kFullscreenVertex;
extern const char* const kCopyFragment;
extern const char* const kGrayscaleFragment;
/// The interface: pixel- or world-space vertices, untextured, sprite-atlas or glyph-atlas.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace soulroad::render::shaders
