#pragma once
// The game's outside-world services behind small interfaces: vibration, analytics, opening
// links, the saved game and sound. Each engine has one set; every service starts as an
// in-memory or recording default and the front end swaps in the real ones (SDL rumble, the
// desktop opener, the SQLite store, an analytics file, OpenAL).
#include <memory>
#include <string>

#include "engine/audio/Sound.h"
#include "engine/scene/EngineSystem.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/UrlOpener.h"
#include "engine/store/PreferenceStore.h"

namespace platform {

class Engine;

/// References returned by the getters stay valid until that service is replaced.
class Services final : public EngineSystem {
 public:
  explicit Services(Engine& engine);
  ~Services() override;

  /// The engine's services, created with the defaults on first use.
  static Services& Of(Engine& engine);

  /// Default: RecordingHaptics on the engine clock.
  Haptics& GetHaptics() { return *_haptics; }
  /// nullptr puts the default back.
  void SetHaptics(std::unique_ptr<Haptics> haptics);

  /// Default: RecordingAnalytics on the engine clock.
  Analytics& GetAnalytics() { return *_analytics; }
  /// nullptr puts the default back.
  void SetAnalytics(std::unique_ptr<Analytics> analytics);
  /// Switches to analytics that record and also append to path (see JsonLinesAnalytics).
  void EnableAnalyticsFile(const std::string& path = DefaultAnalyticsPath());

  /// Default: RecordingUrlOpener.
  UrlOpener& GetUrlOpener() { return *_urlOpener; }
  /// nullptr puts the default back.
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener);

  /// Default: a MemoryPreferenceStore (nothing survives the process).
  PreferenceStore& Prefs() { return *_prefs; }
  /// nullptr puts the default back.
  void SetPrefs(std::unique_ptr<PreferenceStore> prefs);

  /// Default: RecordingSound on the engine clock. Lives as long as the engine, so the music
  /// plays on across scene loads.
  Sound& GetSound() { return *_sound; }
  /// nullptr puts the default back. Set it before the game loads its sounds.
  void SetSound(std::unique_ptr<Sound> sound);

  /// Runs the music's fades, and retries writes the saved game had to keep waiting.
  void OnEndOfFrame() override;

 private:
  Engine* _engine;
  std::unique_ptr<Haptics> _haptics;
  std::unique_ptr<Analytics> _analytics;
  std::unique_ptr<UrlOpener> _urlOpener;
  std::unique_ptr<PreferenceStore> _prefs;
  std::unique_ptr<Sound> _sound;
};

}  // namespace platform
