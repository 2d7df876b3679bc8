#pragma once
// Runs a piece of a test as a user whom permission bits bind. Root ignores them (a folder
// without write permission still takes a rename from root), and CI runs as root; so as root
// the piece runs in a child process that has first become the unprivileged user "nobody".
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// Runs `body` in a child process, as "nobody" when this process is root (after handing it
/// `owned`, the paths it must own), and returns the child's exit status: body's return, or
/// 100 and up when the child could not be set up. Gtest assertions in `body` do not reach the
/// parent: return a code and check it there.
inline int RunUnprivileged(const std::function<int()>& body,
                           const std::vector<std::string>& owned = {}) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root)
    for (const auto& path : owned)
      if (chown(path.c_str(), kNobody, kNobody) != 0) return 100;
  const pid_t child = fork();
  if (child < 0) return 101;
  if (child == 0) {
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(102);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 103;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
