// The saved game on a real full disk (a small tmpfs of the test's own, filled to the last
// byte): a group whose writes cannot all be made is kept whole, never landed in part, the store
// says that the disk is full, and what it kept lands whole once there is room.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/OtherProgram.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

class SqliteStoreFullDiskTest : public LoggedTempDirTest {};

TEST_F(SqliteStoreFullDiskTest, AGroupThatMeetsAFullDiskIsKeptWholeAndLandsWholeLater) {
  const std::string disk = (_dir / "disk").string();
  std::filesystem::create_directory(disk);
  testsupport::OnSmallDisk(disk, 4 << 20, [&] {
    const std::string path = disk + "/prefs.db";
    SqlitePreferenceStore::Open(path)->SetInt("level", 1);
    auto store = SqlitePreferenceStore::Open(path);
    // Room for a small write, not for the big one: it fails inside the group, at the write
    // itself, when the group's pages no longer fit in memory.
    ASSERT_TRUE(testsupport::FillDisk(disk + "/filler"));
    std::filesystem::resize_file(disk + "/filler",
                                 std::filesystem::file_size(disk + "/filler") - (64 << 10));
    {
      PreferenceStore::Group group(*store);
      store->SetInt("coins", 10);
      store->SetString("blob", std::string(3 << 20, 'x'));
      store->SetInt("level", 2);
    }
    testsupport::OtherProgram reader(path);
    EXPECT_EQ(reader.IntOnDisk("coins"), -1);
    EXPECT_EQ(reader.IntOnDisk("level"), 1) << "none of the group landed";
    EXPECT_EQ(store->GetInt("level"), 2) << "the game reads what it wrote";
    EXPECT_EQ(store->GetInt("coins"), 10);
    EXPECT_TRUE(store->HasPending());
    std::string log;
    for (auto& l : Log::Captured()) log += l + "\n";
    EXPECT_NE(log.find("the disk is full"), std::string::npos) << log;
    EXPECT_EQ(log.find("in use by another program"), std::string::npos) << log;
    std::filesystem::remove(disk + "/filler");
    for (int i = 0; i < 20; ++i) store->RetryPending();
    EXPECT_FALSE(store->HasPending());
    EXPECT_EQ(reader.IntOnDisk("coins"), 10);
    EXPECT_EQ(reader.IntOnDisk("level"), 2);
    EXPECT_EQ(store->GetString("blob").size(), size_t(3 << 20));
  });
}

}  // namespace
