/*
 * Turns the argument list into one of three commands and an exit status: 0 for help, 2 when the
 * run cannot start, otherwise what the chosen command returns. The command word comes off the list
 * first, then help is answered, then prefs takes its remaining arguments unparsed, while sim and
 * play share one option parse. The window code is reached only through the function stored by
 * SetPlayCommand, so that call must come before RunCommandLine for play to work.
 */
#include "app/CommandLine.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "app/SimCommand.h"
#include "engine/core/Log.h"

namespace soulroad {
namespace {

// A function-local static is built on the first call, so SetPlayCommand works even during static
// initialisation.
PlayCommand& Play() {
  static PlayCommand play;
  return play;
}

constexpr const char* kHelp =
    "soulroad: a casual 3D runner.\n"
    "\n"
    "  soulroad [play] [options]    play in a window (hold the mouse button to walk)\n"
    "  soulroad sim [options] [SCRIPT]  run the game headless from a script (stdin by default)\n"
    "  soulroad prefs [--prefs PATH] list | get KEY | set KEY VALUE [--int|--string] | delete KEY\n"
    "\n"
    "options: --prefs PATH  --seed N  --fps N  --screen W H  --creative  --test-level N\n"
    "play only: --window W H  --fullscreen  --script FILE  --screenshot FILE.png  --stats\n"
    "           --quality N (0 Very Low .. 5 Ultra)  --hold-quality  --unpaced\n";

}  // namespace

void SetPlayCommand(PlayCommand play) { Play() = std::move(play); }

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string command = "play";
  if (!args.empty() && (args[0] == "play" || args[0] == "sim" || args[0] == "prefs")) {
    command = args[0];
    args.erase(args.begin());
  }
  // Looked at after the command word is gone, so `soulroad sim --help` lands here too, but only as
  // the next argument.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << kHelp;
    return 0;
  }
  if (command == "prefs") return RunPrefs(args, std::cout, std::cerr);

  RunOptions options;
  std::vector<std::string> positional;
  std::string error;
  if (!ParseRunOptions(args, options, positional, error)) {
    std::cerr << "soulroad " << command << ": " << error << "\n" << kHelp;
    return 2;
  }
  if (command == "sim") {
    if (positional.size() > 1 || (positional.size() == 1 && !options.scriptPath.empty())) {
      std::cerr << "soulroad sim: give one script\n";
      return 2;
    }
    std::string path = positional.empty() ? options.scriptPath : positional[0];
    if (path.empty() || path == "-") return RunSimulation(options, std::cin, std::cout, std::cerr);
    std::ifstream file;
    if (!OpenScript(path, file, error)) {
      std::cerr << "soulroad sim: " << error << "\n";
      return 2;
    }
    return RunSimulation(options, file, std::cout, std::cerr);
  }
  if (!positional.empty()) {
    std::cerr << "soulroad play: unexpected " << platform::Log::Printable(positional[0]) << "\n";
    return 2;
  }
  if (!Play()) {
    std::cerr << "soulroad play: this build has no window; try `soulroad sim`\n";
    return 2;
  }
  // Play without a given seed varies from run to run; sim has returned by now and keeps the seed
  // its options hold.
  if (!options.seedGiven)
    options.session.seed =
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return Play()(options);
}

}  // namespace soulroad
