/*
 * Turns script text into a list of commands, then plays that list into the engine. ParseScript
 * checks every word before anything runs, so the runner meets only well-formed commands. The
 * caller alternates ScriptRunner::BeforeFrame with one engine frame; each call runs commands until
 * one of them needs a frame to pass. The state between calls is the next command, the frames or
 * time still to wait, and whether queued input has yet to get its frame.
 */
#include "app/Script.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerController.h"

using namespace platform;

namespace soulroad {
namespace {

// A day of simulated time, and ten million frames (46 hours at 60 frames a second): as long as
// any real script needs, and short of a run that never ends.
constexpr float kLongestWait = 86400;
constexpr int kMostFrames = 10000000;

// strtof sets errno only on a range error and never clears it, so it is zeroed first. The end
// pointer refuses trailing text such as "1.5s", errno refuses "1e99", and isfinite refuses "inf"
// and "nan", which strtof accepts.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

bool ParseInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Ignores letter case, so "escape" and "ESCAPE" both match. An unknown name leaves key untouched.
bool KeyFromName(const std::string& name, Key& key) {
  struct Named {
    const char* name;
    Key key;
  } static const kKeys[] = {{"A", Key::A},         {"W", Key::W},
                            {"S", Key::S},         {"Escape", Key::Escape},
                            {"Space", Key::Space}, {"Return", Key::Return}};
  for (auto& k : kKeys) {
    std::string lower = k.name, given = name;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : given) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == given) {
      key = k.key;
      return true;
    }
  }
  return false;
}

}  // namespace

// Appends to out, so the commands before a bad line are still there when this returns false.
bool ParseScript(std::istream& in, std::vector<ScriptCommand>& out, std::string& error) {
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The comment is cut off before the line is split, so "wait 2 # rest" counts as two words. A
    // line left with no words is skipped, but it has been counted, so error messages keep the
    // file's own line numbers.
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    ScriptCommand c{};
    c.line = lineNo;
    const std::string& verb = w[0];
    if (verb == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (w.size() != 2 || !ParseFloat(w[1], c.seconds) || c.seconds < 0 ||
          c.seconds > kLongestWait)
        return fail("wait takes one number of seconds, from 0 to 86400 (a day)");
    } else if (verb == "frames") {
      c.kind = ScriptCommand::Kind::Frames;
      if (w.size() != 2 || !ParseInt(w[1], c.frames) || c.frames < 0 || c.frames > kMostFrames)
        return fail("frames takes one whole number, from 0 to 10000000");
    } else if (verb == "press") {
      c.kind = ScriptCommand::Kind::Press;
      if (w.size() == 3) {
        if (!ParseFloat(w[1], c.position.x) || !ParseFloat(w[2], c.position.y))
          return fail("press takes two pixel coordinates X Y, or none");
        c.hasPosition = true;
      } else if (w.size() != 1) {
        return fail("press takes two pixel coordinates X Y, or none");
      }
    } else if (verb == "release") {
      c.kind = ScriptCommand::Kind::Release;
      if (w.size() != 1) return fail("release takes nothing");
    } else if (verb == "click") {
      c.kind = ScriptCommand::Kind::Click;
      if (w.size() != 2) return fail("click takes one object name");
      c.name = w[1];
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::Key;
      Key k;
      if (w.size() != 2 || !KeyFromName(w[1], k))
        return fail("key takes one of A W S Escape Space Return");
      // Only the name is kept; Queue looks it up again and relies on this check having passed.
      c.name = w[1];
    } else if (verb == "goto") {
      c.kind = ScriptCommand::Kind::Goto;
      if (w.size() != 2 || !ParseFloat(w[1], c.distance) || c.distance < 0)
        return fail("goto takes one distance along the road, 0 or more");
    } else if (verb == "dump") {
      c.kind = ScriptCommand::Kind::Dump;
      if (w.size() != 1) return fail("dump takes nothing");
    } else {
      return fail("unknown command '" + Log::Printable(verb) + "'");
    }
    out.push_back(std::move(c));
  }
  // A read that failed (a folder opens, then refuses to be read) is no empty script.
  if (in.bad()) {
    error = "the script could not be read";
    return false;
  }
  return true;
}

bool OpenScript(const std::string& path, std::ifstream& file, std::string& error) {
  // The message is written first because both failures below share it; success clears it.
  error = "cannot read script " + Log::Printable(path);
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    error += ": it is a folder";
    return false;
  }
  file.open(path);
  if (!file) return false;
  error.clear();
  return true;
}

// Keeps a reference to the engine, which must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, DumpFn dump)
    : _engine(engine), _commands(std::move(commands)), _dump(std::move(dump)) {}

// Moves past the last command so that none after the failed one runs, and returns false so that
// BeforeFrame can hand the result straight on.
bool ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
  _error = "line " + std::to_string(c.line) + ": " + why;
  _next = _commands.size();
  return false;
}

// Handles the commands that only queue input and need no frame of their own. The flag set at the
// end makes sure a frame follows even if the script stops here.
void ScriptRunner::Queue(const ScriptCommand& c) {
  Input& input = _engine.System<Input>();
  Vec2 screen = Canvas::ScreenSize(_engine);
  switch (c.kind) {
    // On a screen 960 pixels high, a script press at y 100 becomes 960 - 100 = 860 for the engine.
    case ScriptCommand::Kind::Press: {
      // Script pixels count from the top-left, like a screenshot; the engine's from the bottom.
      Vec2 at = c.hasPosition ? Vec2(c.position.x, screen.y - c.position.y) : screen * 0.5f;
      input.QueuePointerMove(at);
      input.QueuePointerDown(at);
      break;
    }
    case ScriptCommand::Kind::Release: input.QueuePointerUp(input.PointerPosition()); break;
    case ScriptCommand::Kind::Key: {
      Key k;
      KeyFromName(c.name, k);
      input.QueueKeyDown(k);
      break;
    }
    default: break;
  }
  _inputPending = true;
}

bool ScriptRunner::BeforeFrame() {
  Input& input = _engine.System<Input>();
  // Comes before the wait checks, so a click is released one frame after its press even when the
  // next command is a long wait.
  if (_releaseNext) {
    input.QueuePointerUp(_clickAt);
    _releaseNext = false;
    _inputPending = true;
  }
  // The call that met the command already granted one frame. For "frames 3" it left 2 here, so two
  // more calls return true and the fourth goes on to the next command.
  if (_framesLeft > 0) {
    --_framesLeft;
    _inputPending = false;
    return true;
  }
  if (_waitUntil >= 0) {
    // The small margin absorbs rounding in the summed frame times: with a goal of 2.5, a clock at
    // 2.4999999 has arrived and does not cost an extra frame.
    if (_engine.GetTime().unscaledTime + 1e-6 < _waitUntil) {
      _inputPending = false;
      return true;
    }
    _waitUntil = -1;
  }
  while (_next < _commands.size()) {
    // The index moves on before the command runs, so a return from inside the switch resumes at
    // the following command.
    const ScriptCommand& c = _commands[_next++];
    switch (c.kind) {
      case ScriptCommand::Kind::Wait:
        // A wait of 0 passes no frame, and input queued before it stays pending.
        if (c.seconds <= 0) break;
        _waitUntil = _engine.GetTime().unscaledTime + c.seconds;
        _inputPending = false;
        return true;
      case ScriptCommand::Kind::Frames:
        if (c.frames <= 0) break;
        _framesLeft = c.frames - 1;
        _inputPending = false;
        return true;
      case ScriptCommand::Kind::Dump:
        // Runs between frames, so input queued just above it, with no wait or frames between, does
        // not show in this dump yet.
        if (_dump) _dump();
        break;
      case ScriptCommand::Kind::Goto: {
        Zundral::PlayerController* player = Zundral::PlayerController::Instance.Get();
        PathFollower* path = player ? player->_pathFollower.Get() : nullptr;
        if (!path) return Fail(c, "no player on a road path to move");
        // Placed now, so the next frame's physics step meets what stands there.
        path->SetDistance(c.distance);
        _inputPending = true;
        break;
      }
      case ScriptCommand::Kind::Click: {
        // The name is looked up when the click is due, not when the script is parsed, so a button
        // may appear during the run.
        SceneObject* target = _engine.FindShownObject(c.name);
        auto* rect = target ? target->GetComponent<RectTransform>() : nullptr;
        if (!rect) return Fail(c, "no interface element named '" + Log::Printable(c.name) + "'");
        // The point is remembered so that the release lands where the press did, even if the
        // element moves in between.
        _clickAt = rect->ScreenRect().Center();
        input.QueuePointerMove(_clickAt);
        input.QueuePointerDown(_clickAt);
        _releaseNext = true;  // up in the frame after the down
        _inputPending = false;
        return true;
      }
      default: Queue(c); break;
    }
  }
  // Input queued after the last wait still takes effect in one more frame.
  if (_inputPending) {
    // Cleared so that the next call ends the script after exactly one extra frame.
    _inputPending = false;
    return true;
  }
  return false;
}

}  // namespace soulroad
