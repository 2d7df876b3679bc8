#include "platform/SceneObject.h"
#include "player/PlayerController.h"

namespace Zundral {

// Laying out a road side needs the road objects (gate pairs, enemies, partners); until they
// exist a side has nothing to place, and the lay-out only shows the rock again as every
// lay-out does.
void PlayerController::SetLevel(int /*set*/) {
  if (_rock) _rock->SetActive(true);
}

}  // namespace Zundral
