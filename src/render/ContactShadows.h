#pragma once
// Soft round shadows on the ground under the figures and the road objects, so that nothing seems
// to float. A figure is everything drawn under one playing animator; it gets a disc at its
// object's origin, sized by its height, when it stands there (its parts reach no lower than a
// little under the origin: a book floating over a gate stands on nothing). A drawn mesh that
// carries an enabled collider (a gate's pane) gets its collider's footprint. Hidden objects draw
// nothing, so they cast nothing. Gathered while the scene's renderers are collected; the storage
// is kept from frame to frame.
#include <vector>

#include "engine/core/MathUtil.h"
#include "render/PosedTransforms.h"

namespace platform {
class Collider;
}

namespace soulroad::render {

class ContactShadows {
 public:
  /// A shadow on the ground: its centre, and half its size along world x and z.
  struct Blob {
    platform::Vec3 centre;
    platform::Vec2 halfSize;
  };

  /// Starts a frame whose figures are `poses`' (after its BeginFrame).
  void Begin(const PosedTransforms& poses);
  /// A drawn mesh of figure `figure` (an index of `poses`) with these world bounds.
  void AddFigurePart(int figure, const platform::Vec3& centre, float radius);
  /// A drawn mesh whose object carries `collider`.
  void AddFootprint(const platform::Collider& collider, const platform::Vec3& origin);
  /// Ends the frame: the figures' discs join the footprints.
  void Finish(const PosedTransforms& poses);
  const std::vector<Blob>& Blobs() const { return _blobs; }

 private:
  struct Figure {
    float top, bottom;
    bool drawn;
  };
  std::vector<Figure> _figures;
  std::vector<Blob> _blobs;
};

}  // namespace soulroad::render
