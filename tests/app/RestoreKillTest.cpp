// The real game killed at each of its writes to the saved game while it starts on a saved band
// of ten followers, and while NEXT lays out the next level: every kill leaves the whole band.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/TempDir.h"
#include "support/WriteTracer.h"

namespace {

namespace fs = std::filesystem;
using platform::SqlitePreferenceStore;

constexpr const char* kBand = "1,2,3,1,2,3,1,2,1,1,";

// The band the file holds, read as a reader would, after its integrity check.
std::string StoredBand(const std::string& path) {
  sqlite3* db = nullptr;
  std::string band = "(unreadable)";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    char** rows = nullptr;
    int count = 0;
    sqlite3_get_table(db, "PRAGMA integrity_check", &rows, &count, nullptr, nullptr);
    bool ok = count == 1 && std::string(rows[1]) == "ok";
    sqlite3_free_table(rows);
    sqlite3_get_table(db, "SELECT text_value FROM prefs WHERE key = 'PlayerFollowers'", &rows,
                      &count, nullptr, nullptr);
    if (ok) band = count == 1 && rows[1] ? rows[1] : "(none)";
    sqlite3_free_table(rows);
  }
  sqlite3_close(db);
  return band;
}

TEST(RestoreKillTest, AKillAtAnyWriteOfTheStartOrOfNextLeavesTheWholeBand) {
  TempDir dir;
  const std::string save = dir.File("prefs.db"), pristine = dir.File("pristine.db");
  const std::string binary = SR_BINARY_DIR "/soulroad";
  platform::Log::SetQuiet(true);
  {
    // A saved game holding every key the game keeps, with a band of ten of mixed stages.
    auto store = SqlitePreferenceStore::Open(pristine);
    for (const char* key : {"UPGRADE_MINIONS", "UPGRADE_POWER", "MERGE"}) store->SetInt(key, 1);
    store->SetInt("PlayerLevel", 4);
    store->SetInt("LevelIndex", 0);
    store->SetInt("SoundOn", 1);
    store->SetString("CoinsOwned", "100");
    store->SetString("PlayerFollowers", kBand);
  }
  platform::Log::SetQuiet(false);
  struct Phase {
    const char* name;
    const char* script;
    int afterOutputWrites;  // the watched writes start after the first dump
  } phases[] = {
      {"start", "wait 2.6\n", 0},
      {"NEXT", "press\nwait 125\ndump\nclick ContinueButton\nwait 3\n", 1},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    const std::string script = dir.File("play.sim");
    std::ofstream(script) << phase.script;
    testsupport::TraceRequest request{{binary, "sim", "--prefs", save, "--fps", "10"},
                                      script,
                                      dir.File("out.json"),
                                      save,
                                      phase.afterOutputWrites};
    auto fresh = [&] {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(save + suffix);
      fs::copy_file(pristine, save);
    };
    // A whole run first: how many writes there are to kill at.
    fresh();
    testsupport::TracedRun whole = testsupport::RunTraced(request);
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.exitStatus, 0) << "the run itself failed";
    EXPECT_EQ(StoredBand(save), kBand);
    EXPECT_GT(whole.watchedWrites, 0) << "the run wrote to the saved game";
    for (int k = 1; k <= whole.watchedWrites; ++k) {
      fresh();
      request.killAt = k;
      testsupport::TracedRun run = testsupport::RunTraced(request);
      ASSERT_EQ(run.error, "");
      ASSERT_TRUE(run.killed) << "write " << k << " was not reached";
      EXPECT_EQ(StoredBand(save), kBand)
          << "killed at write " << k << " of " << whole.watchedWrites;
    }
  }
}

}  // namespace
