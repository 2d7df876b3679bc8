#include "sqlite/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The locks this process holds, so that a second store on one save shares the first's.
std::mutex gHeldMutex;
std::vector<std::weak_ptr<SaveLock>>& Held() {
  static std::vector<std::weak_ptr<SaveLock>> held;
  return held;
}

constexpr auto kPollEvery = std::chrono::milliseconds(5);

}  // namespace

SaveLock::SaveLock(int fd, std::string path, unsigned long long device, unsigned long long inode)
    : _fd(fd), _path(std::move(path)), _device(device), _inode(inode), _process(getpid()) {}

std::shared_ptr<SaveLock> SaveLock::Take(const std::string& savePath, int waitMs, Result* result,
                                         std::string* problem) {
  const std::string path = savePath + ".lock";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // A game that lets go removes the file (still holding it, so that nobody takes a lock on a
  // file about to go); one taken on a file that was removed meanwhile is taken again.
  for (int tries = 0; tries < 100; ++tries) {
    // A lock needs only a file to hold on to; one the game may not write still serves.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
      *problem = path + ": " + std::strerror(errno);
      *result = Result::Unavailable;
      if (fd >= 0) close(fd);
      return nullptr;
    }
    std::lock_guard<std::mutex> guard(gHeldMutex);
    auto& held = Held();
    std::erase_if(held, [](const std::weak_ptr<SaveLock>& l) { return l.expired(); });
    for (auto& weak : held) {
      std::shared_ptr<SaveLock> lock = weak.lock();
      if (lock && lock->_device == info.st_dev && lock->_inode == info.st_ino &&
          lock->_process == getpid()) {
        close(fd);
        *result = Result::Taken;
        return lock;
      }
    }
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kPollEvery);
    if (rc != 0) {
      const int error = errno;
      close(fd);
      *result = error == EWOULDBLOCK ? Result::OtherGame : Result::Unavailable;
      *problem = path + ": " + std::strerror(error);
      return nullptr;
    }
    struct stat now {};
    if (stat(path.c_str(), &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino) {
      close(fd);
      continue;
    }
    std::shared_ptr<SaveLock> lock(new SaveLock(fd, path, info.st_dev, info.st_ino));
    held.push_back(lock);
    *result = Result::Taken;
    return lock;
  }
  *problem = path + ": removed and made again while the game tried to take it";
  *result = Result::Unavailable;
  return nullptr;
}

SaveLock::~SaveLock() {
  // Only the process that took it lets go of it (a forked child closes its copy only).
  if (_process == getpid()) unlink(_path.c_str());
  close(_fd);
}

}  // namespace platform
