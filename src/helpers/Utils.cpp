/*
 * Small helpers that compute from their arguments, draw random numbers or act on engine objects.
 * Only the time-scale change keeps something between calls: its running tween lives in a system of
 * the current engine, where the next change finds it. The interface test is a chain: the pointer
 * position is raycast, the hit objects are collected and their layers are compared with "UI".
 */
#include "helpers/Utils.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/services/Input.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/EventSystem.h"

using namespace platform;

namespace Zundral {
namespace {
// The time-scale tween running on an engine: each engine has its own time scale to tween.
struct TimeScaleTween final : EngineSystem {
  explicit TimeScaleTween(Engine& /*engine*/) {}
  Tween _timeScaleTween;
};
}  // namespace

// The input ends must differ, since their distance is the divisor. With 0..10 mapped to 100..200,
// 5 gives 150 and 15 gives 250.
float Utils::ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo) {
  return (value - inputFrom) / (inputTo - inputFrom) * (outputTo - outputFrom) + outputFrom;
}

float Utils::ClampAngle(float value, float minAngle, float maxAngle) {
  if (value < 90 || value > 270) {
    // Near the seam: compare in signed degrees.
    if (value > 180) value -= 360;
    // The limits turn signed along with the value, or the comparison would fail across the seam.
    // For 350 within 330..30 the value becomes -10 and the limits -30 and 30, so it passes and
    // returns as 350.
    if (minAngle > 180) minAngle -= 360;
    if (maxAngle > 180) maxAngle -= 360;
  }
  float result = value < minAngle ? minAngle : (value > maxAngle ? maxAngle : value);
  if (result < 0) result += 360;
  return result;
}

Vec3 Utils::GetInspectorAngleValue(const SceneObject& obj) {
  Vec3 e = obj.EulerAngles();
  float d = glm::dot(obj.Up(), kUp);
  float x = e.x;
  if (d >= 0) {
    if (x >= 270 && x <= 360) x -= 360;
  } else if ((x >= 0 && x <= 90) || (x >= 270 && x <= 360)) {
    // A pitch of 30 is shown as 150, and one of 330 as -150.
    x = 180 - x;  // upside down
  }
  float y = e.y > 180 ? e.y - 360 : e.y;
  float z = e.z > 180 ? e.z - 360 : e.z;
  return {x, y, z};
}

bool Utils::IsInRange(float a, float b, float range) { return std::abs(a - b) <= range; }

bool Utils::HasPercentChance(float percentChance) {
  return Random::Range(1.0f, 101.0f) <= percentChance;
}

Vec3 Utils::AddNoiseOnAngle(float min, float max) {
  float a = Random::Range(min, max);
  float b = Random::Range(min, max);
  return {std::sin(a * 6.2831855f / 360), 0, std::sin(b * 6.2831855f / 360)};
}

std::string Utils::ReplaceFirstOccurance(const std::string& text, const std::string& search,
                                         const std::string& replace) {
  size_t at = text.find(search);  // an empty search is found at 0
  if (at == std::string::npos) return text;
  return text.substr(0, at) + replace + text.substr(at + search.size());
}

std::string Utils::GenerateRandomAlphaNumericString(int length) {
  static const char kGlyphs[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  // The upper bound is excluded, so the draw covers the 36 glyphs but not the terminating zero. A
  // length of 0 or less gives an empty string.
  for (int i = 0; i < length; ++i) out += kGlyphs[Random::Range(0, 36)];
  return out;
}

int Utils::GetRandomNumberWithSeed(int seed, int minValue, int maxValue) {
  // The state is saved before reseeding and put back after the draw; otherwise later draws
  // elsewhere in the game would follow from this seed.
  Random::State saved = Random::GetState();
  Random::InitState(static_cast<uint32_t>(seed));
  int draw = Random::Range(minValue, maxValue);
  Random::SetState(saved);
  return draw;
}

void Utils::ToggleParticles(const std::vector<ParticleEffect*>& particlesArray, bool state) {
  for (ParticleEffect* p : particlesArray) {
    if (!p) continue;
    if (state) p->Object().SetActive(true);
    p->SetEmission(state);
  }
}

void Utils::ChangeLayerRecursively(SceneObject* obj, int targetLayer) {
  if (!obj) return;
  obj->layer = targetLayer;
  for (SceneObject* child : obj->Children()) ChangeLayerRecursively(child, targetLayer);
}

void Utils::ChangeTimeScale(float targetTimeScale, float duration, float delay) {
  Engine& engine = Engine::Current();
  float current = engine.GetTime().timeScale;
  Tween& tween = engine.System<TimeScaleTween>()._timeScaleTween;
  // The earlier tween must end first, or both would write the time scale in the same frames.
  tween.Kill();
  tween = TweenEngine::Of(engine)
              .Value({}, current, targetTimeScale, duration,
                     [&engine](float v) {
                       engine.GetTime().timeScale = v;
                       // The physics step shrinks with the scale, so the steps per real second
                       // stay about the same: at 0.5 it is 0.01.
                       engine.GetTime().fixedDeltaTime = v * 0.02f;
                     })
              .SetDelay(delay)
              .SetEase(Ease::Linear)
              .SetUnscaled(true);
}

void Utils::StartAnimationFromRandomFrame(Animator& animator, const std::string& clipName,
                                          int layerIndex) {
  animator.Play(clipName, layerIndex, Random::Range(0.0f, 1.0f));
}

bool Utils::IsPointerOverUIElement(const std::vector<SceneObject*>& hits) {
  int ui = Layers::NameToLayer("UI");
  for (SceneObject* o : hits)
    if (o && o->layer == ui) return true;
  return false;
}

std::vector<SceneObject*> Utils::GetEventSystemRaycastResults() {
  Engine& engine = Engine::Current();
  Vec2 at = engine.System<Input>().PointerPosition();
  std::vector<SceneObject*> objects;
  for (auto& hit : engine.System<EventSystem>().RaycastAll(at)) objects.push_back(hit.object);
  return objects;
}

bool Utils::IsPointerOnUI() { return IsPointerOverUIElement(GetEventSystemRaycastResults()); }

}  // namespace Zundral
