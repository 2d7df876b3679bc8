// A session whose front end builds the scene itself, in a task after the one that opened the
// save and the sound (the web page): nothing of the scene exists before, and it is built once.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/StateDump.h"
#include "engine/scene/Engine.h"
#include "engine/services/SceneManager.h"

using namespace soulroad;

TEST(SceneLaterTest, TheSceneIsBuiltWhenTheFrontEndAsksAndOnlyOnce) {
  SessionOptions options;
  options.prefsInMemory = true;
  options.sceneLater = true;
  GameSession session(options);
  platform::Engine& engine = session.GetEngine();
  EXPECT_EQ(platform::SceneManager::Of(engine).ActiveSceneBuildIndex(), -1);
  EXPECT_EQ(engine.Objects().size(), 0u);
  session.LoadScene();
  EXPECT_EQ(platform::SceneManager::Of(engine).ActiveSceneBuildIndex(),
            Zundral::content::kGameSceneIndex);
  const size_t objects = engine.Objects().size();
  EXPECT_GT(objects, 0u);
  session.LoadScene();
  EXPECT_EQ(engine.Objects().size(), objects);
  for (int i = 0; i < 30; ++i) session.Step(1.0f / 60);
  EXPECT_NE(session.DumpJson().find("\"alive\":true"), std::string::npos);
}
