// Two real games on one saved game: the second plays without saving and says so once, the first
// one's progress stays as it made it, and the save editor reads beside a running game but
// refuses to change what it plays. A killed game leaves its save free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "engine/services/Services.h"
#include "presentation/SaveNotice.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/MiniJson.h"
#include "support/TempDir.h"

using namespace soulroad;

namespace {

class SecondGameTest : public LoggedTempDirTest {
 protected:
  std::string Path() const { return (_dir / "prefs.db").string(); }
  std::string File(const char* name) const { return (_dir / name).string(); }
  int Prefs(std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", Path()});
    out.str("");
    err.str("");
    return RunPrefs(args, out, err);
  }
  // Runs `soulroad sim` on the save with `script`; returns its exit status, with its standard
  // output and error in `simOut` and `simErr`.
  int Sim(const std::string& script) {
    std::ofstream(File("play.sim")) << script;
    const std::string binary = SR_BINARY_DIR "/soulroad";
    std::vector<std::string> args = {binary, "sim", "--prefs", Path()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, File("play.sim").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), environ) == 0)
      waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    std::stringstream o, e;
    o << std::ifstream(File("out")).rdbuf();
    e << std::ifstream(File("err")).rdbuf();
    simOut = o.str(), simErr = e.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A game in a child process of its own, playing on the save until it is told to stop (or is
  // killed); it has bought the power upgrade before it says it runs.
  pid_t StartGame(int* toldToStop) {
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      close(stop[1]);
      {
        SessionOptions options;
        options.prefsPath = Path();
        GameSession game(options);
        for (int i = 0; i < 30; ++i) game.Step(1 / 60.f);
        platform::Services::Of(game.GetEngine()).Prefs().SetInt("PlayerLevel", 3);
        char c = 1;
        if (write(ready[1], &c, 1) != 1 || read(stop[0], &c, 1) < 0) _exit(3);
        for (int i = 0; i < 30; ++i) game.Step(1 / 60.f);
      }
      _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    char c = 0;
    if (read(ready[0], &c, 1) != 1) child = -1;
    close(ready[0]);
    *toldToStop = stop[1];
    return child;
  }
  std::ostringstream out, err;
  std::string simOut, simErr;
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SecondGameTest, ASecondGamePlaysWithoutSavingAndTheFirstKeepsItsSave) {
  ASSERT_EQ(Prefs({"set", "CoinsOwned", "5000"}), 0);
  int stop = -1;
  pid_t first = StartGame(&stop);
  ASSERT_GT(first, 0);

  // The second game buys a follower: played, shown, not saved.
  ASSERT_EQ(Sim("wait 1\nclick AddFollowerButton\nwait 1\ndump\n"), 0) << simErr;
  testjson::Value dump = testjson::Parse(simOut);
  EXPECT_EQ(dump["player"]["followers"].a.size(), 1u) << "it plays";
  EXPECT_FALSE(dump["save"]["kept"].b);
  EXPECT_EQ(dump["save"]["problem"].s, "otherGame");
  EXPECT_EQ(dump["save"]["notice"].s, Zundral::SaveNotice::kOtherGame);
  EXPECT_EQ(Count(simErr, "is open in another game"), 1) << simErr;

  // The editor reads beside the running game, and refuses to change its save.
  EXPECT_EQ(Prefs({"get", "PlayerLevel"}), 0) << err.str();
  EXPECT_EQ(out.str(), "3\n") << "the first game's progress";
  EXPECT_EQ(Prefs({"list"}), 0) << err.str();
  EXPECT_EQ(Prefs({"set", "CoinsOwned", "1"}), 1);
  EXPECT_NE(err.str().find("open in a running game; nothing was changed"), std::string::npos)
      << err.str();
  EXPECT_EQ(Prefs({"delete", "CoinsOwned"}), 1);

  // The first game closes as it plays: its save is whole, with none of the second's.
  ASSERT_EQ(write(stop, "x", 1), 1);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(stop);
  EXPECT_EQ(Prefs({"list"}), 0);
  EXPECT_EQ(out.str(), "CoinsOwned\tstring\t5000\nPlayerFollowers\tstring\t\nPlayerLevel\tint\t3\n");
}

TEST_F(SecondGameTest, AKilledGameLeavesItsSaveFree) {
  int stop = -1;
  pid_t first = StartGame(&stop);
  ASSERT_GT(first, 0);
  EXPECT_EQ(Prefs({"set", "CoinsOwned", "1"}), 1) << "held while it runs";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  close(stop);
  EXPECT_EQ(Prefs({"set", "CoinsOwned", "700"}), 0) << err.str();
  ASSERT_EQ(Sim("wait 0.5\ndump\n"), 0) << simErr;
  testjson::Value dump = testjson::Parse(simOut);
  EXPECT_TRUE(dump["save"]["kept"].b);
  EXPECT_TRUE(dump["save"]["problem"].type == testjson::Value::Type::Null) << simOut;
  EXPECT_EQ(dump["coins"]["owned"].n, 700);
}

}  // namespace
