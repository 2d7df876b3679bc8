#pragma once
// The engine's log: lines go to standard error and to an optional in-memory sink for tests.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  /// Writes one line (no trailing newline needed).
  static void Write(std::string_view line);
  /// Starts collecting lines into memory (tests read them back).
  static void CaptureStart();
  static void CaptureStop();
  static const std::vector<std::string>& Captured();
  /// Silences standard error (the captured copy is still kept).
  static void SetQuiet(bool quiet);
  /// Text from outside (keys, links) made safe for one log line: control bytes as \xNN.
  static std::string Printable(std::string_view text);
};

}  // namespace platform
