#pragma once
// The road objects of the state dump: every gate pair, simulation gate, enemy, partner,
// bystander and the rock laid out now, with what each one would do to the player.
namespace platform {
class Engine;
}

namespace soulroad {

class JsonWriter;

/// Writes the "world" key and its array into the object under way in `w`.
void WriteWorld(JsonWriter& w, platform::Engine& engine);

}  // namespace soulroad
