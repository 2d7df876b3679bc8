/*
 * Reads the command words once, from left to right, and puts each into the run's settings or the
 * list of plain words. An option that takes values moves the index past them, so a value is not
 * read again as an option. The first bad word stops the walk with a message, and what was stored
 * before it stays in the output. An option given twice keeps its last value.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace soulroad {
namespace {

// Accepts the text only if the whole of it is a number within lo to hi, both included: "12x" ends
// too early, and "+5" or an empty text does not parse. A number that parses but is out of range is
// still left in out, so callers use it only on true.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out,
                     std::vector<std::string>& positional, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Checks that enough words follow, so i must still stand on the option. With 3 words and the
    // option last, 2 + 1 >= 3 refuses it. The words are only counted: "--prefs --stats" takes
    // "--stats" as the path.
    auto need = [&](size_t count) {
      if (i + count >= args.size()) {
        error = a + " needs " + std::to_string(count) + (count == 1 ? " value" : " values");
        return false;
      }
      return true;
    };
    long long v = 0, v2 = 0;
    if (a == "--prefs") {
      if (!need(1)) return false;
      out.session.prefsPath = args[++i];
    } else if (a == "--seed") {
      if (!need(1)) return false;
      if (!ToInt(args[++i], 0, 4294967295LL, v))
        return error = "--seed takes a whole number", false;
      out.session.seed = static_cast<uint32_t>(v);
      out.seedGiven = true;
    } else if (a == "--fps") {
      if (!need(1)) return false;
      // The lower bound of 1 matters: RunSimulation divides by this to get the length of a frame.
      if (!ToInt(args[++i], 1, 1000, v))
        return error = "--fps takes a whole number from 1 to 1000", false;
      out.fps = static_cast<float>(v);
    } else if (a == "--screen" || a == "--window") {
      if (!need(2)) return false;
      // A window is drawn: past 4096 pixels a frame costs seconds and gigabytes. The
      // simulator's screen is only measured, so it may be as large as a canvas may be.
      const long long most = a == "--window" ? 4096 : 16384;
      if (!ToInt(args[i + 1], 16, most, v) || !ToInt(args[i + 2], 16, most, v2))
        return error =
                   a + " takes a width and a height in pixels, from 16 to " + std::to_string(most),
               false;
      i += 2;
      if (a == "--screen") {
        out.session.screenWidth = static_cast<int>(v);
        out.session.screenHeight = static_cast<int>(v2);
      } else {
        out.windowWidth = static_cast<int>(v);
        out.windowHeight = static_cast<int>(v2);
      }
    } else if (a == "--creative") {
      out.session.scene.creative = true;
    } else if (a == "--test-level") {
      if (!need(1)) return false;
      if (!ToInt(args[++i], -1000000, 1000000, v))
        return error = "--test-level takes a whole number", false;
      out.session.scene.testLevel = static_cast<int>(v);
    } else if (a == "--script") {
      if (!need(1)) return false;
      out.scriptPath = args[++i];
    } else if (a == "--screenshot") {
      if (!need(1)) return false;
      out.screenshotPath = args[++i];
    } else if (a == "--fullscreen") {
      out.fullscreen = true;
    } else if (a == "--stats") {
      out.stats = true;
    } else if (a == "--quality") {
      if (!need(1)) return false;
      if (!ToInt(args[++i], 0, 5, v)) return error = "--quality takes a level from 0 to 5", false;
      out.qualityLevel = static_cast<int>(v);
    } else if (a == "--unpaced") {
      out.unpaced = true;
    } else if (a == "--hold-quality") {
      out.session.scene.holdQuality = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // A lone "-" does not come here; it is kept as a positional word.
      error = "unknown option " + platform::Log::Printable(a);
      return false;
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

}  // namespace soulroad
