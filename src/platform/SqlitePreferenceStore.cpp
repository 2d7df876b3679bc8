#include "platform/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
constexpr sqlite3_int64 kKindInt = 0;
constexpr sqlite3_int64 kKindString = 1;
// Long enough to ride out another process's write, short enough not to freeze the game.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT"
    ") WITHOUT ROWID";

// Resets a statement when a call is done with it, so no read stays open and no bound pointer
// outlives the caller's string.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }

 private:
  sqlite3_stmt* _statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty string_view may have a null data pointer, which SQLite would store as NULL.
  const char* data = text.data() != nullptr ? text.data() : "";
  sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool HoldsInt(sqlite3_stmt* row, int kindColumn) {
  if (sqlite3_column_type(row, kindColumn) != SQLITE_INTEGER) return false;
  if (sqlite3_column_int64(row, kindColumn) != kKindInt) return false;
  if (sqlite3_column_type(row, kindColumn + 1) != SQLITE_INTEGER) return false;
  sqlite3_int64 value = sqlite3_column_int64(row, kindColumn + 1);
  return value >= INT_MIN && value <= INT_MAX;
}

bool HoldsString(sqlite3_stmt* row, int kindColumn) {
  return sqlite3_column_type(row, kindColumn) == SQLITE_INTEGER &&
         sqlite3_column_int64(row, kindColumn) == kKindString &&
         sqlite3_column_type(row, kindColumn + 2) == SQLITE_TEXT;
}

std::string ColumnString(sqlite3_stmt* row, int column) {
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  int size = sqlite3_column_bytes(row, column);
  return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// What a row holds, in words, for wrong-kind reports. Literals only: this runs on every bad read.
const char* Describe(sqlite3_stmt* row, int kindColumn) {
  if (HoldsInt(row, kindColumn)) return "a number";
  if (HoldsString(row, kindColumn)) return "text";
  sqlite3_int64 kind = sqlite3_column_int64(row, kindColumn);
  bool known = sqlite3_column_type(row, kindColumn) == SQLITE_INTEGER &&
               (kind == kKindInt || kind == kKindString);
  return known ? "a malformed value" : "a value of an unknown kind";
}

// Runs a query whose first row's first column is wanted as text.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    *out = ColumnString(statement, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out->clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return rc;
}

int QueryInt(sqlite3* db, const char* sql, int* out) {
  std::string text;
  int rc = QueryText(db, sql, &text);
  *out = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
  return rc;
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Renames the file and its journal companions to a free <path>.corrupt-<timestamp> name. The
// companions keep their suffixes so SQLite still pairs them if someone opens the moved copy.
// Returns an empty string on success, else what went wrong.
std::string MoveAside(const std::string& path, std::string* movedTo) {
  std::string base = path + ".corrupt-" + MovedAsideTimestamp();
  std::string target = base;
  for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
  std::error_code error;
  fs::rename(path, target, error);
  if (error) return error.message();
  *movedTo = target;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!Exists(path + suffix)) continue;
    // A stale -wal beside a fresh file would be replayed into it, so this must succeed too.
    fs::rename(path + suffix, target + suffix, error);
    if (error)
      return "moved to " + target + ", but not its " + suffix + " file: " + error.message();
  }
  return {};
}

}  // namespace

struct SqlitePreferenceStore::Attempt {
  std::unique_ptr<SqlitePreferenceStore> store;
  Failure failure = Failure::None;
  std::string reason;
};

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, sqlite3* db)
    : _path(std::move(path)), _db(db) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  for (sqlite3_stmt* statement : {_select, _upsert, _delete, _list}) sqlite3_finalize(statement);
  sqlite3_close(_db);
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::string& path) {
  auto memoryOnly = [&path](const std::string& problem) -> std::unique_ptr<PreferenceStore> {
    Log::Write("Saved game at " + path + " " + problem +
               "; the game will run with default settings and nothing will be saved");
    return std::make_unique<MemoryPreferenceStore>();
  };
  if (path.empty()) {
    Log::Write(
        "The saved game has no location (the path is empty; is HOME set?); "
        "the game will run with default settings and nothing will be saved");
    return std::make_unique<MemoryPreferenceStore>();
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) {
      return memoryOnly("could not be created (folder " + parent.string() + ": " + error.message() +
                        ")");
    }
  }

  bool existed = Exists(path);
  Attempt first = TryOpen(path);
  if (first.store) return std::move(first.store);
  // A busy or failing disk says nothing about the file, so it is left where it is.
  if (first.failure == Failure::Unavailable || !existed) {
    return memoryOnly("could not be opened (" + first.reason + ")");
  }
  std::string movedTo;
  std::string moveError = MoveAside(path, &movedTo);
  if (!moveError.empty()) {
    return memoryOnly("could not be read (" + first.reason + ") and could not be moved aside (" +
                      moveError + ")");
  }
  Attempt fresh = TryOpen(path);
  if (!fresh.store) {
    return memoryOnly("could not be read (" + first.reason + "); it was moved to " + movedTo +
                      ", but a fresh one could not be started (" + fresh.reason + ")");
  }
  Log::Write("Saved game at " + path + " could not be read (" + first.reason +
             "); it was moved to " + movedTo + " and a fresh one started");
  return std::move(fresh.store);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpen(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The store owns the handle from here on, so every early return closes it.
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(path, db));
  auto fail = [db](int code) {
    // Busy, full or failing storage is no fault of the file; anything else means it is unusable.
    Failure failure = Failure::Invalid;
    switch (code & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
      case SQLITE_NOMEM:
      case SQLITE_FULL:
      case SQLITE_IOERR:
      case SQLITE_INTERRUPT:
      case SQLITE_PROTOCOL: failure = Failure::Unavailable; break;
      default: break;
    }
    return Attempt{nullptr, failure, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
  };
  auto invalid = [](std::string reason) {
    return Attempt{nullptr, Failure::Invalid, std::move(reason)};
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file is known good, closing must not fold its -wal into it: it is kept as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db, "main") == 1) return invalid("it can only be opened read-only");

  int objects = 0;
  int version = 0;
  if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
    return fail(rc);
  }
  if ((rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
  bool fresh = objects == 0 && version == 0;
  if (!fresh && version == 0) return invalid("it holds another program's data");
  if (!fresh && version != kSchemaVersion) {
    return invalid("it has format version " + std::to_string(version) + ", this game reads " +
                   std::to_string(kSchemaVersion));
  }
  if (!fresh) {
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check(1)", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") return invalid("it failed its integrity check: " + check);
    // Preparing checks the table's shape; a fresh file gets its table further down.
    if ((rc = store->Prepare()) != SQLITE_OK) {
      if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
      return invalid(std::string("it lacks the settings table (") + sqlite3_errmsg(db) + ")");
    }
  }

  // Only now, with the file known good, is anything written to it.
  std::string mode;
  if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return fail(rc);
  // In WAL mode a commit is in the -wal file (the OS's cache) when Set returns, which survives
  // the game being killed, the usual end of a phone game. NORMAL skips the fsync per commit that
  // FULL adds: that would stall the main thread for milliseconds on phone flash, and buys only
  // the last few writes before a power cut (WAL stays consistent either way). Rollback journals,
  // if WAL is unavailable, need FULL just to stay consistent on power loss.
  const char* synchronous =
      mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL";
  if ((rc = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail(rc);
  }
  if (fresh) {
    std::string create = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                         ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
    if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      Attempt failed = fail(rc);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return failed;
    }
  }
  if (fresh && (rc = store->Prepare()) != SQLITE_OK) return fail(rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Attempt{std::move(store), Failure::None, {}};
}

int SqlitePreferenceStore::Prepare() {
  struct {
    sqlite3_stmt** statement;
    const char* sql;
  } const statements[] = {
      {&_select, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1"},
      {&_upsert,
       "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
       "text_value = excluded.text_value"},
      {&_delete, "DELETE FROM prefs WHERE key = ?1"},
      {&_list, "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key"},
  };
  for (const auto& [statement, sql] : statements) {
    int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void SqlitePreferenceStore::ReportFailure(const std::string& what) {
  _failing = true;
  Log::Write("Saved game at " + _path + ": " + what + " (" + sqlite3_errmsg(_db) + ")");
}

void SqlitePreferenceStore::Write(sqlite3_stmt* statement, std::string_view key) {
  StatementUse use(statement);
  // Outside a transaction each statement commits on its own: one transaction per write.
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    _failing = false;
  } else if (!_failing) {
    ReportFailure("setting '" + Log::Printable(key) + "' could not be saved");
  }
}

bool SqlitePreferenceStore::Find(std::string_view key) {
  BindText(_select, 1, key);
  int rc = sqlite3_step(_select);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE && !_failing) {
    ReportFailure("setting '" + Log::Printable(key) + "' could not be read");
  }
  return false;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) {
  StatementUse use(_select);
  return Find(key);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) {
  StatementUse use(_select);
  if (!Find(key)) return defaultValue;
  if (HoldsInt(_select, 0)) return static_cast<int>(sqlite3_column_int64(_select, 1));
  ReportWrongKind(key, Describe(_select, 0), defaultValue);
  return defaultValue;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  BindText(_upsert, 1, key);
  sqlite3_bind_int64(_upsert, 2, kKindInt);
  sqlite3_bind_int64(_upsert, 3, value);
  sqlite3_bind_null(_upsert, 4);
  Write(_upsert, key);
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  StatementUse use(_select);
  if (!Find(key)) return std::string(defaultValue);
  if (HoldsString(_select, 0)) return ColumnString(_select, 2);
  ReportWrongKind(key, Describe(_select, 0), defaultValue);
  return std::string(defaultValue);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  BindText(_upsert, 1, key);
  sqlite3_bind_int64(_upsert, 2, kKindString);
  sqlite3_bind_null(_upsert, 3);
  BindText(_upsert, 4, value);
  Write(_upsert, key);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  BindText(_delete, 1, key);
  Write(_delete, key);
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::List() {
  StatementUse use(_list);
  std::vector<Entry> entries;
  int rc;
  while ((rc = sqlite3_step(_list)) == SQLITE_ROW) {
    if (HoldsInt(_list, 1)) {
      entries.push_back(Entry{
          ColumnString(_list, 0), Kind::Int, static_cast<int>(sqlite3_column_int64(_list, 2)), {}});
    } else if (HoldsString(_list, 1)) {
      entries.push_back(Entry{ColumnString(_list, 0), Kind::String, 0, ColumnString(_list, 3)});
    }
  }
  if (rc != SQLITE_DONE && !_failing) ReportFailure("the settings could not be listed");
  return entries;
}

}  // namespace platform
