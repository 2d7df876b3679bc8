#pragma once
// The game state as one JSON object: what the simulator's `dump` prints.
#include <string>

namespace platform {
class Engine;
}

namespace soulroad {

std::string DumpState(platform::Engine& engine);

/// Which camera view the main camera is at: "long", "close", "front" or "between".
std::string CameraViewName(platform::Engine& engine);

}  // namespace soulroad
