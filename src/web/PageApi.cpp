// What the page's own scripts can ask of the running game (page.js wraps these as
// Module.soulroadDump() and friends): its state as the simulator's `dump` prints it, where an
// interface element is on the page, whether a screen is open, and the frame times so far. The
// text answers are JSON that stays valid until the next call.
#include <emscripten.h>

#include <string>

#include "app/GameSession.h"
#include "app/Json.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BackButtonSettings.h"
#include "web/WebGame.h"

namespace {

std::string& Reply() {
  static std::string reply;
  return reply;
}

}  // namespace

extern "C" {

/// The game state as one JSON line; "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* soulroad_dump() {
  soulroad::web::WebGame* game = soulroad::web::WebGame::Current();
  Reply() = game && game->Running() ? game->Session()->DumpJson() : "null";
  return Reply().c_str();
}

/// Opens the game's sound device, at the page's first user-activating event; then nothing.
EMSCRIPTEN_KEEPALIVE void soulroad_open_sound() {
  if (soulroad::web::WebGame* game = soulroad::web::WebGame::Current()) game->OpenSound();
}

/// 1 when back now closes an open screen of the game (the settings, an end screen), 0 on the
/// plain road or before the game runs.
EMSCRIPTEN_KEEPALIVE int soulroad_screen_open() {
  soulroad::web::WebGame* game = soulroad::web::WebGame::Current();
  return game && game->Running() && Zundral::BackButtonSettings::ScreenOpen() ? 1 : 0;
}

/// The shown interface element named `name` as {"x","y","width","height"} in CSS pixels from
/// the page's top-left corner; "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* soulroad_element_rect(const char* name) {
  Reply() = "null";
  soulroad::web::WebGame* game = soulroad::web::WebGame::Current();
  if (!game || !game->Running() || !name) return Reply().c_str();
  platform::SceneObject* object = game->Session()->GetEngine().FindShownObject(name);
  auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
  if (!rect) return Reply().c_str();
  const platform::Rect screen = rect->ScreenRect();
  const soulroad::web::WebCanvas& canvas = game->Canvas();
  // Buffer pixels up from the bottom to CSS pixels down from the top, through the same
  // mapping the input uses the other way.
  const platform::Vec2 origin = canvas.FromCss(0, 0);
  const platform::Vec2 unit = canvas.FromCss(1, 1) - origin;
  soulroad::JsonWriter json;
  json.BeginObject()
      .Key("x")
      .Number((screen.min.x - origin.x) / unit.x)
      .Key("y")
      .Number((screen.Max().y - origin.y) / unit.y)
      .Key("width")
      .Number(screen.size.x / unit.x)
      .Key("height")
      .Number(screen.size.y / -unit.y)
      .EndObject();
  Reply() = json.Text();
  return Reply().c_str();
}

/// Frames drawn, frames per second of wall time, and mean milliseconds of game logic and of
/// drawing per frame.
EMSCRIPTEN_KEEPALIVE const char* soulroad_stats() {
  soulroad::web::WebGame* game = soulroad::web::WebGame::Current();
  soulroad::JsonWriter json;
  json.BeginObject();
  if (game) {
    const auto& times = game->Times();
    json.Key("frames")
        .Int(times.Frames())
        .Key("fps")
        .Number(times.FramesPerSecond())
        .Key("stepMs")
        .Number(times.MeanMs(soulroad::FrameTimes::kStep))
        .Key("renderMs")
        .Number(times.MeanMs(soulroad::FrameTimes::kRender))
        .Key("width")
        .Int(game->Canvas().Width())
        .Key("height")
        .Int(game->Canvas().Height());
  }
  json.EndObject();
  Reply() = json.Text();
  return Reply().c_str();
}

}  // extern "C"
