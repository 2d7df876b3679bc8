#pragma once
// The game's sounds, made by the program from short recipes when it starts (so there are no
// sound files to ship or license), and loaded into the engine's sound service once.
namespace platform {
class Engine;
class Sound;
}  // namespace platform

namespace Zundral::content {

/// Makes and loads every sound the game plays; sounds loaded before are left as they are.
void LoadGameSounds(platform::Engine& e);
/// The same, into a sound service of its own.
void LoadGameSounds(platform::Sound& sound);

}  // namespace Zundral::content
