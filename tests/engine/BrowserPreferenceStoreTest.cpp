// The browser's store over an in-memory storage: the stored form, reopening, data it cannot
// read and a storage that refuses. The behaviour it shares with the other stores is tested with
// them in PreferenceStoreTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "web/BrowserPreferenceStore.h"

namespace platform {
namespace {

using Kind = PreferenceStore::Kind;
using Entry = PreferenceStore::Entry;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// A storage that can be made unusable or full, as a browser's can.
class FlakyStorage final : public KeyValueStorage {
 public:
  bool Available(std::string* reason) override {
    if (unavailable) *reason = "SecurityError: access is denied";
    return !unavailable && memory.Available(reason);
  }
  bool Get(const std::string& key, std::string& value) override { return memory.Get(key, value); }
  // The countdown latches: with writesLeft at 1 the first write goes through and leaves 0, and the
  // second sets full and is refused, as are those after it. To make room again a test has to clear
  // both, since a writesLeft of 0 would set full once more. Reads and removals go on working in a
  // full storage.
  bool Set(const std::string& key, const std::string& value, std::string* error) override {
    if (writesLeft == 0) full = true;
    if (writesLeft > 0) --writesLeft;
    if (full) {
      *error = "QuotaExceededError: the quota has been exceeded";
      return false;
    }
    return memory.Set(key, value, error);
  }
  void Remove(const std::string& key) override { memory.Remove(key); }
  std::vector<std::string> Keys(const std::string& prefix) override { return memory.Keys(prefix); }
  const std::map<std::string, std::string>& Pairs() const { return memory.Pairs(); }

  // Tests plant pairs here directly, which skips the refusals and the countdown.
  MemoryKeyValueStorage memory;
  bool unavailable = false;
  bool full = false;
  int writesLeft = -1;  // full after that many more writes; -1 never
};

class BrowserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::CaptureStart();
  }
  void TearDown() override {
    Log::CaptureStop();
    Log::SetQuiet(false);
  }
  // Another store over the same storage, which stands for a reloaded page; an earlier store may
  // still be open.
  std::unique_ptr<PreferenceStore> Open() { return BrowserPreferenceStore::Open(_storage); }
  /// The stored pairs whose key begins with prefix.
  std::map<std::string, std::string> PairsUnder(const std::string& prefix) const {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : _storage->Pairs())
      if (key.starts_with(prefix)) out.emplace(key, value);
    return out;
  }
  // Shared with the stores opened on it, so its content outlives them. Some tests replace it to
  // begin a case with an empty storage.
  std::shared_ptr<FlakyStorage> _storage = std::make_shared<FlakyStorage>();
};

TEST_F(BrowserStoreTest, StoresEveryKeyAndValueAsPrintableAsciiOfOneForm) {
  struct Case {
    Entry entry;
    const char* storedKey;
    const char* storedValue;
  };
  // A stored key is soulroad/k/ followed by the escaped key; a value is i: or s: followed by its
  // text. The percent sign and bytes outside printable ASCII become % and two capital hex digits,
  // so 100% is stored as 100%25. Spaces and slashes stay as they are.
  const Case cases[] = {
      {{"CoinsOwned", Kind::String, 0, "5000"}, "soulroad/k/CoinsOwned", "s:5000"},
      {{"LevelIndex", Kind::Int, 3, ""}, "soulroad/k/LevelIndex", "i:3"},
      {{"min", Kind::Int, INT_MIN, ""}, "soulroad/k/min", "i:-2147483648"},
      {{"", Kind::String, 0, ""}, "soulroad/k/", "s:"},
      {{"100%", Kind::String, 0, "a%b"}, "soulroad/k/100%25", "s:a%25b"},
      // A key that looks escaped stays apart from the key it would decode to.
      {{"%41", Kind::Int, 1, ""}, "soulroad/k/%2541", "i:1"},
      {{"A", Kind::Int, 2, ""}, "soulroad/k/A", "i:2"},
      {{"a/k/b c", Kind::Int, 4, ""}, "soulroad/k/a/k/b c", "i:4"},
      {{std::string("nul\0\n", 5), Kind::String, 0, "\x7f"}, "soulroad/k/nul%00%0A", "s:%7F"},
      {{"имя", Kind::String, 0, "✓"}, "soulroad/k/%D0%B8%D0%BC%D1%8F", "s:%E2%9C%93"},
  };
  {
    auto store = Open();
    for (const auto& c : cases) {
      if (c.entry.kind == Kind::Int)
        store->SetInt(c.entry.key, c.entry.intValue);
      else
        store->SetString(c.entry.key, c.entry.stringValue);
    }
  }
  // A new store also writes its format version, without which a later Open would not accept the
  // data.
  std::map<std::string, std::string> expected{{"soulroad/format", "1"}};
  std::vector<Entry> entries;
  for (const auto& c : cases) {
    expected.emplace(c.storedKey, c.storedValue);
    entries.push_back(c.entry);
  }
  EXPECT_EQ(_storage->Pairs(), expected);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
  EXPECT_EQ(Open()->List(), entries);  // what a reloaded page reads
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

TEST(StoredTextEscape, RefusesWhatItNeverWrites) {
  std::string out;
  // These are texts the escaping does not produce: cut short, not hex, lower-case digits, an
  // escaped character that needs no escape, or a raw byte that does. Refusing them keeps the
  // mapping one to one, so two stored keys cannot stand for the same key.
  for (const char* stored : {"%", "%4", "%4g", "%e2", "%41", "%20", "tab\there", "\xc3\xa9"}) {
    SCOPED_TRACE(stored);
    EXPECT_FALSE(UnescapeStoredText(stored, out));
  }
  EXPECT_TRUE(UnescapeStoredText("a%25%00", out));
  EXPECT_EQ(out, std::string("a%\0", 3));
}

TEST_F(BrowserStoreTest, EntriesItCannotReadAreWrongKindAndLeftOutOfTheList) {
  auto store = Open();
  store->SetInt("ok", 1);
  const std::map<std::string, std::string> planted{
      {"soulroad/k/future", "f:7"},        {"soulroad/k/huge", "i:1099511627776"},
      {"soulroad/k/plus", "i:+5"},         {"soulroad/k/textual", "i:twelve"},
      {"soulroad/k/badText", "s:%zz"},     {"soulroad/k/bad%zzKey", "i:5"},
      {"soulroad/stray", "not a setting"},
  };
  // Planted after the store was opened, yet the lookups below find them, so they cannot rest on a
  // copy made by Open. The huge number is 2 to the power 40, too large for a 32-bit int, and +5 is
  // refused because the store writes no plus sign.
  for (const auto& [key, value] : planted) _storage->memory.Set(key, value, nullptr);
  struct Case {
    const char* key;
    const char* found;
  };
  for (const Case& c : {Case{"future", "a value of an unknown kind"},
                        {"huge", "a malformed value"},
                        {"plus", "a malformed value"},
                        {"textual", "a malformed value"},
                        {"badText", "a malformed value"}}) {
    SCOPED_TRACE(c.key);
    // Starting the capture again empties it, so the count of 1 below belongs to this key alone.
    Log::CaptureStart();
    // The key is present, so HasKey is true, but its value cannot be read as an int and GetInt
    // falls back to the given default of 3.
    EXPECT_TRUE(store->HasKey(c.key));
    EXPECT_EQ(store->GetInt(c.key, 3), 3);
    ASSERT_EQ(Log::Captured().size(), 1u) << Joined(Log::Captured());
    EXPECT_NE(Log::Captured()[0].find(std::string("'") + c.key + "' holds " + c.found),
              std::string::npos)
        << Log::Captured()[0];
  }
  // The loop does not ask for the entry with the undecodable key or the one outside soulroad/k/;
  // List is what shows that they are passed over.
  EXPECT_EQ(store->List(), (std::vector<Entry>{{"ok", Kind::Int, 1, ""}}));
  EXPECT_EQ(_storage->Pairs().at("soulroad/k/huge"), "i:1099511627776");  // kept as found
}

struct BadStore {
  const char* name;
  std::map<std::string, std::string> pairs;
  const char* reason;  // expected in the report
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const BadStore& store, std::ostream* out) { *out << store.name; }

class UnreadableStoreTest : public BrowserStoreTest,
                            public ::testing::WithParamInterface<BadStore> {};

TEST_P(UnreadableStoreTest, IsMovedAsideIntactAndReplaced) {
  for (const auto& [key, value] : GetParam().pairs) _storage->memory.Set(key, value, nullptr);
  _storage->memory.Set("other-game/k/coins", "i:9", nullptr);
  {
    auto store = Open();
    EXPECT_TRUE(store->List().empty());
    EXPECT_TRUE(store->StartedAfresh());
    // Written to the fresh store, to be found again by the reopening below, which must neither
    // report nor move anything.
    store->SetString("name", "Ada");
  }
  const auto& lines = Log::Captured();
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_NE(lines[0].find("Saved game in the browser's storage (soulroad) could not be read ("),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("; it was moved to soulroad.corrupt-"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" and a fresh one started"), std::string::npos) << lines[0];

  // The copy holds every pair as it was, under the moved-to name; nothing else was touched.
  std::string movedTo = lines[0].substr(lines[0].find("soulroad.corrupt-"));
  movedTo = movedTo.substr(0, movedTo.find(' '));
  // Replacing the prefix gives the copied key: soulroad/format becomes the moved-to name followed
  // by /format.
  std::map<std::string, std::string> expected;
  for (const auto& [key, value] : GetParam().pairs)
    expected.emplace(movedTo + key.substr(std::string("soulroad").size()), value);
  EXPECT_EQ(PairsUnder(movedTo + "/"), expected);
  EXPECT_EQ(_storage->Pairs().at("other-game/k/coins"), "i:9");

  Log::CaptureStart();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetString("name"), "Ada");
  EXPECT_FALSE(reopened->StartedAfresh());
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

// A format other than 1, or pairs under the prefix without a format, make the whole store
// unreadable, even when an entry such as i:5 could be parsed. The unprintable byte in the garbled
// version appears escaped in the report.
INSTANTIATE_TEST_SUITE_P(
    Stores, UnreadableStoreTest,
    ::testing::Values(
        BadStore{"NewerFormat",
                 {{"soulroad/format", "2"}, {"soulroad/k/coins", "i:5"}},
                 "it has format version \"2\", this game reads 1"},
        BadStore{"GarbledFormat", {{"soulroad/format", "\x01zz"}}, "format version \"\\x01zz\""},
        BadStore{"NoFormat",
                 {{"soulroad/k/coins", "s:12"}, {"soulroad/junk", "?"}},
                 "it has no format version"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BrowserStoreTest, RepeatedMovesNeverOverwriteAnEarlierCopy) {
  // Opening moves the bad store aside and writes a fresh one, whose format the next round
  // overwrites to make it bad again. Three moves in quick succession need three different names.
  for (const char* version : {"7", "8", "9"}) {
    _storage->memory.Set("soulroad/format", version, nullptr);
    Open();
  }
  std::vector<std::string> copies;
  for (const auto& [key, value] : PairsUnder("soulroad.corrupt-"))
    if (key.ends_with("/format")) copies.push_back(value);
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"7", "8", "9"}));
}

TEST_F(BrowserStoreTest, UnusableStorageKeepsTheGameInMemory) {
  struct Case {
    const char* name;
    bool unavailable, full;
    std::map<std::string, std::string> pairs;
    const char* reason;
  };
  // FullWhenNew fails on the first write of a new store. FullWhenMoving holds a format the store
  // does not accept and has no room for the copy, so the original has to stay in place.
  const Case cases[] = {
      {"Disabled", true, false, {}, "could not be opened (SecurityError: access is denied)"},
      {"FullWhenNew", false, true, {}, "could not be started (QuotaExceededError"},
      {"FullWhenMoving", false, true, {{"soulroad/format", "2"}}, "could not be moved aside ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _storage = std::make_shared<FlakyStorage>();
    for (const auto& [key, value] : c.pairs) _storage->memory.Set(key, value, nullptr);
    _storage->unavailable = c.unavailable;
    _storage->full = c.full;
    Log::CaptureStart();
    auto store = Open();
    const auto& lines = Log::Captured();
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("default settings and nothing will be saved"), std::string::npos);
    // The store still works from memory, and this write must not reach the storage.
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(_storage->Pairs(), c.pairs);  // what it could not read is left as it was
  }
}

// The engine's call once a frame, for as many frames as it takes to retry.
void RetryFor(PreferenceStore& store, int frames) {
  for (int i = 0; i < frames; ++i) store.RetryPending();
}

TEST_F(BrowserStoreTest, RefusedWritesAreKeptReportedOnceAndSavedWhenThereIsRoom) {
  auto store = Open();
  store->SetInt("coins", 1);
  _storage->full = true;
  store->SetInt("coins", 2);
  store->SetString("name", "Ada");
  // Replaces the refused 2, so 3 is the value that lands once there is room.
  store->SetInt("coins", 3);
  EXPECT_EQ(store->GetInt("coins"), 3);  // kept, and read back
  EXPECT_EQ(store->GetString("name"), "Ada");
  EXPECT_EQ(store->Problem(), SaveProblem::DiskFull);
  EXPECT_TRUE(store->HasPending());
  // These retries fail without a further report: the log ends with two lines, one for the full
  // storage and one for the room.
  RetryFor(*store, 30);
  EXPECT_EQ(Open()->GetInt("coins"), 1);  // a reload now finds the last write that landed
  _storage->full = false;
  RetryFor(*store, 30);
  EXPECT_EQ(store->Problem(), SaveProblem::None);
  auto reloaded = Open();
  EXPECT_EQ(reloaded->GetInt("coins"), 3);
  EXPECT_EQ(reloaded->GetString("name"), "Ada");
  const auto& lines = Log::Captured();
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  EXPECT_NE(lines[0].find("the storage is full (QuotaExceededError"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("has room again"), std::string::npos) << lines[1];
}

// A purchase: the balance, the band and the button's level, as IncrementalUpgrade writes them.
void Purchase(PreferenceStore& store) {
  // The writes belong together while this object lives; its end, on return, closes the group.
  PreferenceStore::Group purchase(store);
  store.SetString("coins", "4800");
  store.SetString("band", "red");
  store.SetInt("level", 2);
}

TEST_F(BrowserStoreTest, AGroupLandsAllOrNoneWhenTheStorageFillsOrThePageDiesBetweenWrites) {
  struct Case {
    const char* name;
    int writesLeft;  // before the storage refuses
    bool reloadFindsIt;
  };
  for (const Case& c : {Case{"refused at once", 0, false}, Case{"after its journal", 1, true},
                        Case{"halfway", 2, true}, Case{"with room", -1, true}}) {
    SCOPED_TRACE(c.name);
    _storage = std::make_shared<FlakyStorage>();
    auto store = Open();
    store->SetString("coins", "5000");
    // Set after the first balance is stored, so the countdown covers the purchase alone. The group
    // writes a journal first and then its entries. With 0 nothing lands and the reload shows 5000;
    // with 1 just the journal lands; with 2 the journal and one entry do. In the latter two cases
    // the next Open completes the purchase from the journal.
    _storage->writesLeft = c.writesLeft;
    Purchase(*store);
    EXPECT_EQ(store->GetString("coins"), "4800");
    // The page is gone with what it kept; the next one opens on what the storage holds.
    _storage->full = false;
    // The reload needs room too, since it has to write the entries held in the journal before
    // dropping it.
    _storage->writesLeft = -1;
    auto reloaded = Open();
    const std::vector<Entry> all = c.reloadFindsIt
                                       ? std::vector<Entry>{{"band", Kind::String, 0, "red"},
                                                            {"coins", Kind::String, 0, "4800"},
                                                            {"level", Kind::Int, 2, ""}}
                                       : std::vector<Entry>{{"coins", Kind::String, 0, "5000"}};
    EXPECT_EQ(reloaded->List(), all);
    EXPECT_TRUE(PairsUnder("soulroad/journal").empty());
    _storage->full = true;  // a killed page saves nothing more
    store.reset();
  }
}

TEST_F(BrowserStoreTest, AnotherGamesStorePlaysFromTheSaveAndWritesNothing) {
  // Without a save to read, it starts nothing in the storage either.
  auto early = BrowserPreferenceStore::Open(_storage, "soulroad", true);
  // The third argument marks the save as in use by another game: the store reads it but keeps its
  // own writes in memory.
  EXPECT_EQ(early->Problem(), SaveProblem::OtherGame);
  EXPECT_TRUE(_storage->Pairs().empty());

  auto owner = Open();
  owner->SetString("coins", "5000");
  const auto stored = _storage->Pairs();
  auto second = BrowserPreferenceStore::Open(_storage, "soulroad", true);
  EXPECT_EQ(second->GetString("coins"), "5000");
  Purchase(*second);
  // Deleting hides the stored coins from this store alone; the storage still has them.
  second->DeleteKey("coins");
  second->RetryPending();
  EXPECT_FALSE(second->HasKey("coins"));  // its own writes, read back
  EXPECT_EQ(second->GetString("band"), "red");
  EXPECT_EQ(second->Problem(), SaveProblem::OtherGame);
  EXPECT_FALSE(second->KeepsProgress());
  // Closing the store must not flush its writes either, so the comparison with the stored pairs
  // comes after it.
  second.reset();
  EXPECT_EQ(_storage->Pairs(), stored);
}

}  // namespace
}  // namespace platform
