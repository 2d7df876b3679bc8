#pragma once
// The game's outside-world services in a browser: vibration through navigator.vibrate where
// the browser has it, links opened in a new tab, the saved game in the page's localStorage, and
// the screen kept awake through the Wake Lock API while the game asks for it.
#include <string>
#include <vector>

#include "engine/services/Haptics.h"
#include "engine/services/UrlOpener.h"
#include "web/BrowserPreferenceStore.h"

namespace soulroad::web {

/// Vibrates as long as each kind of feedback lasts on a phone; nothing where the browser (or
/// the device) cannot vibrate.
class WebHaptics final : public platform::Haptics {
 public:
  void Play(platform::HapticType type) override;
};

/// Opens checked http and https links in a new tab that cannot reach back into the game.
class WebUrlOpener final : public platform::UrlOpener {
 protected:
  bool Launch(const std::string& url) override;
};

/// window.localStorage: every call is synchronous, so a Set has landed when it returns.
class LocalStorage final : public platform::KeyValueStorage {
 public:
  bool Available(std::string* reason) override;
  bool Get(const std::string& key, std::string& value) override;
  bool Set(const std::string& key, const std::string& value, std::string* error) override;
  void Remove(const std::string& key) override;
  std::vector<std::string> Keys(const std::string& prefix) override;
};

/// Asks the browser to keep the screen on (or lets it dim again); asked again whenever the page
/// is shown, since browsers drop the lock when it is hidden. Quiet where there is no Wake Lock.
void KeepScreenOn(bool on);
/// Whether this page writes the saved game: false when another tab of the game holds it.
bool OwnsSave();

}  // namespace soulroad::web
