#pragma once
// The saved game on disk: one SQLite file in WAL mode, one row per key. Every Set is its own
// transaction, so a value whose Set returned survives the process being killed. Reads go to
// SQLite each time, so two stores on one file always agree.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (creating folders and file as needed) the store at path. Never fails: a file that
  /// is not a valid store is moved aside as <path>.corrupt-<timestamp> and a fresh one started;
  /// if the location is unusable the result keeps values in memory only. Problems are logged.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);

  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;
  ~SqlitePreferenceStore() override;

  bool HasKey(std::string_view key) override;
  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  /// Rows of a kind this build does not know are left out (reads of them are reported).
  std::vector<Entry> List() override;

 private:
  enum class Failure { None, Invalid, Unavailable };
  struct Attempt;

  SqlitePreferenceStore(std::string path, sqlite3* db);
  static Attempt TryOpen(const std::string& path);
  /// Prepares every statement; returns the SQLite result code.
  int Prepare();
  /// Steps _select for key: true when a row was found (an error is logged and reads as none).
  bool Find(std::string_view key);
  /// Runs a bound write statement; logs the first failure of a run of failures.
  void Write(sqlite3_stmt* statement, std::string_view key);
  /// Logs what failed with SQLite's last error; quiet until a write succeeds again.
  void ReportFailure(const std::string& what);

  std::string _path;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _list = nullptr;
  bool _failing = false;  // a failure was reported and no write has succeeded since
};

}  // namespace platform
