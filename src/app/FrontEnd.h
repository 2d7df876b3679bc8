#pragma once
// The steps every windowed front end (the desktop window, the web page) takes with the game in
// the same way: handing it the device's services and the screen's size at start-up, and the
// time a frame hands the game.
#include <memory>

namespace platform {
class Engine;
class Haptics;
class UrlOpener;
}  // namespace platform

namespace soulroad {

/// Longest frame time handed to the game, so a stall (a dragged window, a hidden tab coming
/// back) does not jump it ahead.
inline constexpr double kMaxFrameSeconds = 0.25;

/// Start-up: the front end's vibration and link opening serve the game from now on.
void ConnectDevice(platform::Engine& engine, std::unique_ptr<platform::Haptics> haptics,
                   std::unique_ptr<platform::UrlOpener> urlOpener);

/// Start-up and on every resize: the game's screen is this many pixels, and its canvases lay
/// out again.
void SetScreenPixels(platform::Engine& engine, float width, float height);

/// Frame: the seconds this frame hands the game, `measuredSeconds` since the last one capped at
/// kMaxFrameSeconds; a frame with nothing to measure from (the first, or any of a script at its
/// fixed rate) takes `unmeasuredSeconds`.
float FrameSeconds(double measuredSeconds, bool measured, float unmeasuredSeconds);

}  // namespace soulroad
