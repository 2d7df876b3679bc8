#pragma once
// Game events worth counting across players (a level begun, a level won). The default only
// records them in memory; JsonLinesAnalytics also keeps a local file, one JSON object a line,
// that a later upload or a person can read.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/time/Time.h"

namespace platform {

class Analytics {
 public:
  virtual ~Analytics() = default;
  /// A run of the level (the number the player sees) has begun.
  virtual void LevelStarted(int level) = 0;
  /// The level begun last was won.
  virtual void LevelCompleted() = 0;
  /// This level (the number the player sees) was won.
  virtual void LevelCompleted(int level) = 0;
};

/// Keeps every event in order, stamped from the clock it was given.
class RecordingAnalytics : public Analytics {
 public:
  enum class Kind { LevelStarted, LevelCompleted };
  struct Event {
    Kind kind;
    /// The level started, or for a completion the one started last (-1 if none was).
    int level;
    /// Time::unscaledTime of the event: seconds since the engine started.
    double time;
    bool operator==(const Event&) const = default;
  };

  /// The clock must outlive this object (it is usually the engine's).
  explicit RecordingAnalytics(const Time& clock);
  void LevelStarted(int level) final;
  void LevelCompleted() final;
  void LevelCompleted(int level) final;
  const std::vector<Event>& Events() const { return _events; }

 protected:
  /// Called after each event was recorded.
  virtual void OnRecorded(const Event& /*event*/) {}

 private:
  const Time* _clock;
  int _currentLevel = -1;
  std::vector<Event> _events;
};

/// Records like RecordingAnalytics and appends each event to a file as one flushed JSON line:
/// {"event":"level_started","level":3,"time":12.5}. A file that cannot be opened or written is
/// reported once through Log; events are then only recorded.
class JsonLinesAnalytics final : public RecordingAnalytics {
 public:
  /// Opens path for appending, creating its folders. The clock must outlive this object.
  JsonLinesAnalytics(std::string path, const Time& clock);
  ~JsonLinesAnalytics() override;
  JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
  JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

  /// False once the file could not be opened or a write failed.
  bool IsWriting() const { return _file != nullptr; }
  const std::string& Path() const { return _path; }

 protected:
  void OnRecorded(const Event& event) override;

 private:
  void Fail(const char* what, int error);

  std::string _path;
  std::FILE* _file = nullptr;
};

/// analytics.jsonl beside the preference store ($XDG_DATA_HOME/soulroad/ or
/// $HOME/.local/share/soulroad/); empty when neither variable is usable.
std::string DefaultAnalyticsPath();

}  // namespace platform
