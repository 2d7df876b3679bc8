#include "app/StateDump.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Json.h"
#include "app/WorldDump.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "flow/LevelData.h"
#include "flow/LevelLap.h"
#include "flow/LevelRoad.h"
#include "flow/SceneLoader.h"
#include "flow/TransitionManager.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraSight.h"
#include "presentation/LevelEndScreenBase.h"
#include "presentation/SoulQuestion.h"
#include "presentation/WalkHint.h"

using namespace platform;
using Zundral::CurrencyManager;
using Zundral::GameManager;
using Zundral::PlayerController;

namespace soulroad {
namespace {

// Compares local poses, so the result has meaning only where camera and view share a parent frame.
// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. The limits allow 0.01 units of offset and, as 2 * acos(0.99999) is about 0.009 radians,
// roughly half a degree of turn.
bool AtView(const SceneObject& cam, const SceneObject* view) {
  if (!view) return false;
  float dp = glm::length(cam.LocalPosition() - view->LocalPosition());
  float dq = std::abs(glm::dot(cam.LocalRotation(), view->LocalRotation()));
  return dp < 0.01f && dq > 0.99999f;
}

const char* HapticName(HapticType t) {
  switch (t) {
    case HapticType::LightImpact: return "light";
    case HapticType::Success: return "success";
    case HapticType::Failure: return "failure";
  }
  // Reached only by a value outside the cases above, so that the caller still gets a printable
  // string.
  return "?";
}

void WritePlayer(JsonWriter& w, PlayerController& p) {
  w.Key("player").BeginObject();
  w.Key("level").Number(p._playerLevel);
  w.Key("levelText").String(p._playerLevelText ? p._playerLevelText->Text() : "");
  w.Key("walking").Bool(p.isScreenHeld);
  w.Key("canMove").Bool(p._canMove);
  // The scenes that hold the player's control now, in the holders' order.
  w.Key("heldBy").BeginArray();
  for (size_t i = 0; i < Zundral::kControlHolderCount; ++i)
    if (p.HoldsControl(static_cast<Zundral::ControlHolder>(i)))
      w.String(Zundral::kControlHolderNames[i]);
  w.EndArray();
  w.Key("alive").Bool(p.isAlive);
  std::string animation;
  int stageModel = -1;
  for (size_t i = 0; i < p._playerStageModels.size(); ++i)
    if (p._playerStageModels[i] && p._playerStageModels[i]->ActiveSelf()) {
      stageModel = static_cast<int>(i);
      break;
    }
  if (p._animator) animation = p._animator->CurrentState();
  w.Key("animation").String(animation);
  w.Key("stageModel").Int(stageModel);
  PathFollower* path = p._pathFollower.Get();
  w.Key("distance").Number(path ? path->Distance() : 0);
  w.Key("travelled").Number(path ? path->Travelled() : 0);
  Vec3 at = p.Object().Position();
  w.Key("position").Numbers({at.x, at.y, at.z});
  w.Key("following").Bool(path && path->follow);
  w.Key("speed").Number(path ? path->followSpeed : 0);
  w.Key("direction")
      .String(path && path->direction == PathFollower::Direction::Backward ? "backward"
                                                                           : "forward");
  // The player's canvas rides at the height of the current level's anchor.
  w.Key("canvasHeight").Number(p._playerCanvas ? p._playerCanvas->LocalPosition().y : 0);
  int anchor = p.GetPlayerStage() - 1;
  bool hasAnchor = anchor >= 0 && anchor < static_cast<int>(p.parentObj.size());
  w.Key("anchorHeight")
      .Number(hasAnchor ? p.parentObj[static_cast<size_t>(anchor)]->Position().y : 0);
  w.Key("followers").BeginArray();
  for (auto& f : p.playerFollowers)
    if (f) w.Int(f->followerStage);
  w.EndArray();
  w.EndObject();
}

// The balance as the coin manager holds it, and the upgrade buttons it refreshes.
void WriteEconomy(JsonWriter& w, Engine& engine, const CurrencyManager* coins) {
  w.Key("coins").BeginObject();
  w.Key("owned").Int(coins ? coins->currencyOwned : 0);
  w.Key("text").String(coins && coins->_currencyText ? coins->_currencyText->Text() : "");
  w.Key("earnedThisLevel").Int(coins ? coins->currencyEarnedThisLevel : 0);
  const CurrencyManager::LevelEarnings earned =
      coins ? coins->earnings : CurrencyManager::LevelEarnings{};
  w.Key("road").Int(earned.road);
  w.Key("band").Int(earned.band);
  w.Key("bonus").Int(earned.bonus);
  w.Key("spent").Int(earned.spent);
  w.EndObject();
  w.Key("buttons").BeginArray();
  if (coins)
    for (auto& ref : coins->_upgradeButtons) {
      Zundral::IncrementalUpgrade* b = ref.Get();
      if (!b) continue;
      w.BeginObject();
      w.Key("name").String(b->Object().name);
      w.Key("level").Int(b->upgradeLevel);
      w.Key("price").String(b->upgradeCostText ? b->upgradeCostText->Text() : "");
      // As a tap would find it: its press allowed, the button shown and nothing over it.
      const Button* button = b->Object().GetComponent<Button>();
      w.Key("interactable")
          .Bool(b->buttonAnimator && b->buttonAnimator->canBeClicked && button &&
                EventSystem::Of(engine).WouldTapReach(*button));
      w.Key("locked").Bool(b->lockButton);
      w.EndObject();
    }
  w.EndArray();
}

// Effects that show now: on an active object and emitting. Sorted so that the list does not
// depend on the order in which effects were switched on.
void WriteEffects(JsonWriter& w, Engine& engine) {
  // Holds pointers into the scene objects to spare copies of the names; they need to last only
  // until the array is written below.
  std::vector<const std::string*> names;
  for (ParticleEffect* fx : ParticleEffectRegistry::Of(engine).Items())
    if (fx && fx->Object().ActiveInHierarchy() && fx->IsEmitting())
      names.push_back(&fx->Object().name);
  // Compares the strings themselves, since ordering the bare pointers would follow memory
  // addresses and could change from run to run. Effects that share a name are each listed.
  std::sort(names.begin(), names.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  w.Key("effects").BeginArray();
  for (const std::string* name : names) w.String(*name);
  w.EndArray();
}

// The level as the player sees it: the number on the bar, how far along the lap, and which end
// screen shows.
void WriteLevel(JsonWriter& w, GameManager* gm) {
  w.Key("level").BeginObject();
  Zundral::LevelLap* lap = gm ? gm->Object().GetComponent<Zundral::LevelLap>() : nullptr;
  w.Key("number").Int(gm ? gm->_levelIndex + 1 : 0);
  w.Key("progress").Number(lap ? lap->Progress() : 0);
  // Past the last template the number goes on and the road is an earlier template's.
  Zundral::LevelRoad* road = gm && gm->levelManager
                                 ? gm->levelManager->Object().GetComponent<Zundral::LevelRoad>()
                                 : nullptr;
  w.Key("template");
  if (road)
    w.Int(road->level);
  else
    w.Null();
  w.Key("ended").Bool(gm && gm->_levelEnded);
  auto shows = [](const auto& screen) { return screen && screen->Object().ActiveInHierarchy(); };
  w.Key("endScreen");
  if (gm && shows(gm->_winScreen))
    w.String("win");
  else if (gm && shows(gm->_loseScreen))
    w.String("lose");
  else
    w.Null();
  w.EndObject();
}

// The path of names from the scene's root down to an object, as "Gate/Frame/Post".
std::string PathOf(const SceneObject& o) {
  std::string path = o.name;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
  return path;
}

void WritePlayerSight(JsonWriter& w, Camera* cam) {
  PlayerController* p = PlayerController::Instance.Get();
  Zundral::CameraSight sight;
  if (cam && p) sight = Zundral::SightOf(*cam, p->Object(), nullptr);
  w.Key("playerInView").Bool(sight.inView);
  w.Key("playerOnScreen").BeginArray();
  for (int i = 0; i < 4; ++i) w.Number(sight.onScreen[i]);
  w.EndArray();
  w.Key("blockedBy");
  if (sight.blockedBy)
    w.String(PathOf(*sight.blockedBy));
  else
    w.Null();
}

}  // namespace

// Tries long, close and front in that order and returns the first match. "between" stands for a
// camera away from all three views, and also for a missing camera, player or camera rig.
std::string CameraViewName(Engine& engine) {
  Camera* cam = Camera::Main(engine);
  PlayerController* p = PlayerController::Instance.Get();
  if (!cam || !p || !p->cameraFollow) return "between";
  Zundral::CameraFollow& rig = *p->cameraFollow;
  const SceneObject& c = cam->Object();
  if (AtView(c, rig.longCameraView.Get())) return "long";
  if (AtView(c, rig.closeCameraView.Get())) return "close";
  if (AtView(c, rig.frontCameraView.Get())) return "front";
  return "between";
}

std::string DumpState(Engine& engine) {
  JsonWriter w;
  w.BeginObject();
  w.Key("time").Number(engine.GetTime().time);
  w.Key("frame").Int(engine.GetTime().frameCount);
  GameManager* gm = GameManager::Instance.Get();
  w.Key("paused").Bool(gm && gm->IsPaused());
  if (PlayerController* p = PlayerController::Instance.Get()) WritePlayer(w, *p);
  w.Key("camera").BeginObject();
  Camera* cam = Camera::Main(engine);
  w.Key("fov").Number(cam ? cam->fieldOfView : 0);
  w.Key("defaultFov").Number(gm ? gm->defaultFOV : 0);
  w.Key("view").String(CameraViewName(engine));
  WritePlayerSight(w, cam);
  w.EndObject();
  w.Key("panels").BeginObject();
  auto shown = [](const Ref<SceneObject>& o) { return o && o->ActiveSelf(); };
  // A panel shows only where its row does too: an end screen hides the row of buttons.
  auto shownOnScreen = [](const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); };
  w.Key("upgrade").Bool(gm && shownOnScreen(gm->upgradePanel));
  w.Key("merge").Bool(gm && shownOnScreen(gm->mergePanel));
  w.Key("settings").Bool(gm && shown(gm->_settingScreen));
  // The first-time hint ("HOLD TO WALK"), shown until the player's first walk.
  const Zundral::WalkHint* hint = engine.FindObjectOfType<Zundral::WalkHint>(true);
  w.Key("hint").Bool(hint && hint->hint && hint->hint->ActiveInHierarchy());
  // A soul scene's question on the screen while the scene plays; "" at other times.
  const Zundral::SoulQuestion* question = engine.FindObjectOfType<Zundral::SoulQuestion>(true);
  w.Key("soulQuestion").String(question ? question->Shown() : "");
  // The transition cover's opacity: 1 closed (the first frame, a level change), 0 gone.
  const Zundral::TransitionManager* cover = gm ? gm->_transitionManager.Get() : nullptr;
  w.Key("cover").Number(cover && shown(cover->_transitionPanel) && cover->_transitionImage
                            ? cover->_transitionImage->color.w
                            : 0);
  // The loader's display over the whole screen: a level change is loading the next scene.
  const Zundral::SceneLoader* loader = Zundral::SceneLoader::Instance.Get();
  w.Key("loading").Bool(loader && loader->_loadingGroup &&
                        loader->_loadingGroup->ActiveInHierarchy());
  w.EndObject();
  w.Key("levelIndex").Int(gm ? gm->_levelIndex : 0);
  w.Key("levelEnded").Bool(gm && gm->_levelEnded);
  WriteLevel(w, gm);
  WriteEconomy(w, engine, gm ? gm->coinManager.Get() : nullptr);
  WriteWorld(w, engine);
  WriteEffects(w, engine);
  w.Key("quality").Int(Display::Of(engine).QualityLevel());

  Services& services = Services::Of(engine);
  w.Key("prefs").BeginObject();
  for (auto& entry : services.Prefs().List()) {
    w.Key(entry.key);
    if (entry.kind == PreferenceStore::Kind::Int)
      w.Int(entry.intValue);
    else
      w.String(entry.stringValue);
  }
  w.EndObject();
  // Whether the progress is reaching the saved game, and the line the player sees when not. A
  // save that can only be read holds this session's writes in memory: they wait for no file.
  const PreferenceStore& prefs = services.Prefs();
  w.Key("save").BeginObject();
  w.Key("kept").Bool(prefs.KeepsProgress());
  w.Key("readOnly").Bool(prefs.IsReadOnly());
  w.Key("waiting").Bool(prefs.KeepsProgress() && prefs.HasPending());
  w.Key("problem");
  if (const char* problem = SaveProblemName(prefs.Problem()))
    w.String(problem);
  else
    w.Null();
  w.Key("notice");
  const SceneObject* notice = engine.FindShownObject("SaveNotice");
  const TextLabel* noticeText =
      notice && notice->ActiveInHierarchy() ? notice->GetComponent<TextLabel>() : nullptr;
  if (noticeText)
    w.String(noticeText->Text());
  else
    w.Null();
  w.EndObject();

  w.Key("analytics").BeginArray();
  if (auto* rec = dynamic_cast<RecordingAnalytics*>(&services.GetAnalytics()))
    for (auto& ev : rec->Events()) {
      w.BeginObject();
      bool started = ev.kind == RecordingAnalytics::Kind::LevelStarted;
      w.Key("event").String(started ? "level_started" : "level_completed");
      if (ev.level >= 0) w.Key("level").Int(ev.level);
      w.Key("time").Number(ev.time);
      w.EndObject();
    }
  w.EndArray();
  w.Key("sounds").BeginArray();
  Sound& sound = services.GetSound();
  if (auto* rec = dynamic_cast<RecordingSound*>(&sound))
    for (auto& ev : rec->Events()) {
      w.BeginObject();
      w.Key("name").String(rec->ClipName(ev.clip));
      w.Key("time").Number(ev.time);
      w.EndObject();
    }
  w.EndArray();
  w.Key("soundsMaking").Bool(sound.Making());
  w.Key("soundsPaused").Bool(sound.PlayPaused());
  w.Key("sounding").BeginArray();
  for (const Sound::Sounding& s : sound.SoundingNow()) {
    w.BeginObject();
    w.Key("name").String(sound.ClipName(s.clip));
    w.Key("left").Number(s.left);
    w.Key("paused").Bool(s.paused);
    w.EndObject();
  }
  w.EndArray();
  w.Key("muted").Bool(sound.Muted());
  w.Key("music").String(std::string(sound.Music()));
  w.Key("haptics").BeginArray();
  if (auto* rec = dynamic_cast<RecordingHaptics*>(&services.GetHaptics()))
    for (auto& ev : rec->Events()) {
      w.BeginObject();
      w.Key("type").String(HapticName(ev.type));
      w.Key("time").Number(ev.time);
      w.EndObject();
    }
  w.EndArray();
  w.EndObject();
  return w.Text();
}

}  // namespace soulroad
