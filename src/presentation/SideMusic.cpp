#include "presentation/SideMusic.h"

#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"
#include "road/PlacementPt.h"

using namespace platform;

namespace Zundral {

void SideMusic::Update() {
  PlayerController* player = PlayerController::Instance.Get();
  if (!player) return;
  Sound& sound = Services::Of(GetEngine()).GetSound();
  // Before the first touch nothing plays, unless an earlier scene already started the music.
  if (_side < 0 && sound.Music().empty() && !Input::Of(GetEngine()).GetPointerDown()) return;
  const int side = player->Object().Position().x > PlacementPt::kRightOfX ? 1 : 0;
  if (side == _side) return;
  _side = side;
  sound.PlayMusic(side ? GameSounds::kMusicHell : GameSounds::kMusicHeaven, crossfade);
}

}  // namespace Zundral
