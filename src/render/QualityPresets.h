#pragma once
// What each of the engine's quality levels (platform::Display, 0 "Very Low" to 5 "Ultra") costs
// the renderer, in one table. A phone's GPU is bound by the pixels it fills, so the levels
// mostly trade pixels: the size the 3D scene is drawn at (scaled up to the screen), the
// full-screen post-process passes, the particles and trails blended over the scene, lighting
// per pixel or per vertex, and the highlights; far scenery and facets go at the low end too.
namespace soulroad::render {

struct QualityPreset {
  /// The level's name, as platform::Display names it.
  const char* name;
  /// Fraction of the screen's width and height the 3D scene is drawn at (1 = every pixel).
  float renderScale;
  /// Share of every effect's live particles that is drawn, spread over the effect.
  float particleFraction;
  /// Whether trail ribbons are drawn.
  bool trails;
  /// Whether the camera's post-process passes run (greyscale...).
  bool postProcess;
  /// Point lights shaded besides the directional ones, nearest the camera first.
  int pointLights;
  /// Glossy glints, and the rim light and dark edge of figures.
  bool highlights;
  /// Round meshes take the light ramp per pixel; else every mesh is lit per vertex and blended
  /// across each triangle, which costs a fraction on a GPU bound by the pixels it shades.
  bool pixelLighting;
  /// Round meshes smaller than this on screen (radius in scene pixels) are drawn coarse.
  float coarseBelowPixels;
  /// Objects lying wholly beyond this distance along the view are skipped; 0 keeps all.
  float drawDistance;
};

/// Number of presets, one per quality level of platform::Display.
inline constexpr int kQualityPresetCount = 6;

/// The preset of a quality level; levels out of range take the nearest one.
const QualityPreset& QualityPresetFor(int level);

}  // namespace soulroad::render
