/*
 * Checks the text-facing parts of the tools: the preference editor, the script parser, the run
 * options and the log's text cleaner. The preference tests call RunPrefs on a SQLite file in a
 * temporary folder, so what one call stores is there for the next call of the same test. The other
 * tests pass tables of input straight to a parser or cleaner and compare the results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "platform/Log.h"
#include "platform/SqlitePreferenceStore.h"
#include "support/TempDir.h"

using namespace soulroad;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own folder object and stores do
// not carry over.
class PrefsCommandTest : public ::testing::Test {
 protected:
  // Returns the command's exit status: the tests expect 0 for success, 1 for a key that is not
  // there and 2 for a refused call.
  int Run(std::vector<std::string> args, const std::string& path = "") {
    args.insert(args.begin(), {"--prefs", path.empty() ? dir.File("prefs.db") : path});
    // Both streams are emptied first, so out and err describe the latest call only.
    out.str("");
    err.str("");
    return RunPrefs(args, out, err);
  }
  TempDir dir;
  std::ostringstream out, err;
};

// The keys are set in another order than they are listed: PlayerLevel goes in first and comes out
// last, because the list is sorted by name.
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

// The rows cover no command, an unknown one, a missing key, a missing value, a flag that list does
// not take, text given as an int, and 99999999999, which is above the 32-bit maximum of
// 2147483647.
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

TEST_F(PrefsCommandTest, ListShowsEveryKeyOnItsOwnLine) {
  // Written through the store itself, so the raw newline and escape character are certain to be in
  // the value.
  platform::SqlitePreferenceStore::Open(dir.File("prefs.db"))->SetString("Note", "one\ntwo\x1b");
  EXPECT_EQ(Run({"list"}), 0);
  // Inside the value each control character becomes a backslash, x and two hex digits, while the
  // tabs between columns and the final newline stay real. A reader can therefore split the list by
  // lines.
  EXPECT_EQ(out.str(), "Note\tstring\tone\\x0atwo\\x1b\n");
}

// A known key's kind wins over the look of its value: 5000 is a whole number, yet CoinsOwned is
// listed as a string.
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
    // The trace reads the second and third words, so every row needs a key and a value after
    // "set".
    SCOPED_TRACE(testing::Message() << c.set[1] << " " << c.set[2]);
    std::string path = dir.File("keys.db");
    // Each row starts without a file, so its listing shows only what that row stored.
    std::filesystem::remove(path);
    if (c.heldInt) platform::SqlitePreferenceStore::Open(path)->SetInt(c.heldInt, 1);
    EXPECT_EQ(Run(c.set, path), c.status);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    // A refused set on no store made none, and list creates none either.
    const bool made = c.heldInt || c.status == 0;
    EXPECT_EQ(Run({"list"}, path), made ? 0 : 1);
    EXPECT_EQ(out.str(), c.listed);
  }
}

TEST(ScriptTest, ParsesEveryCommandAndReportsTheFirstBadLine) {
  // Ten lines give eight commands, since the comment line and the blank line yield none. The click
  // is therefore index 5, after wait, frames, two presses and release.
  std::istringstream good(
      "# a comment\nwait 1.5\nframes 3\npress\npress 10 20  # trailing comment\n"
      "release\nclick PowerButton\nkey escape\ndump\n\n");
  std::vector<ScriptCommand> cmds;
  std::string error;
  ASSERT_TRUE(ParseScript(good, cmds, error)) << error;
  // An assertion rather than an expectation, because the indexing below would run past the end of
  // a shorter list.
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
  } bad[] = {{"wait\n", "line 1"},
             {"dump\nwait -1\n", "line 2"},
             {"frames 1.5\n", "line 1"},
             {"press 1\n", "line 1"},
             {"key Q\n", "line 1"},
             {"jump\n", "line 1"},
             {"wait nan\n", "line 1"},
             {"click\n", "line 1"},
             {"dump now\n", "line 1"},
             // Runs no real use needs, which would hang the machine.
             {"wait 1e30\n", "line 1"},
             {"frames 2147483647\n", "line 1"},
             {"wait 86401\n", "line 1"}};
  for (const auto& b : bad) {
    std::istringstream in(b.text);
    std::vector<ScriptCommand> c;
    EXPECT_FALSE(ParseScript(in, c, error)) << b.text;
    // rfind from position 0 can match only at the start, so the message has to begin with the line
    // number.
    EXPECT_EQ(error.rfind(b.line, 0), 0u) << error;
  }
  // A bad word is echoed printable and cut short, not byte for byte.
  std::istringstream huge(std::string(1 << 20, 'x') + "\x1b[2J\n");
  std::vector<ScriptCommand> c;
  EXPECT_FALSE(ParseScript(huge, c, error));
  EXPECT_LT(error.size(), 300u);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

// The same 16384 by 16384 is refused for --window and accepted for --screen, so the limit belongs
// to the window and not to reading the numbers.
TEST(OptionsTest, AWindowLargerThanAnyScreenIsRefused) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {{{"--window", "540", "1260"}, true},
               {{"--window", "3840", "2160"}, true},
               {{"--window", "16384", "16384"}, false},
               {{"--screen", "16384", "16384"}, true}};  // only measured, never drawn
  for (const Case& c : cases) {
    RunOptions options;
    std::vector<std::string> positional;
    std::string error;
    EXPECT_EQ(ParseRunOptions(c.args, options, positional, error), c.ok) << c.args[1] << error;
  }
}

TEST(LogTest, PrintableTextIsOneSafeLineOfASaneLength) {
  // The split literals are needed: a hex escape takes every hex digit that follows, so 9b and the
  // 2 of "2J" would merge into one number. The backslash is escaped as well, so typed text such as
  // \x0a cannot pass for an escaped newline.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain text", "plain text"},
      {"two\nlines\ttab", "two\\x0alines\\x09tab"},
      {"\x1b[31mred", "\\x1b[31mred"},                           // a terminal escape
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 passes
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b"
       "2J"},                              // a C1 control does not
      {"bad \xff\xc3", "bad \\xff\\xc3"},  // nor bytes that are no UTF-8
      {"back\\slash", "back\\x5cslash"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Log::Printable(c.in), c.out) << c.in;
  std::string cut = platform::Log::Printable(std::string(10000, 'a'));
  EXPECT_LT(cut.size(), 200u);
  // The shortened text still tells how long the whole was.
  EXPECT_NE(cut.find("10000 bytes"), std::string::npos);
}

}  // namespace
