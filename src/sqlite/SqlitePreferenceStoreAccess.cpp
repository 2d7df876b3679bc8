// Reads and writes of the SQLite store, its groups, and the writes it keeps while another
// program holds the file. Opening and checking the file is in SqlitePreferenceStore.cpp.
#include <cerrno>
#include <map>

#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "sqlite/SqliteRows.h"

namespace platform {
namespace {

using namespace sqliterows;

// Kept writes are tried again about four times a second at 60 frames a second.
constexpr int kRetryFrames = 15;
// Closing may wait this long for the file, to save what was kept.
constexpr int kCloseWaitMs = 2000;

}  // namespace

const SqlitePreferenceStore::Op* SqlitePreferenceStore::Kept(std::string_view key) const {
  for (auto it = _pending.rbegin(); it != _pending.rend(); ++it)
    if (it->key == key) return &*it;
  return nullptr;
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
  if (const Op* kept = Kept(key)) return kept->kind != Op::Kind::Delete;
  StatementUse use(_select);
  return Find(key);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) {
  if (const Op* kept = Kept(key)) {
    if (kept->kind == Op::Kind::SetInt) return kept->intValue;
    if (kept->kind == Op::Kind::SetString) ReportWrongKind(key, "text", defaultValue);
    return defaultValue;
  }
  StatementUse use(_select);
  if (!Find(key)) return defaultValue;
  if (HoldsInt(_select, 0)) return static_cast<int>(sqlite3_column_int64(_select, 1));
  ReportWrongKind(key, Describe(_select, 0), defaultValue);
  return defaultValue;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  if (const Op* kept = Kept(key)) {
    if (kept->kind == Op::Kind::SetString) return kept->stringValue;
    if (kept->kind == Op::Kind::SetInt) ReportWrongKind(key, "a number", defaultValue);
    return std::string(defaultValue);
  }
  StatementUse use(_select);
  if (!Find(key)) return std::string(defaultValue);
  if (HoldsString(_select, 0)) return ColumnString(_select, 2);
  ReportWrongKind(key, Describe(_select, 0), defaultValue);
  return std::string(defaultValue);
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::List() {
  std::map<std::string, Entry, std::less<>> entries;
  {
    StatementUse use(_list);
    int rc;
    while ((rc = sqlite3_step(_list)) == SQLITE_ROW) {
      std::string key = ColumnString(_list, 0);
      if (HoldsInt(_list, 1)) {
        entries[key] = Entry{key, Kind::Int, static_cast<int>(sqlite3_column_int64(_list, 2)), {}};
      } else if (HoldsString(_list, 1)) {
        entries[key] = Entry{key, Kind::String, 0, ColumnString(_list, 3)};
      }
    }
    if (rc != SQLITE_DONE && !_failing) ReportFailure("the settings could not be listed");
  }
  // What is kept but not yet written is part of the store too.
  for (const Op& op : _pending) {
    if (op.kind == Op::Kind::Delete)
      entries.erase(op.key);
    else if (op.kind == Op::Kind::SetInt)
      entries[op.key] = Entry{op.key, Kind::Int, op.intValue, {}};
    else
      entries[op.key] = Entry{op.key, Kind::String, 0, op.stringValue};
  }
  std::vector<Entry> out;
  out.reserve(entries.size());
  for (auto& [key, entry] : entries) out.push_back(std::move(entry));
  return out;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  Write(Op{Op::Kind::SetInt, std::string(key), value, {}});
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(Op{Op::Kind::SetString, std::string(key), 0, std::string(value)});
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  Write(Op{Op::Kind::Delete, std::string(key), 0, {}});
}

int SqlitePreferenceStore::Apply(const Op& op) {
  sqlite3_stmt* statement = op.kind == Op::Kind::Delete ? _delete : _upsert;
  StatementUse use(statement);
  BindText(statement, 1, op.key);
  if (op.kind == Op::Kind::SetInt) {
    sqlite3_bind_int64(statement, 2, kKindInt);
    sqlite3_bind_int64(statement, 3, op.intValue);
    sqlite3_bind_null(statement, 4);
  } else if (op.kind == Op::Kind::SetString) {
    sqlite3_bind_int64(statement, 2, kKindString);
    sqlite3_bind_null(statement, 3);
    BindText(statement, 4, op.stringValue);
  }
  // Outside a transaction each statement commits on its own: one transaction per write.
  return sqlite3_step(statement);
}

void SqlitePreferenceStore::Write(Op op) {
  // Behind a kept write, or in a group that could not take the file, a write waits its turn.
  if (_readOnly || !_pending.empty() || (_groupDepth > 0 && !_inTransaction)) {
    Keep(std::move(op));
    return;
  }
  int rc = Apply(op);
  if (rc == SQLITE_DONE) {
    _failing = false;
    if (_inTransaction) _groupWrites.push_back(std::move(op));
    return;
  }
  // Not made. Inside a group, SQLite may have undone the whole transaction already (a full
  // disk does), and the group's later writes would land one by one: the group is undone and
  // kept whole instead, with this write, to land all together once the file takes them.
  const SaveProblem why = Failed(rc);
  if (_inTransaction) KeepGroup();
  Keep(std::move(op));
  Report(why);
}

void SqlitePreferenceStore::Keep(Op op) {
  std::erase_if(_pending, [&op](const Op& kept) { return kept.key == op.key; });
  _pending.push_back(std::move(op));
}

void SqlitePreferenceStore::KeepGroup() {
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  _inTransaction = false;
  std::vector<Op> writes = std::move(_groupWrites);
  _groupWrites.clear();
  for (Op& done : writes) Keep(std::move(done));
}

SaveProblem SqlitePreferenceStore::Failed(int rc) {
  _writeError = sqlite3_errmsg(_db);
  if (IsBusy(rc)) return SaveProblem::Held;
  if ((rc & 0xff) == SQLITE_FULL) return SaveProblem::DiskFull;
  // A write past a quota or a file-size limit is a full disk to the player too.
  const int error = sqlite3_system_errno(_db);
  if ((rc & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT || error == EFBIG))
    return SaveProblem::DiskFull;
  return SaveProblem::WriteFailing;
}

void SqlitePreferenceStore::Report(SaveProblem problem) {
  if (_readOnly || problem == _problem) return;
  const bool first = _problem == SaveProblem::None;
  _problem = problem;
  if (first) _retryCountdown = kRetryFrames;
  switch (problem) {
    case SaveProblem::Held:
      Log::Write("Saved game at " + Log::Printable(_path) +
                 " is in use by another program; the game keeps its progress and saves it as "
                 "soon as the file is free");
      break;
    case SaveProblem::DiskFull:
      Log::Write("Saved game at " + Log::Printable(_path) +
                 " cannot be written: the disk is full (" + _writeError +
                 "); the game keeps its progress and saves it as soon as there is room");
      break;
    default:
      Log::Write("Saved game at " + Log::Printable(_path) + " cannot be written (" + _writeError +
                 "); the game keeps its progress and tries again");
  }
}

SaveProblem SqlitePreferenceStore::Problem() const {
  if (_readOnly) return _readOnlyBecause;
  return _pending.empty() ? SaveProblem::None : _problem;
}

void SqlitePreferenceStore::BeginGroup() {
  if (++_groupDepth > 1 || _readOnly || !_pending.empty()) return;
  int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    _inTransaction = true;
    _groupWrites.clear();
  } else {
    // The group's writes are kept, and land together with the next retry.
    Report(Failed(rc));
  }
}

void SqlitePreferenceStore::EndGroup() {
  if (_groupDepth == 0 || --_groupDepth > 0 || !_inTransaction) return;
  int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    _inTransaction = false;
    _groupWrites.clear();
    return;
  }
  // Undone as a whole, the group is kept as a whole, and retried like any kept write.
  const SaveProblem why = Failed(rc);
  KeepGroup();
  Report(why);
}

SaveProblem SqlitePreferenceStore::FlushPending() {
  int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failed(rc);
  for (const Op& op : _pending) {
    if ((rc = Apply(op)) != SQLITE_DONE) break;
  }
  if (rc == SQLITE_DONE) rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const SaveProblem why = Failed(rc);
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
  }
  _pending.clear();
  _failing = false;
  return SaveProblem::None;
}

void SqlitePreferenceStore::RetryPending() {
  if (_pending.empty() || _readOnly || _groupDepth > 0) return;
  if (--_retryCountdown > 0) return;
  _retryCountdown = kRetryFrames;
  if (SaveProblem why = FlushPending(); why != SaveProblem::None) {
    Report(why);
    return;
  }
  const char* again = _problem == SaveProblem::Held       ? " is free again"
                      : _problem == SaveProblem::DiskFull ? " has room again"
                                                          : " takes writes again";
  _problem = SaveProblem::None;
  Log::Write("Saved game at " + Log::Printable(_path) + again + "; the kept progress is saved");
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (_inTransaction) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!_pending.empty() && !_readOnly && _upsert) {
    sqlite3_busy_timeout(_db, kCloseWaitMs);
    if (SaveProblem why = FlushPending(); why != SaveProblem::None) {
      Log::Write("Saved game at " + Log::Printable(_path) + ": " + std::to_string(_pending.size()) +
                 " change(s) could not be saved; " +
                 (why == SaveProblem::Held
                      ? std::string("the file stayed in use by another program")
                  : why == SaveProblem::DiskFull ? std::string("the disk is full")
                                                 : _writeError));
    }
  }
  for (sqlite3_stmt* statement : {_select, _upsert, _delete, _list}) sqlite3_finalize(statement);
  sqlite3_close(_db);
}

void SqlitePreferenceStore::ReportFailure(const std::string& what) {
  _failing = true;
  Log::Write("Saved game at " + Log::Printable(_path) + ": " + what + " (" + sqlite3_errmsg(_db) +
             ")");
}

}  // namespace platform
