/*
 * Sends each line to standard error, to an in-memory list, to both or to neither, as two
 * independent flags in one shared state decide. Printable stands apart: Write does not call it, so
 * text that needs escaping has to go through it first.
 */
#include "engine/core/Log.h"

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
  // A string_view need not end in a null byte, so its length is passed as the precision.
  if (!s.quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::CaptureStart() {
  State().capturing = true;
  State().lines.clear();
}
// The collected lines stay readable until the next CaptureStart clears them.
void Log::CaptureStop() { State().capturing = false; }
const std::vector<std::string>& Log::Captured() { return State().lines; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

std::string Log::Printable(std::string_view text, size_t most) {
  std::string out;
  size_t i = 0;
  // The limit is tested before each step, so the last one may overshoot: from 159 bytes, a
  // four-byte escape ends at 163.
  for (; i < text.size() && out.size() < most; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // A whole UTF-8 sequence (of two to four bytes, no C1 control) passes as it is.
    size_t length = 1;
    if (byte >= 0xc2 && byte <= 0xdf) length = 2;
    if (byte >= 0xe0 && byte <= 0xef) length = 3;
    if (byte >= 0xf0 && byte <= 0xf4) length = 4;
    bool sequence = length > 1 && i + length <= text.size();
    for (size_t k = 1; sequence && k < length; ++k)
      sequence = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    // 0xc2 followed by a byte below 0xa0 encodes a C1 control, so it falls through and both bytes
    // are escaped: c2 9b becomes \xc2\x9b.
    if (sequence && !(byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)) {
      out.append(text.substr(i, length));
      i += length - 1;
    } else if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
      // Control bytes (terminal escapes among them), stray bytes and the backslash itself.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace platform
