#pragma once
// The saved game in a browser: the same keys and kinds as the SQLite store, kept in a flat text
// key/value storage such as the page's localStorage, where every write lands at once (so a tab
// that is closed or killed loses nothing that was written). The storage sits behind a small
// interface, so everything but the browser's own calls runs in the normal tests too.
//
// Layout under a name ("soulroad"), every byte printable ASCII so it crosses into JavaScript
// unchanged: `soulroad/format` holds the layout's version, and each key is
// `soulroad/k/<key>` holding `i:<decimal>` or `s:<text>`. Keys and texts are escaped: any byte
// outside 0x20..0x7e, and '%' itself, becomes %XX (upper-case hex) and nothing else does, so
// two different keys never share a stored name. Other pages of the same site keep their own
// names beside it.
//
// Writes that belong together (a group) land all or none: they are first written as one entry,
// `soulroad/journal`, a line per write (`+<stored key>\t<stored value>` or `-<stored key>`),
// then one by one, and the journal is removed last; a store opened with a journal left in it
// makes its writes again. A write the storage refuses (it is full) is kept, seen by reads, and
// tried again with every write kept after it, all together.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/PreferenceStore.h"

namespace platform {

/// A flat text key/value storage (a browser's localStorage, or memory for tests).
class KeyValueStorage {
 public:
  virtual ~KeyValueStorage() = default;
  /// Whether the storage can be used; when not, why in a few words.
  virtual bool Available(std::string* reason) = 0;
  /// The value under key; false when it holds none.
  virtual bool Get(const std::string& key, std::string& value) = 0;
  /// Stores value under key at once; false with why when the storage refused it (full).
  virtual bool Set(const std::string& key, const std::string& value, std::string* error) = 0;
  virtual void Remove(const std::string& key) = 0;
  /// Every key that begins with prefix, in any order.
  virtual std::vector<std::string> Keys(const std::string& prefix) = 0;
};

/// Keeps the pairs in memory, for tests and as a stand-in where a page has no storage.
class MemoryKeyValueStorage final : public KeyValueStorage {
 public:
  bool Available(std::string* reason) override;
  bool Get(const std::string& key, std::string& value) override;
  bool Set(const std::string& key, const std::string& value, std::string* error) override;
  void Remove(const std::string& key) override;
  std::vector<std::string> Keys(const std::string& prefix) override;
  /// Every pair, for tests that look at the stored form.
  const std::map<std::string, std::string>& Pairs() const { return _pairs; }

 private:
  std::map<std::string, std::string> _pairs;
};

/// The escaped form of a key or text (see the file's note).
std::string EscapeStoredText(std::string_view text);
/// Undoes EscapeStoredText; false for text it could not have made.
bool UnescapeStoredText(std::string_view stored, std::string& out);

class BrowserPreferenceStore final : public PreferenceStore {
 public:
  /// The layout version this build reads and writes.
  static constexpr const char* kFormat = "1";

  /// Opens the store called name in storage. Never fails: a store whose layout this build
  /// cannot read is moved aside as `<name>.corrupt-<timestamp>/...` and a fresh one started;
  /// when the storage cannot be used (or the move fails) the result keeps values in memory
  /// only. Problems are logged. With anotherGameHasIt (another tab plays on the same save) it
  /// plays from the saved game as it is and writes nothing: this page's writes live in memory
  /// and Problem() says OtherGame.
  static std::unique_ptr<PreferenceStore> Open(std::shared_ptr<KeyValueStorage> storage,
                                               const std::string& name = "soulroad",
                                               bool anotherGameHasIt = false);

  bool HasKey(std::string_view key) override;
  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  /// Entries of a kind this build does not know are left out (reads of them are reported).
  std::vector<Entry> List() override;

  void BeginGroup() override { ++_groupDepth; }
  void EndGroup() override;
  void RetryPending() override;
  bool HasPending() const override { return !_pending.empty(); }
  SaveProblem Problem() const override;
  bool StartedAfresh() const override { return _startedAfresh; }
  bool KeepsProgress() const override { return !_otherGame; }
  ~BrowserPreferenceStore() override;

 private:
  /// One write: a stored key with its stored value, or its removal.
  struct Op {
    std::string stored;
    bool remove = false;
    std::string value;
  };

  BrowserPreferenceStore(std::shared_ptr<KeyValueStorage> storage, std::string name);
  std::string StoredKey(std::string_view key) const;
  /// The stored value under a stored key, the kept writes first; false when there is none.
  bool Read(const std::string& stored, std::string& value);
  void Write(Op op);
  /// Lands every kept write, all or none seen by a reload; the problem, or None when landed.
  SaveProblem Flush();
  void Report(SaveProblem problem);
  /// Makes again the writes of a journal that an earlier page left behind (another game's store
  /// only reads them).
  void Replay();

  std::shared_ptr<KeyValueStorage> _storage;
  std::string _name;
  std::string _keyPrefix;    // "<name>/k/"
  std::string _journalKey;   // "<name>/journal"
  std::vector<Op> _pending;  // writes not in the storage yet, oldest first, one per key
  int _groupDepth = 0;
  SaveProblem _problem = SaveProblem::None;  // why writes are kept (said once per new reason)
  std::string _writeError;                   // the storage's last refusal, in its words
  int _retryCountdown = 0;
  bool _startedAfresh = false;  // the saved game found was moved aside
  bool _otherGame = false;      // another game writes the save: this one keeps its writes
};

}  // namespace platform
