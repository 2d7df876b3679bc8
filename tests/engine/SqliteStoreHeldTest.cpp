// The saved game when something else has a hand on it: another program holding the file,
// writes that belong together, a kill in the middle of a group, and a file the game may read
// but not write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::OtherProgram;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

class SqliteStoreHeldTest : public LoggedTempDirTest {
 protected:
  void SetUp() override {
    LoggedTempDirTest::SetUp();
    SqlitePreferenceStore::Open(Path())->SetInt("level", 1);  // an existing saved game
  }
  std::string Path() const { return (_dir / "prefs.db").string(); }
  std::string Dir() const { return _dir.string(); }
  // Frames go by: enough retries for the kept writes to be tried again.
  static void Frames(PreferenceStore& store, int n = 20) {
    for (int i = 0; i < n; ++i) store.RetryPending();
  }
};

TEST_F(SqliteStoreHeldTest, WritesWaitWhileTheFileIsHeldAndLandInOrderOnceFree) {
  auto store = SqlitePreferenceStore::Open(Path());
  OtherProgram other(Path());
  other.Hold();
  store->SetInt("level", 2);
  store->SetInt("coins", 10);
  store->DeleteKey("coins");
  store->SetInt("level", 3);
  EXPECT_TRUE(store->HasPending());
  // The game reads what it wrote; the file does not have it yet.
  EXPECT_EQ(store->GetInt("level"), 3);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->List().size(), 1u);
  EXPECT_EQ(other.IntOnDisk("level"), 1);
  Frames(*store);
  EXPECT_TRUE(store->HasPending()) << "still held";
  other.Release();
  Frames(*store);
  EXPECT_FALSE(store->HasPending());
  EXPECT_EQ(other.IntOnDisk("level"), 3);
  EXPECT_EQ(other.IntOnDisk("coins"), -1);
  // Said once that it waits, and once that it saved.
  int said = 0;
  for (auto& line : Log::Captured()) said += line.find("in use by another program") != line.npos;
  EXPECT_EQ(said, 1) << Joined(Log::Captured());
}

TEST_F(SqliteStoreHeldTest, AGroupLandsWholeEvenWhenItHadToWait) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    auto store = SqlitePreferenceStore::Open(Path());
    OtherProgram other(Path());
    if (held) other.Hold();
    {
      PreferenceStore::Group group(*store);
      store->SetInt("coins", held ? 20 : 10);
      EXPECT_EQ(other.IntOnDisk("coins"), held ? 10 : -1) << "nothing lands before the end";
      store->SetInt("level", held ? 5 : 4);
    }
    if (held) {
      EXPECT_EQ(other.IntOnDisk("level"), 4);
      other.Release();
      Frames(*store);
    }
    EXPECT_EQ(other.IntOnDisk("coins"), held ? 20 : 10);
    EXPECT_EQ(other.IntOnDisk("level"), held ? 5 : 4);
  }
}

TEST_F(SqliteStoreHeldTest, AKillInsideAGroupLeavesNoneOfIt) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto store = SqlitePreferenceStore::Open(Path());
    store->BeginGroup();
    store->SetInt("level", 9);
    store->SetString("band", "1,1,");
    char done = 1;
    if (write(pipeFds[1], &done, 1) != 1) _exit(1);
    for (;;) pause();  // killed between the writes and the end of the group
  }
  close(pipeFds[1]);
  char done = 0;
  ASSERT_EQ(read(pipeFds[0], &done, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  auto store = SqlitePreferenceStore::Open(Path());
  EXPECT_EQ(store->GetInt("level"), 1);
  EXPECT_FALSE(store->HasKey("band"));
}

TEST_F(SqliteStoreHeldTest, ClosingWaitsToSaveWhatWasKept) {
  auto store = std::make_unique<OtherProgram>(Path());
  auto game = SqlitePreferenceStore::Open(Path());
  store->Hold();
  game->SetInt("level", 7);
  ASSERT_TRUE(game->HasPending());
  // The other program lets go while the game closes.
  std::thread letGo([&] {
    usleep(200000);
    store->Release();
  });
  game.reset();
  letGo.join();
  EXPECT_EQ(SqlitePreferenceStore::Open(Path())->GetInt("level"), 7);
}

TEST_F(SqliteStoreHeldTest, AStartWhileTheFileIsHeldSaysSoAndLeavesItAlone) {
  OtherProgram other(Path());
  other.Hold(/*exclusive=*/true);
  bool held = false;
  auto store = SqlitePreferenceStore::Open(Path(), &held);
  EXPECT_TRUE(held);
  store->SetInt("level", 5);  // in memory only
  other.Release();
  EXPECT_EQ(SqlitePreferenceStore::Open(Path())->GetInt("level"), 1);
  EXPECT_FALSE(std::filesystem::exists(Path() + ".corrupt"));
  for (auto& entry : std::filesystem::directory_iterator(Dir()))
    EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// Runs `check` as a user who may read the saved game but not write it: as root, in a child
// that becomes nobody; otherwise after taking the write permission away.
void AsReader(const std::string& dir, const std::string& file, bool folderToo,
              const std::function<void()>& check) {
  if (geteuid() != 0) {
    chmod(file.c_str(), 0444);
    if (folderToo) chmod(dir.c_str(), 0555);
    check();
    chmod(dir.c_str(), 0755);
    chmod(file.c_str(), 0644);
    return;
  }
  chmod(dir.c_str(), folderToo ? 0555 : 0755);
  chmod(file.c_str(), 0644);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    check();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(dir.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the reader's checks failed (see above)";
}

TEST_F(SqliteStoreHeldTest, AFileThatCanOnlyBeReadIsPlayedFromAndNeverMovedAside) {
  {
    auto store = SqlitePreferenceStore::Open(Path());
    store->SetInt("level", 6);
    store->SetString("coins", "900");
  }
  for (bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "read-only folder" : "read-only file");
    AsReader(Dir(), Path(), folderToo, [&] {
      Log::CaptureStart();
      auto store = SqlitePreferenceStore::Open(Path());
      EXPECT_EQ(store->GetInt("level"), 6) << Joined(Log::Captured());
      EXPECT_EQ(store->GetString("coins"), "900");
      EXPECT_FALSE(store->KeepsProgress()) << "so the player is told";
      store->SetInt("level", 7);  // this session's progress, kept in memory
      EXPECT_EQ(store->GetInt("level"), 7);
      bool said = false;
      for (auto& line : Log::Captured()) said = said || line.find("can only be read") != line.npos;
      EXPECT_TRUE(said) << Joined(Log::Captured());
      Log::CaptureStop();
    });
    EXPECT_EQ(SqlitePreferenceStore::Open(Path())->GetInt("level"), 6) << "nothing written";
    for (auto& entry : std::filesystem::directory_iterator(Dir()))
      EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
  }
}

}  // namespace
