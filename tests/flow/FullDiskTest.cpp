// A purchase on a full disk, in the real scene on a real small disk: the group of its writes
// (the band, the balance, the button's level) is kept whole or not at all, the player is told
// that the disk is full, and it all lands together once there is room.
#include <sqlite3.h>

#include <filesystem>
#include <sstream>

#include "presentation/SaveNotice.h"
#include "app/PrefsCommand.h"
#include "support/PlayedScene.h"
#include "support/SmallDisk.h"

namespace scene {
namespace {

// What the file itself holds under key, as another reader sees it ("-" when missing).
std::string OnDisk(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT coalesce(text_value, int_value) FROM prefs WHERE key = ?1", -1, &s,
                     nullptr);
  sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::string value = sqlite3_step(s) == SQLITE_ROW
                          ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                          : "-";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

class FullDiskTest : public PlayedScene {};

TEST_F(FullDiskTest, APurchaseOnAFullDiskIsKeptWholeAndLandsWholeOnceThereIsRoom) {
  const std::string disk = dir.File("disk");
  std::filesystem::create_directory(disk);
  testsupport::OnSmallDisk(disk, 512 * 1024, [&] {
    options.prefsPath = disk + "/prefs.db";
    StoreString("CoinsOwned", "5000");
    StoreString("PlayerFollowers", "1,1,1,");
    StoreInt("UPGRADE_MINIONS", 1);
    Log::CaptureStart();
    Start();
    Run(0.5f);
    ASSERT_TRUE(testsupport::FillDisk(disk + "/filler"));
    Tap("AddFollowerButton");
    Run(0.5f);
    // The play goes on as bought, and the store the game reads agrees with it ...
    EXPECT_EQ(Player().playerFollowers.size(), 4u);
    EXPECT_EQ(Prefs().GetString("PlayerFollowers"), "1,1,1,1,");
    EXPECT_EQ(Prefs().GetString("CoinsOwned"), std::to_string(Coins().currencyOwned));
    EXPECT_EQ(Prefs().GetInt("UPGRADE_MINIONS"), 2);
    // ... while the file holds none of the purchase, and the player is told why.
    const std::string path = options.prefsPath;
    EXPECT_EQ(OnDisk(path, "PlayerFollowers"), "1,1,1,");
    EXPECT_EQ(OnDisk(path, "CoinsOwned"), "5000");
    EXPECT_EQ(OnDisk(path, "UPGRADE_MINIONS"), "1");
    std::string dump = session->DumpJson();
    EXPECT_NE(dump.find("\"problem\":\"diskFull\""), std::string::npos) << dump;
    EXPECT_NE(dump.find(SaveNotice::kDiskFull), std::string::npos) << dump;
    std::string log;
    for (const std::string& line : Log::Captured()) log += line + "\n";
    EXPECT_NE(log.find("the disk is full"), std::string::npos) << log;
    EXPECT_EQ(log.find("in use by another program"), std::string::npos) << log;
    // The editor says so too.
    std::ostringstream out, err;
    EXPECT_EQ(soulroad::RunPrefs({"--prefs", path, "set", "LevelIndex", "3"}, out, err), 1);
    EXPECT_EQ(err.str(), "soulroad prefs: the disk is full; nothing was saved\n");

    // Room again: the purchase lands whole, with what was earned meanwhile.
    std::filesystem::remove(disk + "/filler");
    Run(0.5f);
    EXPECT_FALSE(Prefs().HasPending());
    EXPECT_EQ(OnDisk(path, "PlayerFollowers"), "1,1,1,1,");
    EXPECT_EQ(OnDisk(path, "CoinsOwned"), std::to_string(Coins().currencyOwned));
    EXPECT_EQ(OnDisk(path, "UPGRADE_MINIONS"), "2");
    dump = session->DumpJson();
    EXPECT_NE(dump.find("\"problem\":null"), std::string::npos) << dump;
    Log::CaptureStop();
    session.reset();
  });
}

}  // namespace
}  // namespace scene
