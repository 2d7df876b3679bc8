#pragma once
// The saved game on disk: one SQLite file in WAL mode, one row per key. Every Set is its own
// transaction (a group of Sets one transaction), so a value whose Set returned survives the
// process being killed. Reads go to SQLite each time, so two stores on one file agree.
//
// A write never waits more than a few milliseconds for the file. One that cannot be made (another
// program holds the file, the disk is full, the file refuses it) is kept, and retried on later
// frames (reads see it meanwhile); a group that meets such a failure is undone and kept whole,
// so that it lands all together or not at all. The writes still kept are tried once more,
// patiently, when the store closes. A file the game may read but not write, or a save another
// running game has open (see SaveLock), is played from as it is, and what the session changes is
// kept in memory.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/PreferenceStore.h"
#include "sqlite/SaveLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (creating folders and file as needed) the store at path for the game. Never fails:
  /// a file that is not a valid store is moved aside as <path>.corrupt-<timestamp> and a fresh
  /// one started; a file that can only be read, or that another running game has open, is
  /// played from without saving; if the location is unusable, or another program holds the file
  /// for longer than the open waits, the result keeps values in memory only and the file is left
  /// as it is. Problems are logged.
  /// `heldByAnother`, when given, tells the last case apart: the caller may try again later,
  /// then with a short `waitMs` (how long the open waits for the file's lock).
  static std::unique_ptr<PreferenceStore> Open(const std::string& path,
                                               bool* heldByAnother = nullptr, int waitMs = 500);

  /// How a tool opens the store: to read it without changing anything (no file is created,
  /// moved or written), or to edit it (a missing file is created; an invalid one is left alone).
  enum class ToolAccess { Inspect, Edit };
  /// Opens the store for a tool such as the save editor. On failure returns nullptr and sets
  /// `problem` to one line saying why; editing a save that a running game has open fails.
  static std::unique_ptr<SqlitePreferenceStore> OpenForTool(const std::string& path,
                                                            ToolAccess access,
                                                            std::string* problem);

  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;
  /// Tries the writes still kept once more, waiting up to two seconds for the file.
  ~SqlitePreferenceStore() override;

  bool HasKey(std::string_view key) override;
  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  /// Rows of a kind this build does not know are left out (reads of them are reported).
  std::vector<Entry> List() override;
  /// A row no read can use: a kind this build does not know, or a value that does not fit its
  /// kind (an int outside 32 bits, NULL, a real number, binary data).
  struct MalformedRow {
    std::string key;
    std::string holds;  // what the row holds, in words, printable and cut short
  };
  /// The rows List leaves out, sorted by key (a key with a write kept for it is not one).
  std::vector<MalformedRow> ListMalformed();

  void BeginGroup() override;
  void EndGroup() override;
  void RetryPending() override;
  bool HasPending() const override { return !_readOnly && !_pending.empty(); }
  bool KeepsProgress() const override { return !_readOnly; }
  SaveProblem Problem() const override;

  /// True when the file can only be read: writes are kept in memory for this session only.
  bool IsReadOnly() const override {
    return _readOnly && _readOnlyBecause == SaveProblem::ReadOnly;
  }
  /// Forgets the writes still kept, so closing does not try them again (a tool that reports
  /// them as not made).
  void DiscardPending() { _pending.clear(); }

 private:
  enum class Failure { None, Invalid, Unavailable, Busy, ReadOnly };
  struct Attempt;
  // One write, kept while it cannot be made.
  struct Op {
    enum class Kind { SetInt, SetString, Delete } kind;
    std::string key;
    int intValue = 0;
    std::string stringValue;
  };

  SqlitePreferenceStore(std::string path, sqlite3* db);
  /// The save of another running game: read from, never written.
  static std::unique_ptr<PreferenceStore> OpenBesideAnotherGame(const std::string& path,
                                                                int waitMs);
  static Attempt TryOpen(const std::string& path, bool create, bool readOnly, int waitMs,
                         bool immutable = false);
  /// Opens the file only to read it, as it stands when nothing else has it open.
  static Attempt TryOpenReading(const std::string& path, int waitMs);
  /// Prepares every statement; returns the SQLite result code.
  int Prepare();
  /// Steps _select for key: true when a row was found (an error is logged and reads as none).
  bool Find(std::string_view key);
  /// The latest kept write of key, or nullptr.
  const Op* Kept(std::string_view key) const;
  /// Makes a write now, or keeps it when it must wait.
  void Write(Op op);
  /// Runs one write; returns SQLite's result code.
  int Apply(const Op& op);
  /// Keeps a write for later, in place of an earlier kept write of its key: every kept write
  /// lands in one transaction, so only the last of each key matters.
  void Keep(Op op);
  /// Undoes the open group's transaction and keeps its writes, to land together later.
  void KeepGroup();
  /// Notes SQLite's message of a write that failed with `rc` (before anything else runs) and
  /// returns what it says of the file.
  SaveProblem Failed(int rc);
  /// Notes why writes are kept, saying so once for each new reason.
  void Report(SaveProblem problem);
  /// Tries every kept write in one transaction; None when they landed, else why they did not.
  SaveProblem FlushPending();
  /// Logs what failed with SQLite's last error; quiet until a write succeeds again.
  void ReportFailure(const std::string& what);

  std::string _path;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _list = nullptr;
  bool _failing = false;  // a failure was reported and no write has succeeded since
  bool _readOnly = false;
  SaveProblem _readOnlyBecause = SaveProblem::ReadOnly;  // a read-only file, or another game's
  std::shared_ptr<SaveLock> _lock;  // this game's hold on the save, for the store's lifetime
  std::vector<Op> _pending;         // writes that could not be made yet, oldest first
  SaveProblem _problem = SaveProblem::None;  // why they wait (said once per new reason)
  std::string _writeError;                   // SQLite's message of the last failed write
  int _groupDepth = 0;
  bool _inTransaction = false;   // the outermost group holds a transaction
  std::vector<Op> _groupWrites;  // this transaction's writes, kept again should it fail
  int _retryCountdown = 0;       // frames until the next retry of kept writes
};

}  // namespace platform
