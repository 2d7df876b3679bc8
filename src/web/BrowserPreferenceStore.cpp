/*
 * Keeps a game's settings as escaped text pairs in a key/value storage, behind the PreferenceStore
 * interface. Open decides what the caller gets: a store over the pairs found, a fresh one, or one
 * that lives in memory. Setters turn a value into tagged text and queue it in _pending, which
 * Flush empties into the storage, at once or when a group ends. Reads look through that queue
 * before the storage, so a write that has not landed is still seen. After a refusal _problem holds
 * later writes back until RetryPending gets the whole queue through.
 */
#include "web/BrowserPreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/core/Log.h"

namespace platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Tab and newline fall below 0x20, so they are escaped too. That leaves both free to separate
// fields and lines in the journal.
bool Plain(unsigned char byte) { return byte >= 0x20 && byte <= 0x7e && byte != '%'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is never written, so it never reads back
}

// What a stored value holds. Ints and texts carry their value out.
enum class Holds { Int, String, Malformed, Unknown };

// Tells the kind from the two-character tag. Either pointer may be null when the caller wants only
// the other kind, and each is written only when the value reads as its kind, so a failed parse
// leaves the caller's variables alone.
Holds Parse(const std::string& stored, int* intValue, std::string* text) {
  std::string_view rest(stored);
  if (rest.size() >= 2 && rest.substr(0, 2) == "i:") {
    rest.remove_prefix(2);
    long long value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The whole rest must be one number that fits an int: "i:12x" stops at the x, and
    // "i:2147483648" fits long long but is one above INT_MAX, so both are malformed.
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty() || rest[0] == '+' ||
        value < INT_MIN || value > INT_MAX)
      return Holds::Malformed;
    if (intValue) *intValue = static_cast<int>(value);
    return Holds::Int;
  }
  if (rest.size() >= 2 && rest.substr(0, 2) == "s:") {
    std::string decoded;
    // Decoded into a local first, because a failed decode can leave the first part of the text
    // behind.
    if (!UnescapeStoredText(rest.substr(2), decoded)) return Holds::Malformed;
    if (text) *text = std::move(decoded);
    return Holds::String;
  }
  // Values without a known tag end here, the empty value and a lone "i" included.
  return Holds::Unknown;
}

// In words, for wrong-kind reports; literals only, as this runs on every bad read.
const char* Describe(Holds holds) {
  switch (holds) {
    case Holds::Int: return "a number";
    case Holds::String: return "text";
    case Holds::Malformed: return "a malformed value";
    case Holds::Unknown: break;
  }
  return "a value of an unknown kind";
}

std::unique_ptr<PreferenceStore> MemoryOnly(const std::string& where, const std::string& problem) {
  Log::Write(where + " " + problem +
             "; the game will run with default settings and nothing will be saved");
  return std::make_unique<MemoryPreferenceStore>();
}

// Copies every key under `from` to the same key under a free `<name>.corrupt-<time>/` and then
// removes the originals; on a refused copy nothing is removed. Returns the new prefix, or an
// empty string with why in `error`.
std::string MoveAside(KeyValueStorage& storage, const std::string& name,
                      const std::vector<std::string>& keys, std::string* error) {
  const std::string base = name + ".corrupt-" + MovedAsideTimestamp();
  std::string target = base;
  // The slash keeps a search for one set-aside save from matching its numbered neighbours. If the
  // base name is taken, the names tried next end in "-2", "-3" and so on.
  for (int n = 2; !storage.Keys(target + "/").empty(); ++n) target = base + "-" + std::to_string(n);
  std::vector<std::string> copied;
  for (const std::string& key : keys) {
    std::string value;
    // A key that is gone since the listing has nothing to copy and does not stop the move.
    if (!storage.Get(key, value)) continue;
    // Cuts the store's name off the front, so each key must begin with it: with name "soulroad",
    // "soulroad/k/hp" gives "/k/hp", which is put behind the new prefix.
    std::string copy = target + key.substr(name.size());
    if (!storage.Set(copy, value, error)) {
      for (const std::string& done : copied) storage.Remove(done);
      return {};
    }
    copied.push_back(std::move(copy));
  }
  // Reached only once every copy is in the storage, so a refusal part way leaves the originals in
  // place.
  for (const std::string& key : keys) storage.Remove(key);
  return target;
}

// Kept writes are tried again about four times a second at 60 frames a second.
constexpr int kRetryFrames = 15;

}  // namespace

bool MemoryKeyValueStorage::Available(std::string* /*reason*/) { return true; }

bool MemoryKeyValueStorage::Get(const std::string& key, std::string& value) {
  auto it = _pairs.find(key);
  if (it == _pairs.end()) return false;
  value = it->second;
  return true;
}

bool MemoryKeyValueStorage::Set(const std::string& key, const std::string& value,
                                std::string* /*error*/) {
  _pairs[key] = value;
  return true;
}

void MemoryKeyValueStorage::Remove(const std::string& key) { _pairs.erase(key); }

std::vector<std::string> MemoryKeyValueStorage::Keys(const std::string& prefix) {
  std::vector<std::string> keys;
  // The map is sorted, so the keys that share a prefix stand together, starting at lower_bound.
  // The first key without the prefix ends the search.
  for (auto it = _pairs.lower_bound(prefix); it != _pairs.end() && it->first.starts_with(prefix);
       ++it)
    keys.push_back(it->first);
  return keys;
}

// Works byte by byte, so a UTF-8 character of several bytes becomes several escapes. The text
// "50%" followed by a newline becomes "50%25%0A".
std::string EscapeStoredText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Without the cast, a byte above 0x7f could be negative where char is signed, and the shift
    // below would index outside kHex.
    auto byte = static_cast<unsigned char>(c);
    if (Plain(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

// Strict on purpose of a single stored form: "%41" is refused because 'A' is stored plain, and
// "%0a" because its hex is lower case. On false, out may hold the part decoded so far.
bool UnescapeStoredText(std::string_view stored, std::string& out) {
  out.clear();
  for (size_t i = 0; i < stored.size(); ++i) {
    auto byte = static_cast<unsigned char>(stored[i]);
    if (byte != '%') {
      if (!Plain(byte)) return false;
      out += stored[i];
      continue;
    }
    // Both hex digits must be there: in "%4" the index i + 2 equals the size, so it is refused
    // before reading past the end.
    if (i + 2 >= stored.size()) return false;
    int high = HexDigit(stored[i + 1]), low = HexDigit(stored[i + 2]);
    if (high < 0 || low < 0) return false;
    auto decoded = static_cast<unsigned char>(high * 16 + low);
    // A byte that never needs escaping was not written escaped: one text, one stored form.
    if (Plain(decoded)) return false;
    out += static_cast<char>(decoded);
    i += 2;
  }
  return true;
}

// The two derived names read _name, not the parameter, which has been moved from by then. This
// relies on _name being declared before them in the class.
BrowserPreferenceStore::BrowserPreferenceStore(std::shared_ptr<KeyValueStorage> storage,
                                               std::string name)
    : _storage(std::move(storage)),
      _name(std::move(name)),
      _keyPrefix(_name + "/k/"),
      _journalKey(_name + "/journal") {}

// Makes a last attempt without waiting for the retry countdown. _otherGame is tested first, so a
// store that must not save never reaches Flush. A failed Flush leaves the queue whole, so the
// count covers every kept write.
BrowserPreferenceStore::~BrowserPreferenceStore() {
  if (!_otherGame && !_pending.empty() && Flush() != SaveProblem::None)
    Log::Write("Saved game in the browser's storage (" + _name +
               "): " + std::to_string(_pending.size()) + " change(s) could not be saved (" +
               _writeError + ")");
}

std::unique_ptr<PreferenceStore> BrowserPreferenceStore::Open(
    std::shared_ptr<KeyValueStorage> storage, const std::string& name, bool anotherGameHasIt) {
  const std::string where = "Saved game in the browser's storage (" + name + ")";
  std::string reason;
  if (!storage) return MemoryOnly(where, "has no storage to live in");
  if (!storage->Available(&reason))
    return MemoryOnly(where, "could not be opened (" + reason + ")");
  const std::string prefix = name + "/";
  const std::string formatKey = prefix + "format";
  std::string format;
  const bool marked = storage->Get(formatKey, format);
  // The constructor is private, so make_unique could not call it.
  std::unique_ptr<BrowserPreferenceStore> store(new BrowserPreferenceStore(storage, name));
  // Must be set before Replay, which checks it to decide whether it may write to the storage.
  store->_otherGame = anotherGameHasIt;
  if (marked && format == kFormat) {
    store->Replay();
    if (anotherGameHasIt)
      Log::Write(where + " is open in another game; this one plays from it without saving");
    return store;
  }
  if (anotherGameHasIt) {
    // Starting or setting aside the save is the other game's to do.
    Log::Write(where +
               " is open in another game and holds no save this one can read; it plays "
               "on defaults without saving");
    return std::make_unique<MemoryPreferenceStore>(SaveProblem::OtherGame);
  }

  // The prefix ends in a slash, so saves set aside earlier under "<name>.corrupt-" are not among
  // these keys.
  std::vector<std::string> keys = storage->Keys(prefix);
  // Nothing at all under the name means a first start, and only the version mark is written. Keys
  // without a mark are moved aside below instead.
  if (!marked && keys.empty()) {
    if (!storage->Set(formatKey, kFormat, &reason))
      return MemoryOnly(where, "could not be started (" + reason + ")");
    return store;
  }
  const std::string problem = marked ? "it has format version \"" + Log::Printable(format) +
                                           "\", this game reads " + kFormat
                                     : "it has no format version";
  std::string movedTo = MoveAside(*storage, name, keys, &reason);
  if (movedTo.empty())
    return MemoryOnly(
        where, "could not be read (" + problem + ") and could not be moved aside (" + reason + ")");
  // Written after the move, since the old mark is among the keys moved and removed.
  if (!storage->Set(formatKey, kFormat, &reason))
    return MemoryOnly(where, "could not be read (" + problem + "); it was moved to " + movedTo +
                                 ", but a fresh one could not be started (" + reason + ")");
  Log::Write(where + " could not be read (" + problem + "); it was moved to " + movedTo +
             " and a fresh one started");
  store->_startedAfresh = true;
  return store;
}

// Reads the journal into _pending, then flushes it. Some of its writes may have landed before, but
// repeating them is harmless: each sets a whole value or removes a key. One bad line drops the
// entire journal, so half a group is not applied.
void BrowserPreferenceStore::Replay() {
  std::string journal;
  if (!_storage->Get(_journalKey, journal)) return;
  std::vector<Op> ops;
  bool readable = true;
  for (size_t start = 0; start < journal.size() && readable;) {
    size_t end = journal.find('\n', start);
    // The last line has no newline after it. Its end becomes the journal's size, and start then
    // moves past that and ends the loop.
    if (end == std::string::npos) end = journal.size();
    std::string_view line(journal.data() + start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    Op op;
    // "+soulroad/k/hp", a tab and "i:5" split at the first tab into key and value. A removal has
    // no value, so a tab in its line makes it unreadable.
    if (line.starts_with('+') && tab != std::string_view::npos) {
      op.stored = line.substr(1, tab - 1);
      op.value = line.substr(tab + 1);
    } else if (line.starts_with('-') && tab == std::string_view::npos) {
      op.stored = line.substr(1);
      op.remove = true;
    } else {
      readable = false;
    }
    // Only the store's own keys: a journal never writes anywhere else.
    readable = readable && op.stored.starts_with(_keyPrefix);
    ops.push_back(std::move(op));
  }
  if (!readable) {
    // The journal belongs to the game that saves, so it is left where it is.
    if (_otherGame) return;
    Log::Write("Saved game in the browser's storage (" + _name +
               "): an unfinished group of changes could not be read and was dropped");
    _storage->Remove(_journalKey);
    return;
  }
  _pending = std::move(ops);
  // The writes stay in memory, where Read and List lay them over the storage, so this game sees
  // the finished group without touching the save.
  if (_otherGame) return;
  if (SaveProblem why = Flush(); why != SaveProblem::None) Report(why);
}

std::string BrowserPreferenceStore::StoredKey(std::string_view key) const {
  return _keyPrefix + EscapeStoredText(key);
}

// Searches from the newest write back, so the latest for a key wins. A kept removal answers false
// at once, hiding the value the storage may still hold.
bool BrowserPreferenceStore::Read(const std::string& stored, std::string& value) {
  for (auto it = _pending.rbegin(); it != _pending.rend(); ++it) {
    if (it->stored != stored) continue;
    if (it->remove) return false;
    value = it->value;
    return true;
  }
  return _storage->Get(stored, value);
}

void BrowserPreferenceStore::Write(Op op) {
  // Drops the older write for the same key: setting hp to 5 and then 7 leaves only the 7, at the
  // end of the queue. The lambda reads op.stored, so op may be moved only afterwards.
  std::erase_if(_pending, [&op](const Op& kept) { return kept.stored == op.stored; });
  _pending.push_back(std::move(op));
  // Inside a group the writes wait for its end; behind a refusal they wait for the next retry;
  // another game's never leave memory.
  if (_otherGame || _groupDepth > 0 || _problem != SaveProblem::None) return;
  if (SaveProblem why = Flush(); why != SaveProblem::None) Report(why);
}

void BrowserPreferenceStore::EndGroup() {
  // Only the outermost end flushes: with two groups open, the first call takes the depth from 2 to
  // 1 and returns, the second reaches 0 and goes on. A call with no group open is ignored, so the
  // depth stays at zero or above.
  if (_groupDepth == 0 || --_groupDepth > 0 || _otherGame || _problem != SaveProblem::None) return;
  if (SaveProblem why = Flush(); why != SaveProblem::None) Report(why);
}

SaveProblem BrowserPreferenceStore::Flush() {
  if (_pending.empty()) return SaveProblem::None;
  // The storage reports a refusal only in words, so the kind is found by text. Browsers name a
  // full localStorage QuotaExceededError.
  const auto refused = [this] {
    return _writeError.find("Quota") != std::string::npos ? SaveProblem::DiskFull
                                                          : SaveProblem::WriteFailing;
  };
  // One write lands whole by itself; more go through the journal, so that a reload after a
  // refusal or a closed tab between them finds them all or makes them again.
  const bool journaled = _pending.size() > 1;
  if (journaled) {
    std::string journal;
    for (const Op& op : _pending) {
      if (!journal.empty()) journal += '\n';
      journal += (op.remove ? "-" : "+") + op.stored;
      if (!op.remove) journal += '\t' + op.value;
    }
    // If the journal itself is refused, none of the single writes has been tried and the queue is
    // intact.
    if (!_storage->Set(_journalKey, journal, &_writeError)) return refused();
  }
  for (const Op& op : _pending) {
    if (op.remove)
      _storage->Remove(op.stored);
    else if (!_storage->Set(op.stored, op.value, &_writeError))
      return refused();  // all are kept, and the journal stays for a reload to finish them
  }
  // Comes after the last single write; removed earlier, a tab closed in between would leave part
  // of the group with nothing to finish it from.
  if (journaled) _storage->Remove(_journalKey);
  _pending.clear();
  return SaveProblem::None;
}

void BrowserPreferenceStore::Report(SaveProblem problem) {
  // A reason that has not changed is not logged again, so repeated retries do not fill the log.
  if (problem == _problem) return;
  // Only the first refusal starts the countdown. A change of reason leaves it running.
  if (_problem == SaveProblem::None) _retryCountdown = kRetryFrames;
  _problem = problem;
  const std::string where = "Saved game in the browser's storage (" + _name + ")";
  if (problem == SaveProblem::DiskFull)
    Log::Write(where + " cannot be written: the storage is full (" + _writeError +
               "); the game keeps its progress and saves it as soon as there is room");
  else
    Log::Write(where + " cannot be written (" + _writeError +
               "); the game keeps its progress and tries again");
}

SaveProblem BrowserPreferenceStore::Problem() const {
  if (_otherGame) return SaveProblem::OtherGame;
  return _pending.empty() ? SaveProblem::None : _problem;
}

void BrowserPreferenceStore::RetryPending() {
  // An open group also holds the retry back, since flushing now would land only part of it.
  if (_pending.empty() || _groupDepth > 0 || _problem == SaveProblem::None) return;
  // Counts calls, not time: from 15, the fifteenth call reaches 0 and tries again.
  if (--_retryCountdown > 0) return;
  _retryCountdown = kRetryFrames;
  if (SaveProblem why = Flush(); why != SaveProblem::None) {
    Report(why);
    return;
  }
  // The message depends on the old _problem, so it is cleared only afterwards. Clearing it lets
  // Write and EndGroup flush directly again.
  Log::Write("Saved game in the browser's storage (" + _name + ")" +
             (_problem == SaveProblem::DiskFull ? " has room again" : " takes writes again") +
             "; the kept progress is saved");
  _problem = SaveProblem::None;
}

// Does not parse the value, so a key with a malformed value counts as present although both
// getters give their default for it.
bool BrowserPreferenceStore::HasKey(std::string_view key) {
  std::string stored;
  return Read(StoredKey(key), stored);
}

int BrowserPreferenceStore::GetInt(std::string_view key, int defaultValue) {
  std::string stored;
  // A missing key gives the default silently; only a value of the wrong kind is reported.
  if (!Read(StoredKey(key), stored)) return defaultValue;
  int value = 0;
  Holds holds = Parse(stored, &value, nullptr);
  if (holds == Holds::Int) return value;
  ReportWrongKind(key, Describe(holds), defaultValue);
  return defaultValue;
}

void BrowserPreferenceStore::SetInt(std::string_view key, int value) {
  Write({StoredKey(key), false, "i:" + std::to_string(value)});
}

std::string BrowserPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  std::string stored;
  if (!Read(StoredKey(key), stored)) return std::string(defaultValue);
  std::string text;
  Holds holds = Parse(stored, nullptr, &text);
  if (holds == Holds::String) return text;
  ReportWrongKind(key, Describe(holds), defaultValue);
  return std::string(defaultValue);
}

void BrowserPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write({StoredKey(key), false, "s:" + EscapeStoredText(value)});
}

// Queued like a set, even when the key does not exist, so it follows the same group and retry
// rules.
void BrowserPreferenceStore::DeleteKey(std::string_view key) { Write({StoredKey(key), true, {}}); }

std::vector<PreferenceStore::Entry> BrowserPreferenceStore::List() {
  // The stored values by stored key, with the kept writes over them.
  std::map<std::string, std::string> values;
  for (const std::string& stored : _storage->Keys(_keyPrefix)) {
    std::string value;
    if (_storage->Get(stored, value)) values[stored] = std::move(value);
  }
  // Oldest first, so a later write for a key ends up on top.
  for (const Op& op : _pending) {
    if (op.remove)
      values.erase(op.stored);
    else
      values[op.stored] = op.value;
  }
  std::vector<Entry> entries;
  for (const auto& [stored, value] : values) {
    Entry entry{{}, Kind::Int, 0, {}};
    if (!UnescapeStoredText(std::string_view(stored).substr(_keyPrefix.size()), entry.key))
      continue;
    Holds holds = Parse(value, &entry.intValue, &entry.stringValue);
    if (holds != Holds::Int && holds != Holds::String) continue;
    entry.kind = holds == Holds::Int ? Kind::Int : Kind::String;
    entries.push_back(std::move(entry));
  }
  // The map was ordered by stored key, which can differ from the order of the real keys: a key
  // starting with byte 0xC3 is stored as "%C3" and stands before "A", but sorts after it once
  // decoded.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace platform
