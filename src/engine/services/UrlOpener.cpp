/*
 * Checks links and hands the accepted ones on. Open runs IsOpenableUrl first and calls the
 * subclass's Launch only for a link that passes, so a Launch need not check again. One Launch
 * records the link; the other spawns a program and keeps its pid in a process-wide list, which
 * ReapFinished later empties of exited children. Builds that cannot spawn get a Launch that logs
 * and returns false.
 */
#include "engine/services/UrlOpener.h"

#include <cstdio>

#include "engine/core/Log.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define SR_CAN_SPAWN 1
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#else
#define SR_CAN_SPAWN 0
#endif

namespace platform {
namespace {

// Only text is folded to lower case, so prefix must be given in lower case. Folding ASCII by hand
// keeps the result independent of the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters;
    // the cast lets UTF-8 bytes through.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // The host is whatever comes before the path, query or fragment; it must not be empty.
  size_t hostEnd = rest.find_first_of("/?#");
  return hostEnd != 0 && !rest.empty();
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Write("Refused to open link \"" + Log::Printable(url) +
               "\": only http:// and https:// links are opened");
    return false;
  }
  return Launch(url);
}

bool RecordingUrlOpener::Launch(const std::string& url) {
  _opened.push_back(url);
  return true;
}

SystemUrlOpener::SystemUrlOpener(std::string program) : _program(std::move(program)) {}

#if SR_CAN_SPAWN
namespace {
std::vector<pid_t>& RunningOpeners() {
  static std::vector<pid_t> pids;
  return pids;
}
}  // namespace

int SystemUrlOpener::ReapFinished() {
  auto& pids = RunningOpeners();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    // WNOHANG makes this return 0 at once for a child still running, which keeps its pid in the
    // list.
    pid_t r = waitpid(pids[i], &status, WNOHANG);
    // ECHILD: someone else reaped it (or SIGCHLD is ignored); either way it is gone.
    if (r == pids[i] || (r < 0 && errno == ECHILD)) {
      // The last pid fills the gap and i stays put so that it is checked next: if 11 has exited,
      // {11, 12, 13} becomes {13, 12} and 13 follows.
      pids[i] = pids.back();
      pids.pop_back();
    } else {
      ++i;
    }
  }
  return static_cast<int>(pids.size());
}

bool SystemUrlOpener::Launch(const std::string& url) {
  // An exited child stays a zombie until waited for, so each launch first clears the earlier ones.
  ReapFinished();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener has no business reading the game's input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Signal settings the game changed would otherwise carry over into the opener.
  sigset_t none, reset;
  sigemptyset(&none);
  sigemptyset(&reset);
  sigaddset(&reset, SIGPIPE);
  sigaddset(&reset, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &reset);
  // Without these flags the spawn ignores the mask and the default set stored in attr.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv takes pointers to mutable chars, so it gets local copies, which live until the spawn call
  // has returned.
  std::string program = _program;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno. Zero means a process was started, not that
  // the link was shown.
  int error = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Log::Write("Could not start " + Log::Printable(_program) + " to open \"" + Log::Printable(url) +
               "\": " + std::strerror(error));
    return false;
  }
  RunningOpeners().push_back(pid);
  return true;
}
#else
int SystemUrlOpener::ReapFinished() { return 0; }

bool SystemUrlOpener::Launch(const std::string& url) {
  Log::Write("Cannot open link \"" + Log::Printable(url) + "\": this build cannot start " +
             Log::Printable(_program));
  return false;
}
#endif

}  // namespace platform
