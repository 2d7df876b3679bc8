#pragma once
// The road's surface, one tile every few units along the path: on the heaven side light stone
// slabs with paler edge stones and gold kerbs, on the hell side dark rock with glowing lava
// cracks along both edges and dark kerbs. Through the turns the one look fades into the other.
namespace platform {
class Engine;
class SceneObject;
class SplinePath;
}  // namespace platform

namespace Zundral::content {

/// How far a point at world x is into hell: 0 on the heaven side, 1 on the hell side, easing
/// from one to the other across the border.
float HellBlend(float x);

/// Lays the road's tiles under `parent` along the whole of `path`.
void BuildRoadSurface(platform::Engine& e, platform::SceneObject* parent,
                      const platform::SplinePath& path);

}  // namespace Zundral::content
