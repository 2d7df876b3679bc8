#pragma once
// The saved game: a flat set of keys holding either an int or a string, read and written by
// name like Unity's PlayerPrefs. Keys and values are arbitrary UTF-8 byte strings.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Why the player's progress is not reaching the saved game now, if it is not.
enum class SaveProblem {
  None,
  Held,          // another program holds the file: writes wait and land once it is free
  DiskFull,      // the disk is full: writes wait and land once there is room
  WriteFailing,  // the file refuses writes for another reason: writes wait and are retried
  ReadOnly,      // the file can only be read: this session's progress is not kept
  OtherGame,     // another running game has the save open: this session's progress is not kept
  MemoryOnly,    // there is no file (no location, or it could not be opened)
};
/// The problem's name in the simulator's dump ("held", "diskFull", ...); null for None.
const char* SaveProblemName(SaveProblem problem);

class PreferenceStore {
 public:
  enum class Kind { Int, String };
  /// One stored value: intValue is 0 for strings, stringValue is empty for ints.
  struct Entry {
    std::string key;
    Kind kind;
    int intValue;
    std::string stringValue;
    bool operator==(const Entry&) const = default;
  };

  virtual ~PreferenceStore() = default;
  /// True when the key holds a value of any kind.
  virtual bool HasKey(std::string_view key) = 0;
  /// The key's int; defaultValue when missing or holding another kind (the latter is logged).
  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  /// Stores value under key, replacing any earlier value and kind.
  virtual void SetInt(std::string_view key, int value) = 0;
  /// The key's string; defaultValue when missing or holding another kind (the latter is logged).
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  /// Stores value under key, replacing any earlier value and kind.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  /// Removes the key; a missing key is fine.
  virtual void DeleteKey(std::string_view key) = 0;
  /// Every key, sorted by its bytes.
  virtual std::vector<Entry> List() = 0;

  // --- writes that belong together, and writes that must wait ---
  /// Starts a group of writes that land together, all or none, even if the process is killed
  /// between them (a purchase: the band, the balance and the button's level). Groups nest; the
  /// outermost EndGroup lands them. A store whose writes each land at once does nothing.
  virtual void BeginGroup() {}
  virtual void EndGroup() {}
  /// Retries, in order, writes that could not be made when they were asked for (another program
  /// held the file); the engine calls it once a frame. Never blocks for more than a few
  /// milliseconds.
  virtual void RetryPending() {}
  /// Whether some writes have not reached storage yet (lost if the process dies now).
  virtual bool HasPending() const { return false; }
  /// Whether what is written outlives the process (false for a store in memory, or a file that
  /// can only be read).
  virtual bool KeepsProgress() const { return true; }
  /// Why progress is not reaching storage now; None while it is (or the store cannot tell).
  virtual SaveProblem Problem() const { return SaveProblem::None; }
  /// Whether this is a saved game that can only be read: played from, never written, so its
  /// writes wait for nothing (they live in memory for this session).
  virtual bool IsReadOnly() const { return false; }
  /// Whether opening found a saved game it could not read, set it aside and started a new one.
  virtual bool StartedAfresh() const { return false; }

  /// Keeps a group open for its own lifetime: `PreferenceStore::Group g(store);`.
  class Group {
   public:
    explicit Group(PreferenceStore& store) : _store(store) { _store.BeginGroup(); }
    ~Group() { _store.EndGroup(); }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    PreferenceStore& _store;
  };

 protected:
  /// Logs, once per key for this store, that an int read found `found` instead.
  void ReportWrongKind(std::string_view key, std::string_view found, int defaultValue);
  /// Logs, once per key for this store, that a string read found `found` instead.
  void ReportWrongKind(std::string_view key, std::string_view found, std::string_view defaultValue);

 private:
  bool FirstWrongKindReport(std::string_view key);
  std::set<std::string, std::less<>> _wrongKindReported;
};

/// Keeps values in memory only; they are gone when the store is destroyed.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  /// `why` tells the player why nothing is saved (a game beside another keeps it in memory).
  explicit MemoryPreferenceStore(SaveProblem why = SaveProblem::MemoryOnly) : _why(why) {}
  bool HasKey(std::string_view key) override;
  int GetInt(std::string_view key, int defaultValue = 0) override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<Entry> List() override;
  bool KeepsProgress() const override { return false; }
  SaveProblem Problem() const override { return _why; }

 private:
  SaveProblem _why;
  struct Value {
    Kind kind = Kind::Int;
    int intValue = 0;
    std::string stringValue;
  };
  std::map<std::string, Value, std::less<>> _values;
};

/// The local time as YYYYMMDD-HHMMSS, which names a store moved aside as unreadable.
std::string MovedAsideTimestamp();

/// A folder of the user's under the XDG base directory rules: `variable` when it holds an
/// absolute path, else $HOME/`underHome`; empty when neither is usable.
std::string UserFolder(const char* variable, const char* underHome);
/// The default store file: $XDG_DATA_HOME/soulroad/prefs.db, else
/// $HOME/.local/share/soulroad/prefs.db; empty when neither variable is usable.
std::string DefaultPreferencePath();

}  // namespace platform
