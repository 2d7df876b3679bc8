#pragma once
// The game's general helpers: numbers, angles, random draws, text, particle effects, layers, the
// time scale and the pointer-over-interface test. Every random draw uses the shared generator.
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/tween/Tween.h"

namespace platform {
class Animator;
class ParticleEffect;
class SceneObject;
}  // namespace platform

namespace Zundral {

class Utils {
 public:
  /// Maps value from [inputFrom, inputTo] to [outputFrom, outputTo], without clamping.
  static float ReMap(float value, float inputFrom, float inputTo, float outputFrom, float outputTo);
  /// Clamps an angle (degrees, 0..360) between min and max, across the 0/360 seam.
  static float ClampAngle(float value, float minAngle, float maxAngle);
  /// The object's world Euler angles as an editor shows them (signed where possible).
  static platform::Vec3 GetInspectorAngleValue(const platform::SceneObject& obj);
  static bool IsInRange(float a, float b, float range);
  /// True when a float drawn from 1 to 101 is at most percentChance.
  static bool HasPercentChance(float percentChance);
  /// (sin a, 0, sin b) for two angles drawn in degrees from min to max.
  static platform::Vec3 AddNoiseOnAngle(float min, float max);
  static std::string ReplaceFirstOccurance(const std::string& text, const std::string& search,
                                           const std::string& replace);
  /// Lower-case letters and digits, each drawn independently.
  static std::string GenerateRandomAlphaNumericString(int length);
  /// A reproducible draw from minValue to maxValue (excluded) that leaves the shared sequence
  /// where it was.
  static int GetRandomNumberWithSeed(int seed, int minValue, int maxValue);
  /// Switching on activates each effect's object first; switching off only stops emission.
  static void ToggleParticles(const std::vector<platform::ParticleEffect*>& particlesArray,
                              bool state);
  /// Gives obj and everything below it (inactive too) the mask's integer value as layer number.
  static void ChangeLayerRecursively(platform::SceneObject* obj, int targetLayer);
  /// Tweens the current engine's time scale (and the physics step with it) on unscaled time,
  /// replacing that engine's last such tween.
  static void ChangeTimeScale(float targetTimeScale, float duration, float delay);
  static void StartAnimationFromRandomFrame(platform::Animator& animator,
                                            const std::string& clipName, int layerIndex);
  /// True when the pointer is over an interface element on the layer "UI".
  static bool IsPointerOnUI();

 private:
  static bool IsPointerOverUIElement(const std::vector<platform::SceneObject*>& hits);
  static std::vector<platform::SceneObject*> GetEventSystemRaycastResults();
};

}  // namespace Zundral
