#pragma once
// Opens web links outside the game (the store page, the privacy policy). Every opener goes
// through the same check first: only http:// and https:// links with a host and no spaces or
// control characters are handed on, so a bad link from data can never reach a file or a script.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True for http:// or https:// (scheme in any case) followed by a host, with no spaces or
/// control characters anywhere.
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Hands an openable link on and returns whether that worked; anything else is refused with
  /// one log line naming it. Never blocks.
  bool Open(const std::string& url);

 protected:
  /// Opens a link that passed IsOpenableUrl; true when it was handed on.
  virtual bool Launch(const std::string& url) = 0;
};

/// Keeps every accepted link in order and opens nothing.
class RecordingUrlOpener final : public UrlOpener {
 public:
  const std::vector<std::string>& Opened() const { return _opened; }

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::vector<std::string> _opened;
};

/// Starts the desktop's opener program with the link as its only argument, without a shell and
/// without waiting for it. Openers that have exited are collected on later calls. In builds
/// without process spawning (the web) every link is refused.
class SystemUrlOpener final : public UrlOpener {
 public:
  /// program is looked up on PATH unless it contains a '/'.
  explicit SystemUrlOpener(std::string program = "xdg-open");

  /// Collects the openers (of every SystemUrlOpener) that have exited, without waiting;
  /// returns how many are still running.
  static int ReapFinished();

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::string _program;
};

}  // namespace platform
