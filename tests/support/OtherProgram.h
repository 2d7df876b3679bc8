#pragma once
// A second connection to a saved game's file, as another program would hold one: it takes the
// file's lock and lets go of it, and reads what the file itself holds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace testsupport {

// A second connection to the file, as another program would hold one.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) : _path(path) {
    sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~OtherProgram() { sqlite3_close(_db); }
  /// Takes the write lock (readers still read); exclusive also shuts readers out.
  void Hold(bool exclusive = false) {
    if (exclusive) sqlite3_exec(_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(_db, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    if (exclusive)  // the lock is taken for good by a write
      sqlite3_exec(_db, "UPDATE prefs SET kind = kind WHERE 0", nullptr, nullptr, nullptr);
  }
  /// Lets go of the file, as the program closing it would.
  void Release() {
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(_db);
    sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
  }
  /// What the file itself holds under key, or -1.
  int IntOnDisk(const std::string& key) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(_db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return value;
  }

 private:
  std::string _path;
  sqlite3* _db = nullptr;
};

}  // namespace testsupport
