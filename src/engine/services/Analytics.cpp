/*
 * Stamps level starts and wins with the clock's unscaled time and keeps them in a list, which
 * JsonLinesAnalytics also mirrors to a file. Each recording method pushes its event first and then
 * calls OnRecorded, so a failed write never costs the event in memory. The file is opened once, in
 * the constructor; the first failure closes it for good and only the list goes on growing.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace platform {
namespace {

const char* EventName(RecordingAnalytics::Kind kind) {
  switch (kind) {
    case RecordingAnalytics::Kind::LevelStarted: return "level_started";
    case RecordingAnalytics::Kind::LevelCompleted: return "level_completed";
  }
  return "unknown";
}

// Milliseconds are plenty, and trimming the zeros keeps 12.5 reading as 12.5.
void FormatSeconds(double seconds, char* out, size_t size) {
  std::snprintf(out, size, "%.3f", seconds);
  char* end = out + std::strlen(out);
  while (end > out && end[-1] == '0') --end;
  // A whole number loses its point too: 3.000 is cut to "3." and then to "3".
  if (end > out && end[-1] == '.') --end;
  *end = '\0';
}

}  // namespace

RecordingAnalytics::RecordingAnalytics(const Time& clock) : _clock(&clock) {}

void RecordingAnalytics::LevelStarted(int level) {
  // Kept after a win, so a second LevelCompleted() without a new start records the same level
  // again.
  _currentLevel = level;
  _events.push_back({Kind::LevelStarted, level, _clock->unscaledTime});
  OnRecorded(_events.back());
}

void RecordingAnalytics::LevelCompleted() { LevelCompleted(_currentLevel); }

void RecordingAnalytics::LevelCompleted(int level) {
  _events.push_back({Kind::LevelCompleted, level, _clock->unscaledTime});
  OnRecorded(_events.back());
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path, const Time& clock)
    : RecordingAnalytics(clock), _path(std::move(path)) {
  if (_path.empty()) {
    Log::Write("Analytics: no data folder to write to; events are kept in memory only");
    return;
  }
  std::error_code ignored;  // a folder that cannot be made shows up as the open failing
  std::filesystem::path parent = std::filesystem::path(_path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  _file = std::fopen(_path.c_str(), "a");
  // errno is handed over at once, before the logging in Fail can overwrite it.
  if (!_file) Fail("cannot open", errno);
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
  if (_file) std::fclose(_file);
}

void JsonLinesAnalytics::OnRecorded(const Event& event) {
  if (!_file) return;
  char time[48];
  FormatSeconds(event.time, time, sizeof time);
  char line[160];
  // A win before any start carries level -1 and is written without the level field.
  if (event.level >= 0) {
    std::snprintf(line, sizeof line, "{\"event\":\"%s\",\"level\":%d,\"time\":%s}\n",
                  EventName(event.kind), event.level, time);
  } else {
    std::snprintf(line, sizeof line, "{\"event\":\"%s\",\"time\":%s}\n", EventName(event.kind),
                  time);
  }
  // Flushed each line so a crash loses at most the event being written.
  if (std::fputs(line, _file) < 0 || std::fflush(_file) != 0) Fail("cannot write to", errno);
}

void JsonLinesAnalytics::Fail(const char* what, int error) {
  Log::Write(std::string("Analytics: ") + what + " '" + Log::Printable(_path) + "' (" +
             std::strerror(error) + "); events are kept in memory only");
  if (_file) std::fclose(_file);
  // Null makes OnRecorded return early, so a failure is logged once, and keeps the destructor from
  // closing the file again.
  _file = nullptr;
}

std::string DefaultAnalyticsPath() {
  std::string prefs = DefaultPreferencePath();
  size_t slash = prefs.rfind('/');
  // The constructor takes an empty path as memory only.
  if (slash == std::string::npos) return {};
  return prefs.substr(0, slash + 1) + "analytics.jsonl";
}

}  // namespace platform
