/*
 * Checks the command-line side of the game: the save editor, the script and option parsers, the
 * log's text escaping, and the real executable run as a child process. The in-process tests fill a
 * store through SqlitePreferenceStore or raw SQL, run the editor on the same file, and compare
 * exit status, output and error text. The process tests do the same from outside, feeding the
 * simulator a short script as input. The statuses mean the same throughout: 0 for done, 1 when the
 * save cannot give or take what was asked, 2 when the call or script itself is wrong.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Script.h"
#include "engine/core/Log.h"
#include "presentation/SaveNotice.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/MiniJson.h"
#include "support/RawSql.h"
#include "support/SoulroadProcess.h"
#include "support/TempDir.h"

using namespace soulroad;
using testsupport::Exec;
using testsupport::ProcessSetup;
using testsupport::RunSoulroad;

namespace {

// GoogleTest builds a new fixture for each test, so the folder belongs to that test alone. Within
// a test the commands share one prefs.db, and what one Run writes the next one sees.
class PrefsCommandTest : public ::testing::Test {
 protected:
  // Puts --prefs and the file in front of the command words, then calls RunPrefs in this process.
  // Both streams are emptied first, so out and err hold the latest call only; a test has to check
  // them before it calls Run again.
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
  // The lines come in key order, not in the order of writing: PlayerLevel was set first and is
  // listed last. Each is key, kind and value, parted by tabs.
  EXPECT_EQ(out.str(),
            "CoinsOwned\tstring\t250\nPlayerFollowers\tstring\t1,1,2,\nPlayerLevel\tint\t3\n");
  EXPECT_EQ(Run({"set", "CoinsOwned", "300"}), 0);  // keeps the key's kind
  EXPECT_EQ(Run({"get", "CoinsOwned"}), 0);
  EXPECT_EQ(out.str(), "300\n");
  EXPECT_EQ(Run({"delete", "PlayerLevel"}), 0);
  // A missing key is status 1, not 2: the call is well formed, but the save has nothing to give.
  EXPECT_EQ(Run({"get", "PlayerLevel"}), 1);
  EXPECT_NE(err.str().find("no key PlayerLevel"), std::string::npos);
}

// Each call here is wrong in itself, so the status is 2. The last value is made of digits alone,
// yet 99999999999 is beyond 2147483647, the largest 32-bit int, and has to be refused rather than
// cut down to fit.
TEST_F(PrefsCommandTest, BadCallsAreRefused) {
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"get"},
                                             {"set", "K"},
                                             {"list", "--int"},
                                             {"set", "K", "abc", "--int"},
                                             {"set", "K", "99999999999", "--int"}}) {
    // The first case has no words at all, so args[0] may only be read after the empty check.
    SCOPED_TRACE(args.empty() ? "" : args[0]);
    EXPECT_EQ(Run(args), 2);
  }
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out.str(), "");  // nothing was written by the refused calls
}

TEST_F(PrefsCommandTest, ListShowsEveryKeyOnItsOwnLine) {
  // The newline is byte 0x0a and must come out as the four characters \x0a. Printed raw, it would
  // split the entry in two, and anything reading the list line by line would take "two" for a key.
  platform::SqlitePreferenceStore::Open(dir.File("prefs.db"))->SetString("Note", "one\ntwo\x1b");
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out.str(), "Note\tstring\tone\\x0atwo\\x1b\n");
}

// Raw SQL writes rows that contradict their own kind, which the store's setters would not do. Kind
// 0 is an int and kind 1 a string; 4294967296 is 2 to the 32nd, so it fits the SQL column but not
// a 32-bit int. The editor describes exactly what is there, while the game's log only says that
// the value is malformed or its kind unknown.
TEST_F(PrefsCommandTest, MalformedRowsAreListedMarkedAndGetSaysWhatTheyHold) {
  struct Case {
    const char* row;    // kind, int_value, text_value
    const char* holds;  // as the editor says it
    const char* game;   // as the game's log says it
  } cases[] = {
      {"0, 4294967296, NULL", "an int holding the number 4294967296, outside 32 bits",
       "a malformed value"},
      {"7, 1, 'x'", "a value of an unknown kind (the number 7)", "a value of an unknown kind"},
      {"0, NULL, NULL", "an int holding NULL", "a malformed value"},
      {"0, 1.5, NULL", "an int holding the real number 1.5", "a malformed value"},
      {"1, NULL, x'00ff1b'", "a string holding 3 bytes of binary data", "a malformed value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string path = dir.File("prefs.db");
    // Each case starts from a new file, so a Bad row left by a failed case cannot collide with the
    // next insert.
    std::filesystem::remove(path);
    // Opening through the store creates the prefs table that the raw INSERT needs. The healthy Ok
    // row then shows that a bad row does not stop the listing.
    platform::SqlitePreferenceStore::Open(path)->SetInt("Ok", 1);
    Exec(path, std::string("INSERT INTO prefs VALUES('Bad', ") + c.row + ")");
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(), std::string("Bad\tmalformed\t") + c.holds + "\nOk\tint\t1\n");
    EXPECT_EQ(Run({"get", "Bad"}), 1);
    // The description goes to err and out stays empty, so a caller that reads only the output
    // never takes the description for a value.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(std::string("Bad holds a malformed value: ") + c.holds),
              std::string::npos)
        << err.str();
    // The game reads the same row as missing, and its log uses the same word.
    platform::Log::SetQuiet(true);
    platform::Log::CaptureStart();
    // The fallback is 5 because none of the rows holds a 5. The unknown kind's row has 1 in its
    // int column, so a store that read the column regardless of kind would return 1 and fail here.
    EXPECT_EQ(platform::SqlitePreferenceStore::Open(path)->GetInt("Bad", 5), 5);
    platform::Log::CaptureStop();
    platform::Log::SetQuiet(false);
    // One read of one bad row gives one log line. This has to be an ASSERT, since the next check
    // indexes the first entry.
    ASSERT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_NE(platform::Log::Captured()[0].find(std::string("'Bad' holds ") + c.game),
              std::string::npos)
        << platform::Log::Captured()[0];
    // What the editor shows, it can delete.
    EXPECT_EQ(Run({"delete", "Bad"}), 0) << err.str();
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(), "Ok\tint\t1\n");
  }
}

// The backslash is escaped as well, so the output can be read back without doubt: a stored
// backslash followed by x0a shows as \x5cx0a, while a real newline shows as \x0a. In the third
// case \xc3 before a space is a broken sequence and is escaped, but the same byte before \xa9
// forms a valid letter and passes.
TEST_F(PrefsCommandTest, GetEscapesStoredTextAsListDoesAndOnlyListCutsIt) {
  const std::string longText(1 << 20, 'x');
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"one\ntwo\ttab", "one\\x0atwo\\x09tab"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},   // terminal escapes
      {"bad \xff\xc3 caf\xc3\xa9", "bad \\xff\\xc3 caf\xc3\xa9"},  // no UTF-8, then UTF-8
      {"back\\slash", "back\\x5cslash"},
      {longText, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.substr(0, 40));
    platform::SqlitePreferenceStore::Open(dir.File("prefs.db"))->SetString("Note", c.stored);
    EXPECT_EQ(Run({"get", "Note"}), 0);
    EXPECT_EQ(out.str(), c.shown + "\n") << "whole, and escaped";
    EXPECT_EQ(Run({"list"}), 0);
    // Parts the short cases from the long one, whose 1 << 20 = 1048576 bytes get whole from get,
    // but from list only a cut line naming the full length.
    if (c.stored.size() < 100) {
      EXPECT_EQ(out.str(), "Note\tstring\t" + c.shown + "\n") << "as get shows it";
    } else {
      EXPECT_LT(out.str().size(), 300u);
      EXPECT_NE(out.str().find("(1048576 bytes)"), std::string::npos) << out.str();
    }
  }
  // The editor's own messages cut what they echo, too.
  EXPECT_EQ(Run({"get", longText}), 1);
  EXPECT_LT(err.str().size(), 300u);
  EXPECT_EQ(Run({"set", "Volume", longText, "--int"}), 2);
  EXPECT_LT(err.str().size(), 300u);
}

// Keys the game knows have a fixed kind: coins and followers are strings, while levels and
// upgrades are ints. A plain set must pick that kind whatever the value looks like, so 5000 is
// stored as text under CoinsOwned but as an int under a key the game does not know.
TEST_F(PrefsCommandTest, TheGamesKeysAreWrittenInTheGamesKind) {
  struct Case {
    // Null leaves no file at all before the set, so those cases also show that a successful set
    // creates the store itself.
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
    // A refused set on no store made none, and list creates none either.
    const bool made = c.heldInt || c.status == 0;
    EXPECT_EQ(Run({"list"}, path), made ? 0 : 1);
    EXPECT_EQ(out.str(), c.listed);
  }
}

// Outside text (a path, an option, a script's name) reaches the terminal escaped, through the real
// executable; a folder given as the script is refused.
TEST(ProcessMessagesTest, PathsWithControlBytesAreEscapedAndAFolderIsNoScript) {
  TempDir dir;
  const std::string esc = "\x1b[2J";
  // A plain file standing where the save's path needs a folder makes creating that folder fail,
  // even for root, whom permission bits would not stop.
  std::ofstream(dir.File("blocker")) << "a file, not a folder";
  std::ofstream(dir.File("file" + esc)) << "a file, not a folder";
  std::filesystem::create_directory(dir.File("folder" + esc));
  // An unusable place for the save is only reported and the game still plays, hence status 0. An
  // unreadable script or unknown option ends the run with 2, and the editor asked to list a save
  // that is not there gives 1.
  struct Case {
    std::vector<std::string> args;
    std::string env;  // NAME=VALUE, or ""
    int status;
    const char* says;
  } cases[] = {
      {{"sim", "--prefs", dir.File("blocker/" + esc + "/prefs.db")}, "", 0, "could not be created"},
      {{"sim"}, "XDG_DATA_HOME=" + dir.File("file" + esc), 0, "could not be created"},
      {{"sim", dir.File("missing" + esc + ".sim")}, "", 2, "cannot read script"},
      {{"sim", dir.File("folder" + esc)}, "", 2, "it is a folder"},
      {{"sim", "--script", dir.File("folder" + esc)}, "", 2, "it is a folder"},
      {{"play", "--script", dir.File("folder" + esc)}, "", 2, "it is a folder"},
      {{"sim", "--frobnicate" + esc}, "", 2, "unknown option"},
      {{"prefs", "--prefs", dir.File("missing" + esc + ".db"), "list"}, "", 1, "no saved game"},
  };
  for (const Case& c : cases) {
    // Names the case by its command, the last path component and the variable. Without a slash
    // rfind gives npos, and npos + 1 wraps to 0, so the whole argument is used.
    SCOPED_TRACE(c.args[0] + " " + c.args.back().substr(c.args.back().rfind('/') + 1, 12) + " " +
                 c.env.substr(0, 8));
    ProcessSetup setup;
    // One frame is enough: the cases that get as far as playing end at once.
    setup.input = "frames 1\n";
    if (!c.env.empty()) setup.env = {c.env};
    auto run = RunSoulroad(c.args, setup);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Looks for the printed form, a backslash followed by x1b, and then for the raw byte 0x1b.
    // Both checks are needed: a message that dropped the path altogether would pass the second
    // alone.
    EXPECT_NE(run.err.find("\\x1b[2J"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
  }
  auto slash = RunSoulroad({"sim", "/"});
  EXPECT_EQ(slash.status, 2);
  EXPECT_NE(slash.err.find("cannot read script /: it is a folder"), std::string::npos) << slash.err;
}

// A stored value of a megabyte is one line of a sane length in the game's log.
TEST(ProcessMessagesTest, LongStoredValuesAreCutInLogLines) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Creates the table before the raw INSERT below uses it.
  platform::SqlitePreferenceStore::Open(path)->SetInt("LevelIndex", 0);
  // A million nines: too large for any balance or stage, so each is reported.
  const std::string nines = "replace(hex(zeroblob(500000)), '0', '9')";
  // hex writes two digits per byte, so 500000 zero bytes become 1000000 characters. The follower
  // list gets a comma on top, making 1000001, yet both log lines must say 1000000: the band's line
  // is about the single stage before the comma.
  Exec(path, "INSERT INTO prefs VALUES('CoinsOwned', 1, NULL, " + nines +
                 "), ('PlayerFollowers', 1, NULL, " + nines + " || ',')");
  ProcessSetup setup;
  setup.input = "frames 2\n";
  auto run = RunSoulroad({"sim", "--prefs", path}, setup);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
  int cut = 0;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    // The failure text is cut too, so a failing run does not print a megabyte itself.
    EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    cut += line.find("(1000000 bytes)") != std::string::npos;
  }
  EXPECT_EQ(cut, 2) << "the balance and the band, each said once: " << run.err.substr(0, 2000);
}

// A saved game the user may read but not write (a read-only file, or its folder too): the editor
// reads it, refuses to write it, and the game plays from it with its dump saying so. As root, who
// ignores permission bits, the reader is nobody and the files stay root's; otherwise the write
// permissions are taken away.
TEST(ReadOnlySaveTest, IsReadByTheEditorAndPlayedFromAndTheDumpSaysReadOnly) {
  const bool root = geteuid() == 0;
  for (bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "read-only folder" : "read-only file");
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
      // The block closes the store before the raw SQL and the permission changes, so no writer
      // still has the file open when the reader comes.
      auto store = platform::SqlitePreferenceStore::Open(path);
      store->SetInt("PlayerLevel", 3);
      store->SetString("CoinsOwned", "900");
    }
    Exec(path, "INSERT INTO prefs VALUES('Future', 7, NULL, NULL)");
    if (root) {
      // The reader is another user here, so the folder's bits for others decide: 0777 lets it add
      // files beside the save, 0755 only lets it look and enter.
      chmod(dir.Path().c_str(), folderToo ? 0755 : 0777);
    } else {
      chmod(path.c_str(), 0444);
      // 0555 keeps the read and enter bits. Without the enter bit the save could not even be
      // opened for reading.
      if (folderToo) chmod(dir.Path().c_str(), 0555);
    }
    ProcessSetup reader;
    reader.unprivileged = true;
    // Runs the real executable rather than RunPrefs, because the change of user applies to a whole
    // process.
    auto prefs = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"prefs", "--prefs", path});
      return RunSoulroad(args, reader);
    };
    auto list = prefs({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "CoinsOwned\tstring\t900\nFuture\tmalformed\ta value of an unknown kind (the "
              "number 7)\nPlayerLevel\tint\t3\n");
    auto get = prefs({"get", "PlayerLevel"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "3\n");
    auto set = prefs({"set", "PlayerLevel", "4"});
    // Status 1 and not 2, since the call is right and it is the save that cannot take it.
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("can only be read"), std::string::npos) << set.err;

    reader.input = "frames 3\ndump\n";
    auto sim = RunSoulroad({"sim", "--prefs", path}, reader);
    ASSERT_EQ(sim.status, 0) << sim.err;
    testjson::Value save = testjson::Parse(sim.out)["save"];
    EXPECT_FALSE(save["kept"].b);
    EXPECT_TRUE(save["readOnly"].b);
    EXPECT_FALSE(save["waiting"].b) << "nothing waits for a file that is never written";
    EXPECT_EQ(save["notice"].s, Zundral::SaveNotice::kNotKept);
    EXPECT_EQ(testjson::Parse(sim.out)["player"]["level"].n, 3) << "played from the save";

    if (folderToo) {
      // Read as it stands: not a file was added beside it.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    // Write access has to be back before the store is opened here and before the folder's owner
    // goes out of scope. The value is still 3, so the refused set to 4 left no trace.
    chmod(dir.Path().c_str(), 0700);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(platform::SqlitePreferenceStore::Open(path)->GetInt("PlayerLevel"), 3);
  }
}

TEST(ScriptTest, ParsesEveryCommandAndReportsTheFirstBadLine) {
  std::istringstream good(
      "# a comment\nwait 1.5\nframes 3\npress\npress 10 20  # trailing comment\n"
      "release\nclick PowerButton\nkey escape\ndump\n\n");
  std::vector<ScriptCommand> cmds;
  std::string error;
  ASSERT_TRUE(ParseScript(good, cmds, error)) << error;
  // Ten lines give eight commands: the comment line and the empty one make none, and the trailing
  // comment is dropped from its press. The indexes below count commands, not lines.
  ASSERT_EQ(cmds.size(), 8u);
  EXPECT_FLOAT_EQ(cmds[0].seconds, 1.5f);
  EXPECT_EQ(cmds[1].frames, 3);
  EXPECT_FALSE(cmds[2].hasPosition);
  EXPECT_TRUE(cmds[3].hasPosition);
  EXPECT_EQ(cmds[3].position, platform::Vec2(10, 20));
  EXPECT_EQ(cmds[5].name, "PowerButton");

  // Lines are counted from 1, and a good line before the bad one still counts. The nan case
  // matters because NaN compares false with everything, so a mere test for less than zero would
  // let it through.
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
    // rfind with position 0 can match only at the very start, so the message has to begin with the
    // line number.
    EXPECT_EQ(error.rfind(b.line, 0), 0u) << error;
  }
  // A bad word is echoed printable and cut short, not byte for byte.
  std::istringstream huge(std::string(1 << 20, 'x') + "\x1b[2J\n");
  std::vector<ScriptCommand> c;
  EXPECT_FALSE(ParseScript(huge, c, error));
  EXPECT_LT(error.size(), 300u);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

// The same 16384 by 16384 is refused as a window but accepted as a screen, so the limit belongs to
// the option and not to the numbers.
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
  // The input "\xc2\x9b" is split before "2J" because a hex escape in C++ takes every hex digit
  // that follows and would swallow the 2. Those two bytes are valid UTF-8, but for a control
  // character that some terminals obey like an escape sequence, so being valid UTF-8 is not enough
  // to pass.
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
  // A cut text still names its full length, so the reader of a log knows how much was left out.
  std::string cut = platform::Log::Printable(std::string(10000, 'a'));
  EXPECT_LT(cut.size(), 200u);
  EXPECT_NE(cut.find("10000 bytes"), std::string::npos);
}

}  // namespace
