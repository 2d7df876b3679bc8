#pragma once
// One game at a time on a saved game: an exclusive lock (flock) on the file <save>.lock beside
// it, held for as long as the game has the save open, and the file removed when the game lets
// go. The kernel lets go of the lock when the process ends, however it ends, so a killed game
// never leaves its save locked (only an empty file behind, which the next game takes). A SQLite
// lock could not do this: the game holds the database's own locks only for each write, so that
// readers (the save editor's `list`) and other programs are never shut out for long. Stores of one
// process on one save share that process's lock.
#include <memory>
#include <string>

namespace platform {

class SaveLock {
 public:
  enum class Result {
    Taken,        // this process holds the lock now
    OtherGame,    // another process held it for the whole wait
    Unavailable,  // no lock can be taken here (see `problem`); the save is not guarded
  };
  /// Takes the lock of the save at `savePath`, waiting up to `waitMs` for another process to
  /// let go of it (an editor holds it for a moment). Returns the lock when taken, else nullptr.
  static std::shared_ptr<SaveLock> Take(const std::string& savePath, int waitMs, Result* result,
                                        std::string* problem);

  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  SaveLock(int fd, std::string path, unsigned long long device, unsigned long long inode);
  int _fd;
  std::string _path;
  unsigned long long _device, _inode;
  int _process;  // the process that took it (a forked child does not hold it)
};

}  // namespace platform
