/*
 * Keeps five service slots filled for one engine: a setter given null builds the in-memory or
 * recording default, so the getters can dereference without a check. OnEndOfFrame then drives the
 * two services that need regular work, sound and preferences.
 */
#include "engine/services/Services.h"

#include "engine/scene/Engine.h"

namespace platform {

Services::Services(Engine& engine) : _engine(&engine) {
  // Null routes through the setters, which alone know the defaults. _engine must already be set,
  // because the haptics, analytics and sound defaults take its clock.
  SetHaptics(nullptr);
  SetAnalytics(nullptr);
  SetUrlOpener(nullptr);
  SetPrefs(nullptr);
  SetSound(nullptr);
}

Services::~Services() = default;

Services& Services::Of(Engine& engine) { return engine.System<Services>(); }

void Services::SetHaptics(std::unique_ptr<Haptics> haptics) {
  _haptics = haptics ? std::move(haptics) : std::make_unique<RecordingHaptics>(_engine->GetTime());
}

void Services::SetAnalytics(std::unique_ptr<Analytics> analytics) {
  _analytics =
      analytics ? std::move(analytics) : std::make_unique<RecordingAnalytics>(_engine->GetTime());
}

void Services::EnableAnalyticsFile(const std::string& path) {
  SetAnalytics(std::make_unique<JsonLinesAnalytics>(path, _engine->GetTime()));
}

void Services::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
  _urlOpener = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

void Services::SetPrefs(std::unique_ptr<PreferenceStore> prefs) {
  _prefs = prefs ? std::move(prefs) : std::make_unique<MemoryPreferenceStore>();
}

void Services::SetSound(std::unique_ptr<Sound> sound) {
  _sound = sound ? std::move(sound) : std::make_unique<RecordingSound>(_engine->GetTime());
}

void Services::OnEndOfFrame() {
  // Fades advance by unscaled time, so a slowed or paused game clock doesn't stretch them.
  _sound->Tick(_engine->GetTime().unscaledDeltaTime);
  _prefs->RetryPending();
}

}  // namespace platform
