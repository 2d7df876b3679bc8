/*
 * Parses the whole script before building the game session, then alternates the runner with
 * session steps until the script ends or fails. A failure during the run also returns 2, after
 * earlier dumps have been printed.
 */
#include "app/SimCommand.h"

#include <istream>
#include <ostream>

#include "app/Script.h"
#include "engine/scene/Engine.h"

namespace soulroad {

int RunSimulation(const RunOptions& options, std::istream& script, std::ostream& out,
                  std::ostream& err) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!ParseScript(script, commands, error)) {
    err << "soulroad sim: " << error << "\n";
    return 2;
  }
  GameSession session(options.session);
  ScriptRunner runner(session.GetEngine(), std::move(commands), [&] {
    out << session.DumpJson() << "\n" << std::flush;
  });
  // Every frame gets the same step, whatever the machine's speed: 60 frames a second gives about
  // 0.0167 seconds.
  const float dt = 1.0f / options.fps;
  while (runner.BeforeFrame()) session.Step(dt);
  if (!runner.Error().empty()) {
    err << "soulroad sim: " << runner.Error() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace soulroad
