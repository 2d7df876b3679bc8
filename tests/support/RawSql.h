#pragma once
// Writes to a saved game's file behind the store's back, as another program or an older build
// might: rows the store would never write, other tables, a -wal kept as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace testsupport {

inline void Exec(const std::string& path, const std::string& sql, bool keepWal = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace testsupport
