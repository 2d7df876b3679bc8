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
  /// Text from outside (keys, links, values) made safe for one line of a terminal: control
  /// bytes, bytes that are no UTF-8 and the backslash as \xNN, cut after about `most` bytes
  /// (long enough for anything worth reading) with the whole length said.
  static std::string Printable(std::string_view text, size_t most = 160);
};

}  // namespace platform
