#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "platform/Log.h"
#include "platform/SqlitePreferenceStore.h"
#include "support/TempDir.h"

using namespace soulroad;

namespace {

class PrefsCommandTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args, const std::string& path = "") {
    args.insert(args.begin(), {"--prefs", path.empty() ? dir.File("prefs.db") : path});
    out.str("");
    err.str("");
    return RunPrefs(args, out, err);
  }
  TempDir dir;
  std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, SetGetListDelete) {
  EXPECT_EQ(Run({"set", "PlayerLevel", "3"}), 0);
  EXPECT_EQ(Run({"set", "CoinsOwned", "250", "--string"}), 0);
  EXPECT_EQ(Run({"set", "PlayerFollowers", "1,1,2,"}), 0);
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out.str(),
            "CoinsOwned\tstring\t250\nPlayerFollowers\tstring\t1,1,2,\nPlayerLevel\tint\t3\n");
  EXPECT_EQ(Run({"set", "CoinsOwned", "300"}), 0);  // keeps the key's kind
  EXPECT_EQ(Run({"get", "CoinsOwned"}), 0);
  EXPECT_EQ(out.str(), "300\n");
  EXPECT_EQ(Run({"delete", "PlayerLevel"}), 0);
  EXPECT_EQ(Run({"get", "PlayerLevel"}), 1);
  EXPECT_NE(err.str().find("no key PlayerLevel"), std::string::npos);
}

TEST_F(PrefsCommandTest, BadCallsAreRefused) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"get"},
                                             {"set", "K"},
                                             {"list", "--int"},
                                             {"set", "K", "abc", "--int"},
                                             {"set", "K", "99999999999", "--int"}}) {
    SCOPED_TRACE(args.empty() ? "" : args[0]);
    EXPECT_EQ(Run(args), 2);
  }
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out.str(), "");  // nothing was written by the refused calls
}

TEST_F(PrefsCommandTest, TheGamesKeysAreWrittenInTheGamesKind) {
  struct Case {
    const char* heldInt;  // a key the store holds the int 1 under first, if any
    std::vector<std::string> set;
    int status;
    const char* listed;  // the store afterwards
    const char* error = "";
  } cases[] = {
      {nullptr, {"set", "CoinsOwned", "5000"}, 0, "CoinsOwned\tstring\t5000\n"},
      {nullptr, {"set", "CoinsOwned", "5000", "--string"}, 0, "CoinsOwned\tstring\t5000\n"},
      {nullptr, {"set", "PlayerFollowers", "1"}, 0, "PlayerFollowers\tstring\t1\n"},
      {nullptr, {"set", "LevelIndex", "4"}, 0, "LevelIndex\tint\t4\n"},
      {nullptr, {"set", "MERGE", "2", "--int"}, 0, "MERGE\tint\t2\n"},
      // A balance an older editor stored as a number becomes text again.
      {"CoinsOwned", {"set", "CoinsOwned", "7"}, 0, "CoinsOwned\tstring\t7\n"},
      // A contradicting kind is refused and writes nothing.
      {nullptr,
       {"set", "CoinsOwned", "5000", "--int"},
       2,
       "",
       "the game reads CoinsOwned as a string; refusing --int"},
      {nullptr,
       {"set", "UPGRADE_POWER", "3", "--string"},
       2,
       "",
       "the game reads UPGRADE_POWER as an int; refusing --string"},
      {"PlayerLevel", {"set", "PlayerLevel", "x"}, 2, "PlayerLevel\tint\t1\n", "not a 32-bit"},
      // Other keys: a whole number makes an int unless told otherwise.
      {nullptr, {"set", "Volume", "5"}, 0, "Volume\tint\t5\n"},
      {nullptr, {"set", "Volume", "5", "--string"}, 0, "Volume\tstring\t5\n"},
      {nullptr, {"set", "Name", "Ana"}, 0, "Name\tstring\tAna\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set[1] << " " << c.set[2]);
    std::string path = dir.File("keys.db");
    std::filesystem::remove(path);
    if (c.heldInt) platform::SqlitePreferenceStore::Open(path)->SetInt(c.heldInt, 1);
    EXPECT_EQ(Run(c.set, path), c.status);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    EXPECT_EQ(Run({"list"}, path), 0);
    EXPECT_EQ(out.str(), c.listed);
  }
}

TEST(ScriptTest, ParsesEveryCommandAndReportsTheFirstBadLine) {
  std::istringstream good(
      "# a comment\nwait 1.5\nframes 3\npress\npress 10 20  # trailing comment\n"
      "release\nclick PowerButton\nkey escape\ndump\n\n");
  std::vector<ScriptCommand> cmds;
  std::string error;
  ASSERT_TRUE(ParseScript(good, cmds, error)) << error;
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_FLOAT_EQ(cmds[0].seconds, 1.5f);
  EXPECT_EQ(cmds[1].frames, 3);
  EXPECT_FALSE(cmds[2].hasPosition);
  EXPECT_TRUE(cmds[3].hasPosition);
  EXPECT_EQ(cmds[3].position, platform::Vec2(10, 20));
  EXPECT_EQ(cmds[5].name, "PowerButton");

  struct Bad {
    const char* text;
    const char* line;
  } bad[] = {{"wait\n", "line 1"},     {"dump\nwait -1\n", "line 2"}, {"frames 1.5\n", "line 1"},
             {"press 1\n", "line 1"},  {"key Q\n", "line 1"},         {"jump\n", "line 1"},
             {"wait nan\n", "line 1"}, {"click\n", "line 1"},         {"dump now\n", "line 1"}};
  for (const auto& b : bad) {
    std::istringstream in(b.text);
    std::vector<ScriptCommand> c;
    EXPECT_FALSE(ParseScript(in, c, error)) << b.text;
    EXPECT_EQ(error.rfind(b.line, 0), 0u) << error;
  }
}

}  // namespace
