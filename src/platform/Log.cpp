/*
 * Sends a line to two independent outputs governed by one shared state: memory while capturing,
 * standard error unless quiet. Stopping a capture keeps its lines readable; the next start clears
 * them.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {
struct LogState {
  bool capturing = false;
  bool quiet = false;
  std::vector<std::string> lines;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Log::Write(std::string_view line) {
  auto& s = State();
  if (s.capturing) s.lines.emplace_back(line);
  if (!s.quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::CaptureStart() {
  State().capturing = true;
  State().lines.clear();
}
void Log::CaptureStop() { State().capturing = false; }
const std::vector<std::string>& Log::Captured() { return State().lines; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

std::string Log::Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
    // unsigned, they pass unchanged. A newline becomes \x0a.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace platform
