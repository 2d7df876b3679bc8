#include "sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "sqlite/SqliteRows.h"

namespace platform {
namespace {

using namespace sqliterows;
namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
// A tool may wait a while for another program to let go of the file (the game's start waits in
// Open's own time, and tries again on later frames); in play a write waits no longer than a
// small part of a frame, then is kept and retried.
constexpr int kToolWaitMs = 2000;
// An editor holds the save's lock for a moment; a game holds it for as long as it runs.
constexpr int kToolLockWaitMs = 250;
constexpr int kWriteWaitMs = 3;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT"
    ") WITHOUT ROWID";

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

// Whether a -wal companion holds writes not yet folded into the file.
bool HasWal(const std::string& path) {
  std::error_code ignored;
  return fs::file_size(path + "-wal", ignored) > 0 && !ignored;
}

// Whether the file may be read as it stands, with no locks and no companions (immutable=1).
// That is safe only while nothing writes it. Every connection to a WAL file keeps a -shm beside
// it for as long as it is open, and a writer changes the file itself only when it folds its -wal
// in: with no -shm, no connection is open, and with no -wal content nothing waits to be folded
// in, so the file alone is the whole save. (A writer that starts in the very moment of the read
// could still fold writes in under it; a read that meets a torn page reports the file as damaged
// and changes nothing.)
bool ReadableAlone(const std::string& path) { return !Exists(path + "-shm") && !HasWal(path); }

// A path as the path of a file: URI, with the characters that would end or change it escaped.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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
    if (error) {
      return "moved to " + Log::Printable(target) + ", but not its " + suffix +
             " file: " + error.message();
    }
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

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::string& path,
                                                             bool* heldByAnother, int waitMs) {
  if (heldByAnother) *heldByAnother = false;
  auto memoryOnly = [&path](const std::string& problem) -> std::unique_ptr<PreferenceStore> {
    Log::Write("Saved game at " + Log::Printable(path) + " " + problem +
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
      return memoryOnly("could not be created (folder " + Log::Printable(parent.string()) + ": " +
                        error.message() + ")");
    }
  }

  // One game at a time writes the save; a second one plays from it and keeps its progress in
  // memory, rather than overwrite the first game's without a word.
  SaveLock::Result locked;
  std::string lockProblem;
  std::shared_ptr<SaveLock> lock = SaveLock::Take(path, waitMs, &locked, &lockProblem);
  if (locked == SaveLock::Result::OtherGame) return OpenBesideAnotherGame(path, waitMs);
  auto guarded = [&](Attempt& attempt) -> std::unique_ptr<PreferenceStore> {
    // Unguarded matters only to a save this game writes.
    if (!lock && !attempt.store->_readOnly)
      Log::Write("Saved game at " + Log::Printable(path) +
                 " cannot be guarded against a second game (" + Log::Printable(lockProblem) +
                 "); it is saved as usual");
    attempt.store->_lock = lock;
    return std::move(attempt.store);
  };

  bool existed = Exists(path);
  Attempt first = TryOpen(path, /*create=*/true, /*readOnly=*/false, waitMs);
  if (first.failure == Failure::ReadOnly && existed) {
    // A file the game may read but not write is played from as it is: nothing of it is lost,
    // only what this session changes is not kept.
    Attempt reading = TryOpenReading(path, waitMs);
    if (reading.store) {
      Log::Write("Saved game at " + Log::Printable(path) + " can only be read (" + first.reason +
                 "); the game plays from it, but progress made now will not be kept");
      return guarded(reading);
    }
    first = std::move(reading);
  }
  if (first.store) return guarded(first);
  if (first.failure == Failure::Busy) {
    if (heldByAnother) {
      *heldByAnother = true;
      return std::make_unique<MemoryPreferenceStore>();
    }
    return memoryOnly("is in use by another program, which did not let go of it (" + first.reason +
                      "); it was left as it is");
  }
  // A failing disk or a file that cannot be reached says nothing about the file's content, so
  // it is left where it is.
  if (first.failure != Failure::Invalid || !existed) {
    return memoryOnly("could not be opened (" + first.reason + ")");
  }
  std::string movedTo;
  std::string moveError = MoveAside(path, &movedTo);
  if (!moveError.empty()) {
    return memoryOnly("could not be read (" + first.reason + ") and could not be moved aside (" +
                      moveError + ")");
  }
  Attempt fresh = TryOpen(path, true, false, waitMs);
  if (!fresh.store) {
    return memoryOnly("could not be read (" + first.reason + "); it was moved to " +
                      Log::Printable(movedTo) + ", but a fresh one could not be started (" +
                      fresh.reason + ")");
  }
  Log::Write("Saved game at " + Log::Printable(path) + " could not be read (" + first.reason +
             "); it was moved to " + Log::Printable(movedTo) + " and a fresh one started");
  return guarded(fresh);
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenBesideAnotherGame(
    const std::string& path, int waitMs) {
  Log::Write("Saved game at " + Log::Printable(path) +
             " is open in another game; this game plays from it, but progress made now will not "
             "be kept");
  Attempt reading = TryOpenReading(path, waitMs);
  if (!reading.store) return std::make_unique<MemoryPreferenceStore>(SaveProblem::OtherGame);
  reading.store->_readOnlyBecause = SaveProblem::OtherGame;
  return std::move(reading.store);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::OpenForTool(const std::string& path,
                                                                          ToolAccess access,
                                                                          std::string* problem) {
  const bool inspect = access == ToolAccess::Inspect;
  if (path.empty()) {
    *problem = "the saved game has no location (the path is empty; is HOME set?)";
    return nullptr;
  }
  if (inspect && !Exists(path)) {
    *problem = "there is no saved game at " + Log::Printable(path);
    return nullptr;
  }
  if (!inspect) {
    std::error_code error;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);
  }
  // An edit would be lost under a running game's next write, or overwrite what it shows: it
  // waits only for another editor's moment with the save.
  std::shared_ptr<SaveLock> lock;
  if (!inspect) {
    SaveLock::Result locked;
    std::string lockProblem;
    lock = SaveLock::Take(path, kToolLockWaitMs, &locked, &lockProblem);
    if (locked == SaveLock::Result::OtherGame) {
      *problem = "the saved game at " + Log::Printable(path) +
                 " is open in a running game; nothing was changed (close the game first)";
      return nullptr;
    }
  }
  // Reading needs no write access: a file or folder that refuses writes is read as it is.
  Attempt attempt =
      inspect ? TryOpenReading(path, kToolWaitMs) : TryOpen(path, true, false, kToolWaitMs);
  if (attempt.store) {
    // A tool does one thing and may wait for it.
    sqlite3_busy_timeout(attempt.store->_db, kToolWaitMs);
    attempt.store->_lock = std::move(lock);
    return std::move(attempt.store);
  }
  const std::string where = "the saved game at " + Log::Printable(path);
  switch (attempt.failure) {
    case Failure::ReadOnly:
      *problem = where + (inspect ? " cannot be read (" : " can only be read (") + attempt.reason +
                 "); nothing was changed";
      break;
    case Failure::Busy:
      *problem =
          where + " is in use by another program (" + attempt.reason + "); nothing was changed";
      break;
    default:
      *problem = where + " cannot be read as this game's save (" + attempt.reason +
                 "); it was left as it is";
  }
  return nullptr;
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpen(const std::string& path, bool create,
                                                              bool readOnly, int waitMs,
                                                              bool immutable) {
  sqlite3* db = nullptr;
  const int flags =
      readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  // Reading a WAL file needs its -shm companion beside it, which a folder that refuses new
  // files cannot have; with no -wal holding anything, the file alone is all there is to read.
  int rc = immutable ? sqlite3_open_v2(("file:" + UriPath(path) + "?immutable=1").c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  // The store owns the handle from here on, so every early return closes it.
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(path, db));
  store->_readOnly = readOnly;
  auto fail = [db](int code) {
    Failure failure = Failure::Invalid;
    switch (code & 0xff) {
      // Another program holds the file: worth waiting for, no fault of the file.
      case SQLITE_BUSY:
      case SQLITE_LOCKED: failure = Failure::Busy; break;
      // Busy, full or failing storage is no fault of the file either.
      case SQLITE_NOMEM:
      case SQLITE_FULL:
      case SQLITE_IOERR:
      case SQLITE_INTERRUPT:
      case SQLITE_PROTOCOL: failure = Failure::Unavailable; break;
      // The file or its folder refuses writes (a WAL file needs its companions beside it).
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM: failure = Failure::ReadOnly; break;
      default: break;
    }
    return Attempt{nullptr, failure, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
  };
  auto invalid = [](std::string reason) {
    return Attempt{nullptr, Failure::Invalid, std::move(reason)};
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, waitMs);
  // Until the file is known good, closing must not fold its -wal into it: it is kept as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
    return Attempt{nullptr, Failure::ReadOnly, "the file can only be read"};

  int objects = 0;
  int version = 0;
  if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) {
    return fail(rc);
  }
  if ((rc = QueryInt(db, "PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
  bool fresh = objects == 0 && version == 0;
  if (fresh && readOnly) return invalid("it holds no saved game");
  if (!fresh && version == 0) return invalid("it holds another program's data");
  if (!fresh && version != kSchemaVersion) {
    return invalid("it has format version " + std::to_string(version) + ", this game reads " +
                   std::to_string(kSchemaVersion));
  }
  if (!fresh) {
    std::string check;
    if ((rc = QueryText(db, "PRAGMA quick_check(1)", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") return invalid("it failed its integrity check: " + Log::Printable(check));
    // Preparing checks the table's shape; a fresh file gets its table further down.
    if ((rc = store->Prepare()) != SQLITE_OK) {
      if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
      return invalid(std::string("it lacks the settings table (") + sqlite3_errmsg(db) + ")");
    }
  }
  if (readOnly) return Attempt{std::move(store), Failure::None, {}};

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
    std::string schema = "BEGIN IMMEDIATE;";
    schema.append(kCreateTable).append(";PRAGMA user_version = ");
    schema.append(std::to_string(kSchemaVersion)).append(";COMMIT;");
    if ((rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      Attempt failed = fail(rc);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return failed;
    }
  }
  if (fresh && (rc = store->Prepare()) != SQLITE_OK) return fail(rc);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  sqlite3_busy_timeout(db, kWriteWaitMs);
  return Attempt{std::move(store), Failure::None, {}};
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpenReading(const std::string& path,
                                                                     int waitMs) {
  Attempt reading = TryOpen(path, false, true, waitMs);
  // A folder that refuses new files cannot have the -shm that reading a WAL file takes.
  if (!reading.store && reading.failure == Failure::ReadOnly && ReadableAlone(path))
    reading = TryOpen(path, false, true, waitMs, /*immutable=*/true);
  return reading;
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

}  // namespace platform
