#include <gtest/gtest.h>

#include <sstream>

#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using namespace soulroad;

namespace {

class PrefsCommandTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", dir.File("prefs.db")});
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
