#pragma once
// A small disk of its own for a test: a child process mounts a tmpfs of a few hundred
// kilobytes on a folder, in a mount namespace of its own (nothing outside the child sees it),
// and runs the test's body there. Filling it is a real full disk: writes fail with ENOSPC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

namespace detail {
// A mount namespace of the child's own: as root directly, otherwise inside a user namespace
// where the user is root.
inline std::string OwnMounts() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0 && unshare(CLONE_NEWNS) == 0) return {};
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return std::string("no mount namespace could be made: ") + std::strerror(errno);
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  return {};
}
}  // namespace detail

/// Runs `body` in a child whose `dir` is an empty disk of `bytes`; the test fails if the disk
/// cannot be made or if the body's checks fail.
inline void OnSmallDisk(const std::string& dir, size_t bytes, const std::function<void()>& body) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string problem = detail::OwnMounts();
    if (problem.empty() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      problem = std::string("mounts could not be made private: ") + std::strerror(errno);
    const std::string size = "size=" + std::to_string(bytes);
    if (problem.empty() && mount("soulroad-test", dir.c_str(), "tmpfs", 0, size.c_str()) != 0)
      problem = std::string("no tmpfs could be mounted: ") + std::strerror(errno);
    if (!problem.empty()) {
      std::fprintf(stderr, "A small disk for the test could not be made (%s)\n", problem.c_str());
      _exit(2);
    }
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the test's child crashed";
  ASSERT_NE(WEXITSTATUS(status), 2) << "the test needs a small disk of its own (see above)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks on the small disk failed (see above)";
}

/// Fills the disk that holds `file` to the last byte; returns false if it could not.
inline bool FillDisk(const std::string& file) {
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static const char block[4096] = {};
  ssize_t n = 0;
  while ((n = write(fd, block, sizeof block)) > 0) {
  }
  // The last few bytes a block would not take.
  while (n < 0 && errno == ENOSPC && write(fd, block, 1) == 1) {
  }
  const bool full = errno == ENOSPC;
  close(fd);
  return full;
}

}  // namespace testsupport
