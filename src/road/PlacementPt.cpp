/*
 * Flags a marker by its world x; exactly 75 stays unflagged.
 */
#include "road/PlacementPt.h"

#include "engine/scene/SceneObject.h"

namespace Zundral {

void PlacementPt::Start() {
  if (Object().Position().x > kRightOfX) onRightSide = true;
}

}  // namespace Zundral
