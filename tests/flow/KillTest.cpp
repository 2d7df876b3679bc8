// Kills of the game at random moments while it buys, merges and walks. After each kill the
// saved game must open, pass SQLite's integrity check and hold exactly the state of the last
// change that landed (or of the one that was landing). Each run plays on from what the last
// one left. SOULROAD_KILLS sets how many kills (a few dozen by default; any number by hand).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "presentation/ButtonAnimator.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

// The store's whole content as one line of text.
std::string Snapshot(const std::vector<PreferenceStore::Entry>& entries) {
  std::ostringstream out;
  for (const auto& e : entries)
    out << e.key << '=' << (e.kind == PreferenceStore::Kind::Int ? 'i' : 's')
        << (e.kind == PreferenceStore::Kind::Int ? std::to_string(e.intValue) : e.stringValue)
        << ';';
  return out.str();
}

// Sends `tag` and a snapshot down the pipe as one message: a length, then the bytes.
void Send(int fd, char tag, const std::string& snapshot) {
  std::string message = tag + snapshot;
  uint32_t size = static_cast<uint32_t>(message.size());
  if (write(fd, &size, sizeof size) != sizeof size ||
      write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
    _exit(1);
}

// The game's saved game as it will land, told to the test: before each change lands, the state
// it will make ('i', intent); after, the state it made ('d', done).
class Reporter final : public PreferenceStore {
 public:
  Reporter(std::unique_ptr<PreferenceStore> inner, int fd) : _inner(std::move(inner)), _fd(fd) {}
  bool HasKey(std::string_view key) override { return _inner->HasKey(key); }
  int GetInt(std::string_view key, int d) override { return _inner->GetInt(key, d); }
  std::string GetString(std::string_view key, std::string_view d) override {
    return _inner->GetString(key, d);
  }
  std::vector<Entry> List() override { return _inner->List(); }
  void SetInt(std::string_view key, int value) override {
    Change([&] { _inner->SetInt(key, value); },
           [&](MemoryPreferenceStore& s) { s.SetInt(key, value); });
  }
  void SetString(std::string_view key, std::string_view value) override {
    Change([&] { _inner->SetString(key, value); },
           [&](MemoryPreferenceStore& s) { s.SetString(key, value); });
  }
  void DeleteKey(std::string_view key) override {
    Change([&] { _inner->DeleteKey(key); }, [&](MemoryPreferenceStore& s) { s.DeleteKey(key); });
  }
  void BeginGroup() override {
    ++_depth;
    _inner->BeginGroup();
  }
  void EndGroup() override {
    if (--_depth == 0) Send(_fd, 'i', Snapshot(_inner->List()));  // the group's own view
    _inner->EndGroup();
    if (_depth == 0) Send(_fd, 'd', Snapshot(_inner->List()));
  }
  void RetryPending() override { _inner->RetryPending(); }
  bool HasPending() const override { return _inner->HasPending(); }

 private:
  template <class Write, class Imagine>
  void Change(Write write, Imagine imagine) {
    if (_depth > 0) return write();  // lands with its group
    MemoryPreferenceStore after;
    for (const auto& e : _inner->List()) {
      if (e.kind == Kind::Int)
        after.SetInt(e.key, e.intValue);
      else
        after.SetString(e.key, e.stringValue);
    }
    imagine(after);
    Send(_fd, 'i', Snapshot(after.List()));
    write();
    Send(_fd, 'd', Snapshot(_inner->List()));
  }
  std::unique_ptr<PreferenceStore> _inner;
  int _fd;
  int _depth = 0;
};

class KillTest : public PlayedScene {
 protected:
  // The child: plays on the saved game, buying, merging and walking, until it is killed.
  [[noreturn]] void PlayUntilKilled(int fd, uint32_t seed) {
    options.seed = seed;
    const std::string path = options.prefsPath;
    options.openPrefs = [path, fd] {
      return std::unique_ptr<PreferenceStore>(new Reporter(SqlitePreferenceStore::Open(path), fd));
    };
    Start();
    Send(fd, 's', "");
    std::mt19937 random(seed);
    for (;;) {
      Run(0.2f + 0.1f * static_cast<float>(random() % 5));
      for (const char* button : {"AddFollowerButton", "MergeButton", "PowerButton"}) {
        auto* animator = E().FindShownObject(button)->GetComponent<ButtonAnimator>();
        if (animator->canBeClicked && random() % 2) Tap(button);
      }
      Hold();
      Run(0.5f);
      Release();
      if (Manager()._levelEnded) Tap("ContinueButton");
    }
  }
};

TEST_F(KillTest, EveryKillLeavesTheLastStateThatLanded) {
  const char* asked = std::getenv("SOULROAD_KILLS");
  const int kills = asked ? std::max(1, std::atoi(asked)) : 30;
  SqlitePreferenceStore::Open(options.prefsPath)->SetString("CoinsOwned", "1000000");
  std::mt19937 random(2026);
  int changes = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayUntilKilled(fds[1], static_cast<uint32_t>(random()));
    }
    close(fds[1]);
    // Reads messages until the chosen moment, kills, then reads what was already sent.
    std::string done, intent;
    bool started = false;
    const int killAfter = 5 + static_cast<int>(random() % 60);  // messages after the start
    int seen = 0;
    auto readOne = [&]() {
      uint32_t size = 0;
      if (read(fds[0], &size, sizeof size) != sizeof size) return false;
      std::string message(size, '\0');
      for (size_t got = 0; got < size;) {
        ssize_t n = read(fds[0], message.data() + got, size - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
      }
      if (message[0] == 's') started = true;
      if (message[0] == 'i') intent = message.substr(1);
      if (message[0] == 'd') done = message.substr(1), intent.clear(), ++changes;
      return true;
    };
    while (readOne() && !(started && ++seen > killAfter)) {
    }
    usleep(static_cast<useconds_t>(random() % 2000));  // anywhere in what comes next
    kill(child, SIGKILL);
    while (readOne()) {
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(started) << "the game did not start";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(options.prefsPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    char** rows = nullptr;
    int count = 0;
    sqlite3_get_table(db, "PRAGMA integrity_check", &rows, &count, nullptr, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(rows[1], "ok");
    sqlite3_free_table(rows);
    sqlite3_close(db);
    const std::string now = Snapshot(SqlitePreferenceStore::Open(options.prefsPath)->List());
    EXPECT_TRUE(now == done || (!intent.empty() && now == intent))
        << "after the kill: " << now << "\nlast landed: " << done << "\nlanding: " << intent;
  }
  EXPECT_GT(changes, kills) << "the runs changed the saved game";
}

}  // namespace
}  // namespace scene
