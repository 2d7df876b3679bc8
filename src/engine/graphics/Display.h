#pragma once
// The screen, the application's frame pacing and the quality level, as one engine system. The
// front end (window or headless simulator) writes what it measures (size, refresh rate) and
// reads what the game asks for (frame rate, v-sync, sleep, quality, quit).
#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"

namespace platform {

class Display : public EngineSystem {
 public:
  explicit Display(Engine& /*engine*/) {}
  /// This engine's display, created on first use.
  static Display& Of(Engine& engine) { return engine.System<Display>(); }

  /// Sleep timeouts: never dim the screen, or follow the device setting.
  static constexpr int kNeverSleep = -1, kSystemSetting = -2;

  /// Drawable size in pixels (portrait phone by default); the front end keeps it current.
  int width = 1080, height = 2160;
  /// Pixels at each edge of the drawable that a notch, rounded corners or system bars may
  /// cover; the front end sets them where the platform reports a safe area, else all 0.
  struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
  };
  Insets safeAreaInsets;
  /// Seconds of inactivity before the screen dims, or kNeverSleep / kSystemSetting.
  int sleepTimeout = kSystemSetting;
  /// Refresh rate of the display in Hz as reported by the front end; 0 when unknown.
  int currentRefreshRate = 60;
  /// Frames per second the game asks for; -1 lets the platform choose.
  int targetFrameRate = -1;
  /// Vertical blanks per frame: 0 presents at once, 1 waits for every blank, 2 every other.
  int vSyncCount = 1;

  /// Width over height (1 when the height is not known yet).
  float Aspect() const {
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  }

  // --- quality levels, 0 (lowest) to QualityLevelCount() - 1 ---
  static constexpr int kQualityLevelCount = 6;
  static constexpr const char* kQualityNames[kQualityLevelCount] = {
      "Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  /// Level in use when the game starts.
  static constexpr int kDefaultQualityLevel = 2;

  int QualityLevel() const { return _qualityLevel; }
  int QualityLevelCount() const { return kQualityLevelCount; }
  /// Name of a level, or "" when out of range.
  static const char* QualityLevelName(int level);
  /// Switches level (clamped to the range). Without `applyExpensiveChanges` the renderer may
  /// postpone changes that need a rebuild (anti-aliasing, shadow maps).
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  void IncreaseLevel(bool applyExpensiveChanges = false);
  void DecreaseLevel(bool applyExpensiveChanges = false);
  /// Whether the last level change asked for expensive changes to be applied.
  bool LastChangeAppliesExpensive() const { return _applyExpensive; }
  /// Bumped at each actual level change, so the renderer can notice one without a callback.
  int QualityChangeCount() const { return _qualityChanges; }

  // --- application ---
  /// Asks the front end to close the application after this frame.
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

 private:
  int _qualityLevel = kDefaultQualityLevel;
  int _qualityChanges = 0;
  bool _applyExpensive = true;
  bool _quitRequested = false;
};

}  // namespace platform
