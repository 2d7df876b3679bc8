/*
 * Checks that a shader program built once is saved to a cache folder and loaded from there on the
 * next build, and that a bad file or changed source leads to a fresh compile. The fixture points
 * the process-wide cache setting at a folder of its own, and the tests tell a load from a compile
 * by how the running build totals move. A separate test, which needs no GL context, checks how the
 * default folder follows from the environment.
 */
#include "render/ProgramCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/GlTestContext.h"
#include "render/ShaderProgram.h"
#include "render/Shaders.h"

using namespace soulroad;
using namespace soulroad::render;

namespace {

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next build reads them.
void WriteAll(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

GLint ActiveUniforms(const ShaderProgram& program) {
  // A failed query leaves -1 here, which the check for more than 0 uniforms then catches.
  GLint count = -1;
  glGetProgramiv(program.Id(), GL_ACTIVE_UNIFORMS, &count);
  return count;
}

class ProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
    gltest::SharedGl().window.MakeCurrent();
    // One folder a test, since the test runner may run them side by side.
    _folder = ::testing::TempDir() + "program_cache_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
              std::to_string(getpid());
    // A process id can come round again, and files left by an earlier run would make the first
    // build a cache hit.
    std::filesystem::remove_all(_folder);
    ASSERT_TRUE(ProgramCache(_folder).Enabled())
        << "the driver hands out no program binaries, so the cache cannot be tested here";
    SetProgramCacheFolder(_folder);
  }
  void TearDown() override {
    // The setting outlives the fixture, so it is cleared before the folder goes; later tests in
    // this process must not build against it.
    SetProgramCacheFolder({});
    std::filesystem::remove_all(_folder);
  }

  // Builds the interface's program; says whether it came from the cache.
  bool BuildUi(ShaderProgram& program) {
    // The totals add up over the whole process, so only the change across this one build tells a
    // load from a compile.
    const int before = BuildTotals().fromCache;
    std::string error;
    EXPECT_TRUE(program.Build("ui", shaders::kUiVertex, shaders::kUiFragment, &error)) << error;
    return BuildTotals().fromCache > before;
  }
  std::string UiFile() const { return ProgramCache(_folder).PathOf("ui"); }

  std::string _folder;
};

TEST_F(ProgramCacheTest, ASavedProgramLoadsAndMatchesTheCompiledOne) {
  ShaderProgram compiled, loaded;
  EXPECT_FALSE(BuildUi(compiled));
  ASSERT_TRUE(std::filesystem::exists(UiFile()));
  EXPECT_TRUE(BuildUi(loaded));
  EXPECT_GT(ActiveUniforms(loaded), 0);
  EXPECT_EQ(ActiveUniforms(loaded), ActiveUniforms(compiled));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramCacheTest, ADamagedOrForeignFileIsIgnoredAndReplaced) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<char>& file, const std::vector<char>& other);
  } cases[] = {
      {"truncated", [](std::vector<char>& f, const std::vector<char>&) { f.resize(f.size() / 2); }},
      {"shorter than its header",
       [](std::vector<char>& f, const std::vector<char>&) { f.resize(6); }},
      {"empty", [](std::vector<char>& f, const std::vector<char>&) { f.clear(); }},
      {"a byte of the binary flipped",
       [](std::vector<char>& f, const std::vector<char>&) { f[f.size() - 9] ^= 0x5a; }},
      {"a byte too many", [](std::vector<char>& f, const std::vector<char>&) { f.push_back(0); }},
      {"another program's file", [](std::vector<char>& f, const std::vector<char>& o) { f = o; }},
      {"not a program file at all",
       [](std::vector<char>& f, const std::vector<char>&) {
         const std::string text = "soulroad saved this file, but not as a program\n";
         f.assign(text.begin(), text.end());
       }},
  };
  ShaderProgram first, other;
  BuildUi(first);
  std::string error;
  // Gives the "another program's file" case an intact cache file that holds the wrong program.
  ASSERT_TRUE(other.Build("copy", shaders::kFullscreenVertex, shaders::kCopyFragment, &error));
  const std::vector<char> good = ReadAll(UiFile());
  std::vector<char> copy = ReadAll(ProgramCache(_folder).PathOf("copy"));
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(copy.empty());
  for (const Case& c : cases) {
    // Each case damages a fresh copy of the good bytes, so the damage does not add up from case to
    // case.
    std::vector<char> file = good;
    c.damage(file, copy);
    WriteAll(UiFile(), file);
    ShaderProgram rebuilt, again;
    EXPECT_FALSE(BuildUi(rebuilt)) << c.what << ": loaded from a bad file";
    EXPECT_EQ(ActiveUniforms(rebuilt), ActiveUniforms(first)) << c.what;
    // Compared with the damaged bytes and not with the good ones, as a recompile need not yield
    // the same binary twice.
    EXPECT_NE(ReadAll(UiFile()), file) << c.what << ": the file was not replaced";
    EXPECT_TRUE(BuildUi(again)) << c.what << ": the replaced file did not load";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
  }
}

TEST_F(ProgramCacheTest, EditedSourcesCompileAnew) {
  ShaderProgram original, edited;
  BuildUi(original);
  // The added comment changes the text but not what the shader does, and the name stays "ui", so a
  // cache that went by name alone would fail here.
  const std::string fragment = std::string(shaders::kUiFragment) + "\n// edited\n";
  // Read after the original's build, so that only the edited program can raise it.
  const int compiled = BuildTotals().compiled;
  std::string error;
  ASSERT_TRUE(edited.Build("ui", shaders::kUiVertex, fragment.c_str(), &error)) << error;
  EXPECT_EQ(BuildTotals().compiled, compiled + 1);
}

TEST(ProgramCacheFolderTest, FollowsTheUsersCacheFolder) {
  struct Case {
    const char* cacheHome;  // nullptr: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/c", "/home/u", "/tmp/c/soulroad/programs"},
      {"relative", "/home/u", "/home/u/.cache/soulroad/programs"},
      {nullptr, "/home/u", "/home/u/.cache/soulroad/programs"},
      {nullptr, "", ""},
  };
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned; afterwards the pointers serve only
  // to tell unset from set.
  const std::string cacheBefore = savedCache ? savedCache : "",
                    homeBefore = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    if (c.cacheHome)
      setenv("XDG_CACHE_HOME", c.cacheHome, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    setenv("HOME", c.home, 1);
    // A non-fatal check, so a mismatch still reaches the code that restores the environment.
    EXPECT_EQ(DefaultProgramCacheFolder(), c.expected) << (c.cacheHome ? c.cacheHome : "unset");
  }
  // A variable that was unset is unset again, not left as an empty string.
  if (savedCache)
    setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  if (savedHome)
    setenv("HOME", homeBefore.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
