/*
 * Runs one set of behaviour tests over the memory, SQLite and browser stores, then tests what only
 * the SQLite store and the default path must do. The shared tests take a Backend whose open
 * function builds a store for a path in a temporary directory. The SQLite tests reopen the same
 * path, kill a writing process, or plant a bad file first, then look at the store, the directory
 * and the captured log together. The log counts as a result: ordinary use must leave it empty, and
 * a problem must leave the expected number of lines.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/RawSql.h"
#include "web/BrowserPreferenceStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = PreferenceStore::Kind;
using Entry = PreferenceStore::Entry;

// A file that cannot be opened reads as an empty string, so callers that care whether it exists
// must check that separately. Binary mode keeps the bytes exact for comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are on file before the caller's next line.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on a file through a connection of its own, as another program would.
using testsupport::Exec;

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// Keys and values chosen to break naive SQL, byte order and string handling.
std::vector<Entry> TrickyEntries() {
  // The strings with an embedded NUL pass their length, 7 and 3, because the plain constructor
  // would stop at the NUL and the case would test nothing. The field an entry's kind does not use
  // stays 0 or "", which is what List is expected to return there.
  return {
      {"coins", Kind::Int, 1250, ""},
      {"min", Kind::Int, INT_MIN, ""},
      {"max", Kind::Int, INT_MAX, ""},
      {"Zebra", Kind::Int, 0, ""},
      {"", Kind::String, 0, "empty key"},
      {"empty", Kind::String, 0, ""},
      {"quote's \"double\"", Kind::String, 0, "it's \"quoted\""},
      {"semi;colon", Kind::String, 0, "'); DROP TABLE prefs; --"},
      {"имя 🎮", Kind::String, 0, "Ада ✓"},
      {std::string("nul\0key", 7), Kind::String, 0, std::string("a\0b", 3)},
      {"new\nline", Kind::Int, -7, ""},
  };
}

// Picks the setter by kind, so an entry's unused value field never reaches the store.
void Store(PreferenceStore& store, const std::vector<Entry>& entries) {
  for (const auto& e : entries) {
    if (e.kind == Kind::Int)
      store.SetInt(e.key, e.intValue);
    else
      store.SetString(e.key, e.stringValue);
  }
}

// std::string compares bytes as unsigned values, so "" comes first, "Zebra" precedes "coins", and
// the Cyrillic key follows the ASCII ones. List must return this same order in each backend.
std::vector<Entry> SortedByKey(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
  return entries;
}

class TempDirTest : public LoggedTempDirTest {
 protected:
  // Only names the file. Nothing exists there until a test writes it or opens a store on it.
  std::string Path() const { return (_dir / "prefs.db").string(); }
  /// Names of the moved-aside copies of prefs.db (not their companions), sorted.
  std::vector<std::string> CorruptNames() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(_dir)) {
      std::string name = item.path().filename().string();
      // A moved database may bring its -wal and -shm files along under the same prefix. Counting
      // them would make one moved database look like several.
      bool companion = name.ends_with("-wal") || name.ends_with("-shm");
      if (name.starts_with("prefs.db.corrupt-") && !companion) names.push_back(name);
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A backend under test: how to open it, and whether opening must create a file at the given path.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::string& path)> open;
  bool onDisk;
};

// GoogleTest finds this through the argument's namespace and prints the name, instead of dumping
// the struct's raw bytes in failure messages.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

class PreferenceStoreBehaviour : public TempDirTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    _store = GetParam().open(Path());
    ASSERT_NE(_store, nullptr);
    // The SQLite file must exist as soon as Open returns, before any value is set. The other two
    // backends must leave the path untouched.
    ASSERT_EQ(fs::exists(Path()), GetParam().onDisk) << Joined(Log::Captured());
    ASSERT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
  }
  void TearDown() override {
    // Closes the store before the base fixture tears down, the reverse of the order in SetUp.
    _store.reset();
    TempDirTest::TearDown();
  }

  std::unique_ptr<PreferenceStore> _store;
};

TEST_P(PreferenceStoreBehaviour, RoundTripsEveryKeyAndValue) {
  Store(*_store, TrickyEntries());
  for (const auto& e : TrickyEntries()) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(_store->HasKey(e.key));
    // The fallbacks 99 and "default" match no stored value, so a lookup that misses cannot pass
    // for a hit.
    if (e.kind == Kind::Int)
      EXPECT_EQ(_store->GetInt(e.key, 99), e.intValue);
    else
      EXPECT_EQ(_store->GetString(e.key, "default"), e.stringValue);
  }
  // Comparing the whole list also catches extra rows, such as two keys stored where one was meant.
  EXPECT_EQ(_store->List(), SortedByKey(TrickyEntries()));
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

TEST_P(PreferenceStoreBehaviour, NullViewsAreEmptyStrings) {
  // A default-constructed view has a null data pointer, and SQLite binds a null text pointer as
  // SQL NULL. The store must still treat it as "", both as key and as value.
  _store->SetString(std::string_view(), std::string_view());
  EXPECT_TRUE(_store->HasKey(""));
  EXPECT_EQ(_store->GetString("", "default"), "");
  EXPECT_EQ(_store->List(), (std::vector<Entry>{{"", Kind::String, 0, ""}}));
}

TEST_P(PreferenceStoreBehaviour, MissingKeyGivesDefaultSilently) {
  EXPECT_FALSE(_store->HasKey("coins"));
  EXPECT_EQ(_store->GetInt("coins"), 0);
  EXPECT_EQ(_store->GetInt("coins", 42), 42);
  EXPECT_EQ(_store->GetString("name"), "");
  EXPECT_EQ(_store->GetString("name", "Ada"), "Ada");
  // Deleting a key that is not there is allowed: it adds nothing and logs nothing.
  _store->DeleteKey("coins");
  EXPECT_TRUE(_store->List().empty());
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

TEST_P(PreferenceStoreBehaviour, SettingReplacesValueAndKind) {
  _store->SetInt("best", 1);
  _store->SetInt("best", 2);
  EXPECT_EQ(_store->GetInt("best"), 2);
  _store->SetString("best", "two");
  EXPECT_EQ(_store->GetString("best"), "two");
  // A key holds one value of one kind. After the string replaces the number 2, an integer read
  // gives the caller's default -1, not the old number.
  EXPECT_EQ(_store->GetInt("best", -1), -1);
  EXPECT_EQ(_store->List(), (std::vector<Entry>{{"best", Kind::String, 0, "two"}}));
  _store->SetInt("best", 3);
  EXPECT_EQ(_store->GetInt("best"), 3);
  EXPECT_EQ(_store->GetString("best", "none"), "none");
  EXPECT_EQ(_store->List(), (std::vector<Entry>{{"best", Kind::Int, 3, ""}}));
}

// Five mismatched reads give only two lines, one for each key, in the order the keys were first
// misread. The reads of the right kind in between add nothing.
TEST_P(PreferenceStoreBehaviour, WrongKindIsReportedOncePerKey) {
  _store->SetString("name", "Ada");
  _store->SetInt("coins", 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(_store->GetInt("name", 7), 7);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(_store->GetString("coins", "none"), "none");
  EXPECT_EQ(_store->GetString("name"), "Ada");
  EXPECT_EQ(_store->GetInt("coins"), 5);
  const auto& lines = Log::Captured();
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  // The message quotes the default the caller passed, so a number appears bare and a string in
  // quotes.
  EXPECT_NE(lines[0].find("'name' holds text, not a number; using the default 7"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("'coins' holds a number, not text; using the default \"none\""),
            std::string::npos)
      << lines[1];
}

TEST_P(PreferenceStoreBehaviour, DeleteRemovesOnlyThatKey) {
  _store->SetInt("a", 1);
  _store->SetString("b", "bee");
  _store->DeleteKey("a");
  EXPECT_FALSE(_store->HasKey("a"));
  EXPECT_EQ(_store->GetInt("a", 9), 9);
  EXPECT_EQ(_store->List(), (std::vector<Entry>{{"b", Kind::String, 0, "bee"}}));
  // A deleted key can be set again and behaves like a new one.
  _store->SetInt("a", 2);
  EXPECT_EQ(_store->GetInt("a"), 2);
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PreferenceStoreBehaviour,
    ::testing::Values(
        Backend{"Memory",
                [](const std::string&) { return std::make_unique<MemoryPreferenceStore>(); },
                false},
        Backend{"Sqlite", [](const std::string& path) { return SqlitePreferenceStore::Open(path); },
                true},
        Backend{"Browser",
                [](const std::string&) {
                  // Each open gets a storage object of its own, so nothing carries over from one
                  // test to the next.
                  return BrowserPreferenceStore::Open(std::make_shared<MemoryKeyValueStorage>());
                },
                false}),
    [](const auto& param) { return std::string(param.param.name); });

using SqlitePreferenceStoreTest = TempDirTest;

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveReopening) {
  // The store is a temporary, destroyed at the end of this statement, so its connection is gone
  // before the next line opens the file again.
  Store(*SqlitePreferenceStore::Open(Path()), TrickyEntries());
  auto store = SqlitePreferenceStore::Open(Path());
  EXPECT_EQ(store->List(), SortedByKey(TrickyEntries()));
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

// Both stores stay open throughout, so each read must reflect the file as it is now. A store that
// answered from values loaded at opening would fail here.
TEST_F(SqlitePreferenceStoreTest, StoresOnOneFileSeeEachOthersWrites) {
  auto first = SqlitePreferenceStore::Open(Path());
  auto second = SqlitePreferenceStore::Open(Path());
  first->SetInt("coins", 1);
  EXPECT_EQ(second->GetInt("coins"), 1);
  second->SetString("coins", "many");
  EXPECT_EQ(first->GetString("coins"), "many");
  first->DeleteKey("coins");
  EXPECT_FALSE(second->HasKey("coins"));
}

TEST_F(SqlitePreferenceStoreTest, AcknowledgedWritesSurviveKill) {
  // The child writes far more than it can finish before the parent kills it.
  constexpr int kWrites = 1000000;
  // The parent waits for index 300, which means at least 301 finished writes, numbered from 0.
  constexpr int kKillAfter = 300;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The child leaves only through _exit or the kill, so it never returns into GoogleTest to run
  // the remaining tests a second time.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto store = SqlitePreferenceStore::Open(Path());
    for (int i = 0; i < kWrites; ++i) {
      if (i % 2 == 0)
        store->SetInt("int" + std::to_string(i), i);
      else
        store->SetString("str" + std::to_string(i), "value " + std::to_string(i));
      // The index is sent only after the setter has returned, so a number in the pipe vouches for
      // that write. An int is far below the pipe's atomic write limit, so the parent never sees
      // part of one.
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
    _exit(0);
  }
  // The parent must drop its copy of the write end. Otherwise the drain loop after the kill would
  // never reach end of file and would block for good.
  close(pipeFds[1]);
  int acknowledged = -1;
  int i = 0;
  while (acknowledged < kKillAfter && read(pipeFds[0], &i, sizeof i) == sizeof i) acknowledged = i;
  kill(child, SIGKILL);
  // Acknowledgements already in the pipe were sent after their Set returned: they count too.
  while (read(pipeFds[0], &i, sizeof i) == sizeof i) acknowledged = i;
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Shows that the child was still running when the signal came. A child that had left by itself
  // would prove nothing about surviving a kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child was not killed";
  ASSERT_GE(acknowledged, kKillAfter);

  auto store = SqlitePreferenceStore::Open(Path());
  // Checks every acknowledged index: 6 must be under "int6" as a number and 7 under "str7" as
  // "value 7". A later write may or may not have reached the file, so it is not checked.
  for (int k = 0; k <= acknowledged; ++k) {
    if (k % 2 == 0)
      ASSERT_EQ(store->GetInt("int" + std::to_string(k), -1), k);
    else
      ASSERT_EQ(store->GetString("str" + std::to_string(k)), "value " + std::to_string(k));
  }
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

// A way to plant an unusable file, with the text the log must give as the reason for rejecting it.
struct BadFile {
  const char* name;
  std::function<void(const fs::path& path)> make;
  const char* reason;  // expected in the report
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class InvalidFileTest : public TempDirTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InvalidFileTest, IsMovedAsideIntactAndReplaced) {
  GetParam().make(Path());
  // Read before the store opens, since the moved copy must match these bytes exactly.
  std::string original = ReadFile(Path());
  // Starts a new capture, so that anything logged while the file was being made does not count
  // towards the single line expected below.
  Log::CaptureStart();
  {
    auto store = SqlitePreferenceStore::Open(Path());
    EXPECT_TRUE(store->List().empty());
    // Goes into the fresh database. The block then closes the store, so the later reopening reads
    // the value from the file.
    store->SetString("name", "Ada");
  }
  std::vector<std::string> moved = CorruptNames();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(_dir / moved[0]), original);
  const auto& lines = Log::Captured();
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_NE(lines[0].find("Saved game at " + Path() + " could not be read ("), std::string::npos);
  EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("moved to " + (_dir / moved[0]).string() + " and a fresh one started"),
            std::string::npos)
      << lines[0];

  // The replacement must be a valid database in its own right: a second opening finds the value
  // and reports nothing.
  Log::CaptureStart();
  EXPECT_EQ(SqlitePreferenceStore::Open(Path())->GetString("name"), "Ada");
  EXPECT_TRUE(Log::Captured().empty()) << Joined(Log::Captured());
}

INSTANTIATE_TEST_SUITE_P(
    Files, InvalidFileTest,
    ::testing::Values(
        BadFile{"Garbage", [](const fs::path& p) { WriteFile(p, std::string(8192, '\x5a')); },
                "file is not a database"},
        BadFile{"ShortText", [](const fs::path& p) { WriteFile(p, "coins=12\n"); },
                "file is not a database"},
        BadFile{"OtherProgram",
                [](const fs::path& p) {
                  // A sound SQLite file with a foreign table and user_version left at its default
                  // 0, so the reason must come from its contents, not from damage.
                  Exec(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)");
                },
                "another program's data"},
        BadFile{"NewerFormat",
                [](const fs::path& p) {
                  Exec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY); PRAGMA user_version = 2");
                },
                "format version 2"},
        BadFile{"WrongColumns",
                [](const fs::path& p) {
                  // The version is the accepted one, 1, so only a look at the table's columns can
                  // reject this file.
                  Exec(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, v); PRAGMA user_version = 1");
                },
                "lacks the settings table"},
        BadFile{"DamagedPages",
                [](const fs::path& p) {
                  {
                    auto store = SqlitePreferenceStore::Open(p.string());
                    // 200 values of 100 bytes make at least 20000 bytes of data, enough to spread
                    // over several pages. The enclosing block closes the store before the file is
                    // read back.
                    for (int i = 0; i < 200; ++i) {
                      store->SetString("key" + std::to_string(i), std::string(100, 'v'));
                    }
                  }
                  // Keep the first page (header and schema), scramble the table's pages.
                  std::string bytes = ReadFile(p);
                  ASSERT_GT(bytes.size(), 8192u);
                  // 4096 is SQLite's default page size. With the header and schema still readable
                  // the file passes for a database, and the damage shows only when the other pages
                  // are checked.
                  std::fill(bytes.begin() + 4096, bytes.end(), '\x5a');
                  WriteFile(p, bytes);
                },
                "integrity check"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SqlitePreferenceStoreTest, MovedFileKeepsItsWalCompanion) {
  // Another program's database whose latest rows live only in its -wal file.
  Exec(Path(), "PRAGMA journal_mode = WAL; CREATE TABLE scores(x); INSERT INTO scores VALUES(7)",
       true);
  // Without a -wal file at this point the test would say nothing about companions, so it stops
  // here.
  ASSERT_TRUE(fs::exists(Path() + "-wal"));
  std::string mainBytes = ReadFile(Path());
  std::string walBytes = ReadFile(Path() + "-wal");

  // The temporary store moves the foreign files aside, writes to a new database and closes, all
  // within this statement.
  SqlitePreferenceStore::Open(Path())->SetInt("coins", 1);

  auto moved = CorruptNames();
  ASSERT_EQ(moved.size(), 1u);
  fs::path copy = _dir / moved[0];
  // The bytes are compared before the copy is opened, because SQLite may fold the -wal file into
  // the main file and delete it when the last connection closes.
  EXPECT_EQ(ReadFile(copy), mainBytes);
  EXPECT_EQ(ReadFile(copy.string() + "-wal"), walBytes);
  sqlite3* db = nullptr;
  // SQLite looks for the log under the main file's name plus "-wal". The row 7 is found only if
  // both files were renamed in step.
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT x FROM scores", -1, &query, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(query, 0), 7);
  // The statement has to be finalized first, as sqlite3_close refuses to close a connection that
  // still has one.
  sqlite3_finalize(query);
  sqlite3_close(db);
  EXPECT_EQ(SqlitePreferenceStore::Open(Path())->GetInt("coins"), 1);
}

TEST_F(SqlitePreferenceStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierCopy) {
  for (const char* bytes : {"first garbage", "second garbage", "third garbage"}) {
    WriteFile(Path(), bytes);
    // The returned store is dropped at once. The next round then overwrites the fresh database it
    // left with new garbage.
    SqlitePreferenceStore::Open(Path());
  }
  std::vector<std::string> contents;
  for (const auto& name : CorruptNames()) contents.push_back(ReadFile(_dir / name));
  // Sorting by content keeps the test independent of how the copies are named. The expected texts
  // are already in alphabetical order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents,
            (std::vector<std::string>{"first garbage", "second garbage", "third garbage"}));
}

TEST_F(SqlitePreferenceStoreTest, UnusableLocationFallsBackToMemory) {
  WriteFile(_dir / "blocker", "a file, not a folder");
  // Two places where no file can be made: a path that runs through a regular file as if it were a
  // folder, and an empty path.
  for (const std::string& path : {(_dir / "blocker" / "prefs.db").string(), std::string()}) {
    SCOPED_TRACE(path);
    Log::CaptureStart();
    auto store = SqlitePreferenceStore::Open(path);
    const auto& lines = Log::Captured();
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("default settings and nothing will be saved"), std::string::npos);
    // The fallback still works as a store for as long as it is open; the values just never reach a
    // file.
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins"), 3);
  }
  EXPECT_EQ(ReadFile(_dir / "blocker"), "a file, not a folder");
}

TEST_F(SqlitePreferenceStoreTest, UnmovableInvalidFileIsLeftAlone) {
  WriteFile(Path(), "not a database at all");
  // Renaming a file needs write permission on its directory, so taking that away blocks the move
  // while the file itself can still be read.
  fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec);
  // In a child (as an unprivileged user when this is root), which reports by its exit status.
  const int status = testsupport::RunUnprivileged(
      [&] {
        auto store = SqlitePreferenceStore::Open(Path());
        const auto& lines = Log::Captured();
        // Each failure has its own exit status, since the parent sees only that number and not the
        // child's log.
        if (lines.size() != 1) return 1;
        if (lines[0].find("could not be moved aside") == std::string::npos) return 2;
        store->SetInt("coins", 3);
        return store->GetInt("coins") == 3 ? 0 : 3;
      },
      {_dir.string(), Path()});
  EXPECT_EQ(status, 0) << "1: not one log line, 2: not the line saying so, 3: the store does not play";
  // Gives the directory its permissions back, so that it can be cleaned up after the test.
  fs::permissions(_dir, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(Path()), "not a database at all");
  EXPECT_TRUE(CorruptNames().empty());
}

TEST_F(SqlitePreferenceStoreTest, RowsOfUnknownOrMalformedKindReadAsWrongKind) {
  auto store = SqlitePreferenceStore::Open(Path());
  store->SetInt("ok", 1);
  // Adds rows behind the open store's back: a kind number it does not know, 2^40, which does not
  // fit a 32-bit int, and text where a number belongs.
  Exec(Path(),
       "INSERT INTO prefs VALUES('future', 7, NULL, 'x'), ('huge', 0, 1099511627776, NULL),"
       "('textual', 0, 'twelve', NULL)");
  for (const char* key : {"future", "huge", "textual"}) {
    SCOPED_TRACE(key);
    // The key counts as present although neither getter can return its value.
    EXPECT_TRUE(store->HasKey(key));
    EXPECT_EQ(store->GetInt(key, 3), 3);
    EXPECT_EQ(store->GetString(key, "d"), "d");
  }
  const auto& lines = Log::Captured();
  // Both getters misread each key, six reads in all, yet each key is reported once.
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);
  EXPECT_NE(lines[0].find("'future' holds a value of an unknown kind"), std::string::npos);
  EXPECT_NE(lines[1].find("'huge' holds a malformed value"), std::string::npos);
  // Rows that cannot be read are left out of the list instead of appearing with made-up values.
  EXPECT_EQ(store->List(), (std::vector<Entry>{{"ok", Kind::Int, 1, ""}}));
}

TEST(DefaultPreferencePath, FollowsXdgThenHome) {
  // A null pointer means the variable is unset, which is a different case from one set to "".
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values fall
  // through to HOME. With neither variable the path is empty, which Open answers with a
  // memory-only store.
  const Case cases[] = {
      {"/data", "/home/ada", "/data/soulroad/prefs.db"},
      {nullptr, "/home/ada", "/home/ada/.local/share/soulroad/prefs.db"},
      {"", "/home/ada", "/home/ada/.local/share/soulroad/prefs.db"},
      {"relative/data", "/home/ada", "/home/ada/.local/share/soulroad/prefs.db"},
      {nullptr, nullptr, ""},
  };
  // Copies the value into a string, because the pointer from getenv may not survive the setenv and
  // unsetenv calls that follow.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  auto put = [](const char* name, const char* value) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME");
  std::optional<std::string> home = saved("HOME");
  for (const auto& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    // EXPECT lets the loop go on after a failure, so the lines that restore the environment are
    // still reached.
    EXPECT_EQ(DefaultPreferencePath(), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace platform
