#pragma once
// One run of the game over an engine: services set up (preference store, analytics, haptics),
// the game scene registered and loaded, the screen size and seed applied. The headless
// simulator and the window share it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/GameScene.h"

namespace platform {
class Engine;
class PreferenceStore;
class Sound;
struct Time;
}  // namespace platform

namespace soulroad {

struct SessionOptions {
  /// Preference store file; empty = the default location in the user's data directory.
  std::string prefsPath;
  /// Keep the store in memory only (tests).
  bool prefsInMemory = false;
  /// Opens the store instead of the SQLite file (the browser's, in the web build).
  std::function<std::unique_ptr<platform::PreferenceStore>()> openPrefs;
  uint32_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 2160;
  /// Display refresh rate the front end reports (0 = unknown).
  int refreshRate = 60;
  bool analyticsFile = false;
  /// The sound device, made before the game loads its sounds; empty keeps the recording one.
  std::function<std::unique_ptr<platform::Sound>(const platform::Time&)> makeSound;
  Zundral::content::GameSceneSettings scene;
  /// The front end loads the scene itself with LoadScene, in a task of its own (the web page,
  /// which keeps each of its tasks short).
  bool sceneLater = false;
};

class GameSession {
 public:
  explicit GameSession(const SessionOptions& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  platform::Engine& GetEngine() { return *_engine; }
  /// Builds the game scene, with sceneLater; nothing when it is built or the session waits for
  /// the saved game (which builds it once the save opens).
  void LoadScene();
  /// One frame of `seconds` measured time.
  void Step(float seconds);
  /// The game state as one JSON object (see the README for its fields).
  std::string DumpJson();

 private:
  /// At the start, while another program holds the saved game: tries it again now and then,
  /// and loads the scene once it opens (or after a wait, on defaults that are never saved).
  void WaitForSave(float seconds);

  std::unique_ptr<platform::Engine> _engine;
  bool _waitingForSave = false;
  double _waitedSeconds = 0, _sinceRetry = 0;
  SessionOptions _options;  // kept for opening the saved game again
};

}  // namespace soulroad
