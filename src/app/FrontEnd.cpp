/*
 * Passes device services, screen size and frame time from a front end to the engine; it holds no
 * state of its own.
 */
#include "app/FrontEnd.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace soulroad {

void ConnectDevice(platform::Engine& engine, std::unique_ptr<platform::Haptics> haptics,
                   std::unique_ptr<platform::UrlOpener> urlOpener) {
  auto& services = platform::Services::Of(engine);
  services.SetHaptics(std::move(haptics));
  services.SetUrlOpener(std::move(urlOpener));
}

void SetScreenPixels(platform::Engine& engine, float width, float height) {
  // The new size goes in first, so that the refresh after it works from the current pixels.
  platform::Canvas::SetScreenSize(engine, {width, height});
  platform::EventSystem::Of(engine).RefreshCanvases();
}

// A measured 3 s stall gives 0.25; `unmeasuredSeconds` is returned as it is, without the cap.
float FrameSeconds(double measuredSeconds, bool measured, float unmeasuredSeconds) {
  return measured ? static_cast<float>(std::min(measuredSeconds, kMaxFrameSeconds))
                  : unmeasuredSeconds;
}

}  // namespace soulroad
