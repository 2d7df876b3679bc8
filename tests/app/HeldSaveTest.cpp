// The save editor and the game's start when the saved game is held by another program,
// damaged or missing: nothing is changed that was only to be read, and every failure says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "app/PrefsCommand.h"
#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "player/PlayerController.h"
#include "presentation/SaveNotice.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

using namespace soulroad;
using testsupport::OtherProgram;

namespace {

class HeldSaveTest : public LoggedTempDirTest {
 protected:
  std::string Path() const { return (_dir / "prefs.db").string(); }
  int Prefs(std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", Path()});
    out.str("");
    err.str("");
    return RunPrefs(args, out, err);
  }
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(_dir), {}));
  }
  std::ostringstream out, err;
};

TEST_F(HeldSaveTest, ReadingCommandsChangeNothingAndFailWhenTheyCannotRead) {
  // No saved game: nothing is created.
  EXPECT_EQ(Prefs({"list"}), 1);
  EXPECT_NE(err.str().find("no saved game"), std::string::npos) << err.str();
  EXPECT_EQ(Prefs({"get", "CoinsOwned"}), 1);
  EXPECT_EQ(FilesInDir(), 0u);
  // A damaged one: left exactly where and as it is.
  std::ofstream(Path()) << "not a saved game at all";
  for (const char* verb : {"list", "get"}) {
    SCOPED_TRACE(verb);
    std::vector<std::string> args = {verb};
    if (std::string(verb) == "get") args.push_back("CoinsOwned");
    EXPECT_EQ(Prefs(args), 1);
    EXPECT_NE(err.str().find("cannot be read as this game's save"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line";
    EXPECT_EQ(FilesInDir(), 1u);
    EXPECT_EQ(std::filesystem::file_size(Path()), 23u);
  }
  // set does not make a fresh start out of it either.
  EXPECT_EQ(Prefs({"set", "CoinsOwned", "5"}), 1);
  EXPECT_EQ(std::filesystem::file_size(Path()), 23u);
}

TEST_F(HeldSaveTest, AWriteThatIsNotMadeIsAFailure) {
  ASSERT_EQ(Prefs({"set", "CoinsOwned", "100"}), 0);
  OtherProgram other(Path());
  other.Hold();
  EXPECT_EQ(Prefs({"set", "CoinsOwned", "999"}), 1);
  EXPECT_NE(err.str().find("nothing was saved"), std::string::npos) << err.str();
  EXPECT_EQ(Prefs({"delete", "CoinsOwned"}), 1);
  other.Release();
  EXPECT_EQ(Prefs({"get", "CoinsOwned"}), 0);
  EXPECT_EQ(out.str(), "100\n") << "the refused writes were not made later either";
}

TEST_F(HeldSaveTest, TheGameWaitsForASaveHeldAtItsStartAndPlaysIt) {
  platform::SqlitePreferenceStore::Open(Path())->SetInt("PlayerLevel", 4);
  OtherProgram other(Path());
  other.Hold(/*exclusive=*/true);
  SessionOptions options;
  options.prefsPath = Path();
  GameSession session(options);
  for (int i = 0; i < 60; ++i) session.Step(1 / 60.f);
  EXPECT_FALSE(Zundral::PlayerController::Instance) << "no scene on defaults meanwhile";
  other.Release();
  for (int i = 0; i < 30; ++i) session.Step(1 / 60.f);
  ASSERT_TRUE(Zundral::PlayerController::Instance) << "the scene starts once the save is free";
  EXPECT_EQ(Zundral::PlayerController::Instance->GetPlayerStage(), 4) << "from the saved game";
}

// What the dump shows of a save that may be written: {kept, waiting, problem, notice shown on
// screen}.
std::string SaveState(GameSession& session) {
  std::string dump = DumpState(session.GetEngine());
  size_t at = dump.find("\"save\":");
  return at == std::string::npos ? dump : dump.substr(at, dump.find('}', at) - at + 1);
}

std::string Expected(bool kept, bool waiting, const char* problem, const char* notice) {
  auto text = [](const char* t) { return t ? "\"" + std::string(t) + "\"" : std::string("null"); };
  return std::string("\"save\":{\"kept\":") + (kept ? "true" : "false") +
         ",\"readOnly\":false,\"waiting\":" + (waiting ? "true" : "false") +
         ",\"problem\":" + text(problem) + ",\"notice\":" + text(notice) + "}";
}

TEST_F(HeldSaveTest, ThePlayerIsToldWhileProgressIsNotReachingTheSave) {
  SessionOptions options;
  options.prefsPath = Path();
  GameSession session(options);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) session.Step(1 / 60.f);
  };
  frames(5);
  EXPECT_EQ(SaveState(session), Expected(true, false, nullptr, nullptr));
  // Another program takes the file mid-play; the next thing earned has to wait for it.
  OtherProgram other(Path());
  other.Hold();
  platform::Services::Of(session.GetEngine()).Prefs().SetInt("CoinsOwned", 1234);
  frames(2);
  EXPECT_EQ(SaveState(session), Expected(true, true, "held", Zundral::SaveNotice::kWaiting));
  other.Release();
  frames(40);  // a retry comes within a quarter of a second; the line goes the frame after
  EXPECT_EQ(SaveState(session), Expected(true, false, nullptr, nullptr)) << "saved once free";
  EXPECT_EQ(platform::SqlitePreferenceStore::Open(Path())->GetInt("CoinsOwned"), 1234);

  SessionOptions inMemory;
  inMemory.prefsInMemory = true;
  GameSession unsaved(inMemory);
  for (int i = 0; i < 5; ++i) unsaved.Step(1 / 60.f);
  EXPECT_EQ(SaveState(unsaved),
            Expected(false, false, "memoryOnly", Zundral::SaveNotice::kNotKept));
}

}  // namespace
