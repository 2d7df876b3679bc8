/*
 * Checks the engine's services for haptics, analytics, preferences and opening links, both
 * in-memory recorders and the versions that write files or start a program. Time is moved by hand,
 * through engine steps or a clock set directly, so stamps can be compared exactly. Tests built on
 * the temporary folder run with the log captured, so they can check both what reached the disk and
 * what was reported.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"

using namespace platform;
using namespace std::literals;
namespace fs = std::filesystem;

namespace {

class ServicesFileTest : public LoggedTempDirTest {
 protected:
  // Opens the file afresh, so it sees just what has left the writer's buffer. A missing file gives
  // an empty list.
  static std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST(ServicesTest, DefaultsRecordAgainstTheEngineClock) {
  Engine engine;
  Services& services = Services::Of(engine);
  engine.Step(0.5f);
  services.GetHaptics().Play(HapticType::Success);
  engine.GetTime().timeScale = 0;  // stamps are unscaled: a paused game still counts
  engine.Step(0.25f);
  services.GetHaptics().Play(HapticType::LightImpact);
  services.GetAnalytics().LevelStarted(2);

  auto* haptics = dynamic_cast<RecordingHaptics*>(&services.GetHaptics());
  ASSERT_NE(haptics, nullptr);
  // 0.5 s, then 0.25 s more while paused, gives 0.75; these fractions are exact in binary, so
  // plain equality is enough.
  std::vector<RecordingHaptics::Event> played = {{HapticType::Success, 1, 0.5},
                                                 {HapticType::LightImpact, 2, 0.75}};
  EXPECT_EQ(haptics->Events(), played);
  auto* analytics = dynamic_cast<RecordingAnalytics*>(&services.GetAnalytics());
  ASSERT_NE(analytics, nullptr);
  std::vector<RecordingAnalytics::Event> events = {
      {RecordingAnalytics::Kind::LevelStarted, 2, 0.75}};
  EXPECT_EQ(analytics->Events(), events);
}

TEST(ServicesTest, ReplacedServiceIsUsedAndNullPutsTheDefaultBack) {
  Engine engine;
  Services& services = Services::Of(engine);
  auto store = std::make_unique<MemoryPreferenceStore>();
  store->SetInt("level", 7);
  services.SetPrefs(std::move(store));
  EXPECT_EQ(services.Prefs().GetInt("level"), 7);
  services.SetPrefs(nullptr);
  // The 7 lived in the store that was replaced, so the default one must not know the key.
  EXPECT_FALSE(services.Prefs().HasKey("level"));

  auto opener = std::make_unique<RecordingUrlOpener>();
  // Taken before the move empties the pointer; it stays valid while the services keep this opener.
  RecordingUrlOpener* raw = opener.get();
  services.SetUrlOpener(std::move(opener));
  EXPECT_TRUE(services.GetUrlOpener().Open("https://example.com"));
  EXPECT_EQ(raw->Opened(), std::vector<std::string>{"https://example.com"});
}

// The scheme matches in any letter case, a host must follow the two slashes, and spaces and
// control characters are refused. The log shows a control byte as \x and two hex digits, so a
// newline reads \x0a and the refusal stays on one line.
TEST(UrlOpenerTest, OpensOnlyHttpLinksAndLogsEachRefusal) {
  struct Case {
    std::string_view url;
    bool accepted;
    std::string_view logged;  // the link as the refusal line shows it
  } cases[] = {
      {"https://example.com/page?x=1#top", true, ""},
      {"http://example.com", true, ""},
      {"HTTPS://EXAMPLE.COM", true, ""},
      {"hTtP://example.com/a", true, ""},
      {"javascript:alert(1)", false, "javascript:alert(1)"},
      {"file:///etc/passwd", false, "file:///etc/passwd"},
      {"mailto:someone@example.com", false, "mailto:someone@example.com"},
      {"ftp://example.com/file", false, "ftp://example.com/file"},
      {"", false, ""},
      {"http:", false, "http:"},
      {"http:/x", false, "http:/x"},
      {"https://", false, "https://"},
      {"http:///no-host", false, "http:///no-host"},
      {"/relative/page", false, "/relative/page"},
      {"example.com", false, "example.com"},
      {" https://example.com", false, " https://example.com"},
      {"https://example.com/a b", false, "https://example.com/a b"},
      {"https://exa\tmple.com", false, "https://exa\\x09mple.com"},
      {"https://example.com/\nInjected line", false, "https://example.com/\\x0aInjected line"},
      {"https://example.com/\0x"sv, false, "https://example.com/\\x00x"},
      {"https://example.com/\x7f", false, "https://example.com/\\x7f"},
  };
  Log::SetQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url));
    // Started again for each case, so the comparison below sees this case's lines alone. One
    // refusal line after both calls also shows that IsOpenableUrl logs nothing itself.
    Log::CaptureStart();
    RecordingUrlOpener opener;
    EXPECT_EQ(opener.Open(std::string(c.url)), c.accepted);
    EXPECT_EQ(IsOpenableUrl(c.url), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(opener.Opened(), std::vector<std::string>{std::string(c.url)});
      EXPECT_TRUE(Log::Captured().empty());
    } else {
      EXPECT_TRUE(opener.Opened().empty());
      std::vector<std::string> expected = {"Refused to open link \"" + std::string(c.logged) +
                                           "\": only http:// and https:// links are opened"};
      EXPECT_EQ(Log::Captured(), expected);
    }
  }
  Log::CaptureStop();
  Log::SetQuiet(false);
}

using UrlOpenerSpawnTest = ServicesFileTest;

TEST_F(UrlOpenerSpawnTest, SystemOpenerPassesTheLinkAsOneArgumentWithoutAShell) {
  fs::path script = _dir / "opener";
  // The script writes its argument count and first argument to opener.out beside itself. The
  // temporary stream closes with this statement, so the script is complete before it is run.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\n";
  fs::permissions(script, fs::perms::owner_all);
  // Every shell metacharacter that could run something, but no space: the link is openable.
  std::string url =
      "https://example.com/?a=$(touch${IFS}" + (_dir / "ran").string() + ")&b=`id`;c|d>e";
  SystemUrlOpener opener(script.string());
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  ASSERT_TRUE(opener.Open(url));
  // Bounded wait for the opener to exit; the check is on what it wrote, not on how long.
  for (int i = 0; i < 2000 && SystemUrlOpener::ReapFinished() > 0; ++i) usleep(5000);
  ASSERT_EQ(SystemUrlOpener::ReapFinished(), 0);
  // A count of 1 and the unchanged text show that nothing was split or expanded; the file named in
  // the touch command must not exist either.
  EXPECT_EQ(ReadLines(_dir / "opener.out"), std::vector<std::string>{"1|" + url});
  EXPECT_FALSE(fs::exists(_dir / "ran"));
}

TEST_F(UrlOpenerSpawnTest, MissingOpenerProgramIsReported) {
  SystemUrlOpener opener((_dir / "no-such-opener").string());
  EXPECT_FALSE(opener.Open("https://example.com"));
  ASSERT_EQ(Log::Captured().size(), 1u);
  // With position 0, rfind can match just at the start, so this pins the beginning of the message
  // and leaves the rest free.
  EXPECT_EQ(Log::Captured()[0].rfind("Could not start " + (_dir / "no-such-opener").string(), 0),
            0u);
}

using AnalyticsTest = ServicesFileTest;

TEST_F(AnalyticsTest, EachEventIsAppendedAsOneFlushedJsonLine) {
  Time clock;
  fs::path path = _dir / "data" / "analytics.jsonl";  // the folder does not exist yet
  {
    // The caller owns the clock, which is read at each event, so it must outlive the recorder.
    // Leaving the block ends the first session.
    JsonLinesAnalytics analytics(path.string(), clock);
    clock.unscaledTime = 12.5;
    analytics.LevelStarted(3);
    clock.unscaledTime = 20.25;
    analytics.LevelCompleted();
    // Read while the file is still open: each line must already be on disk.
    std::vector<std::string> lines = {R"({"event":"level_started","level":3,"time":12.5})",
                                      R"({"event":"level_completed","level":3,"time":20.25})"};
    EXPECT_EQ(ReadLines(path), lines);
    EXPECT_EQ(analytics.Events().size(), 2u);
  }
  JsonLinesAnalytics later(path.string(), clock);
  clock.unscaledTime = 3;
  later.LevelCompleted();  // nothing started in this session: no level to name
  EXPECT_EQ(ReadLines(path).back(), R"({"event":"level_completed","time":3})");
  EXPECT_EQ(ReadLines(path).size(), 3u);
  EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(AnalyticsTest, UnopenableFileIsReportedOnceAndEventsAreStillRecorded) {
  // A path that runs through a plain file cannot be created by any user, whereas a permission bit
  // would not stop root.
  std::ofstream(_dir / "blocker") << "a file where a folder should be";
  std::string path = (_dir / "blocker" / "analytics.jsonl").string();
  Time clock;
  JsonLinesAnalytics analytics(path, clock);
  analytics.LevelStarted(1);
  analytics.LevelCompleted();
  EXPECT_FALSE(analytics.IsWriting());
  EXPECT_EQ(analytics.Events().size(), 2u);
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_NE(Log::Captured()[0].find("cannot open '" + path + "'"), std::string::npos);
}

TEST_F(AnalyticsTest, FailedWriteIsReportedOnce) {
  ASSERT_TRUE(fs::exists("/dev/full")) << "this test writes to /dev/full, which every Linux has";
  Time clock;
  // The device opens normally but fails writes for lack of space, so this reaches the write error
  // rather than the open error. Flushing each line brings it out at once, and the second event
  // must not report it again.
  JsonLinesAnalytics analytics("/dev/full", clock);
  analytics.LevelStarted(1);
  analytics.LevelStarted(2);
  EXPECT_FALSE(analytics.IsWriting());
  EXPECT_EQ(analytics.Events().size(), 2u);
  ASSERT_EQ(Log::Captured().size(), 1u);
  EXPECT_NE(Log::Captured()[0].find("cannot write to '/dev/full'"), std::string::npos);
}

}  // namespace
