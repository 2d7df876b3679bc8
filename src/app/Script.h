#pragma once
// Input scripts for the headless simulator and for captured runs of the real window: one
// command a line, '#' starts a comment.
//   wait S       run frames for S seconds          frames N     run N frames
//   press [X Y]  put the pointer down (pixels from the top-left; default: screen centre)
//   release      lift the pointer                  key K        press key K for one frame
//   click NAME   tap the interface button whose object is named NAME (down, then up a frame later)
//   dump         print the game state as one JSON line
//   goto D       debug: put the player at distance D (world units, 0 or more) along the road
//                path; only its path follower moves, and its triggers meet whatever stands there
//                on the next physics step
// Input and goto lines with no wait or frames between them take effect in the same next frame.
#include <fstream>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

namespace platform {
class Engine;
}

namespace soulroad {

struct ScriptCommand {
  enum class Kind { Wait, Frames, Press, Release, Click, Key, Dump, Goto };
  Kind kind;
  int line = 0;
  float seconds = 0;
  float distance = 0;  // goto: world units along the road path
  int frames = 0;
  bool hasPosition = false;
  platform::Vec2 position{0};
  std::string name;  // button object name, or key name
};

/// Parses a whole script; on the first malformed line returns false with "line N: why", and
/// false when the stream fails to read (a folder, a failing disk).
bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error);

/// Opens the script file at path; false with one printable line saying why when it cannot be
/// read as a script (missing, unreadable, a folder).
bool OpenScript(const std::string& path, std::ifstream& file, std::string& error);

/// Feeds a parsed script into an engine frame by frame.
class ScriptRunner {
 public:
  using DumpFn = std::function<void()>;
  ScriptRunner(platform::Engine& engine, std::vector<ScriptCommand> commands, DumpFn dump);

  /// Before each frame: runs the commands due now (queueing input, dumping) and tells whether
  /// a frame should run. False means the script is over.
  bool BeforeFrame();
  /// A problem met while running (an unknown button name, no player to move); empty when none.
  const std::string& Error() const { return _error; }

 private:
  void Queue(const ScriptCommand& c);
  /// Ends the script with "line N: why" as its error.
  bool Fail(const ScriptCommand& c, const std::string& why);
  platform::Engine& _engine;
  std::vector<ScriptCommand> _commands;
  DumpFn _dump;
  size_t _next = 0;
  int _framesLeft = 0;
  double _waitUntil = -1;
  bool _inputPending = false;
  bool _releaseNext = false;
  platform::Vec2 _clickAt{0};
  std::string _error;
};

}  // namespace soulroad
