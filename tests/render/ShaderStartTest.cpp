// Programs started all together and taken over one by one by Build, as the web page starts its
// renderer: each works as one compiled on its own would, and each failure names its step.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "render/GlTestContext.h"
#include "render/ShaderProgram.h"
#include "render/Shaders.h"

using namespace soulroad;
using namespace soulroad::render;

namespace {

class ShaderStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
    gltest::SharedGl().window.MakeCurrent();
  }
};

TEST_F(ShaderStartTest, EveryStartedProgramIsTakenOverByItsBuildAndWorks) {
  const int count = static_cast<int>(std::size(shaders::kAllPrograms));
  const int compiled = BuildTotals().compiled;
  StartPrograms(shaders::kAllPrograms, count);
  ASSERT_EQ(StartedProgramCount(), count);
  for (const shaders::ProgramSource* source : shaders::kAllPrograms) {
    SCOPED_TRACE(source->name);
    ShaderProgram program;
    std::string error;
    ASSERT_TRUE(program.Build(*source, &error)) << error;
    GLint uniforms = 0;
    glGetProgramiv(program.Id(), GL_ACTIVE_UNIFORMS, &uniforms);
    EXPECT_GT(uniforms, 0);
  }
  EXPECT_EQ(StartedProgramCount(), 0);
  EXPECT_TRUE(StartedProgramsDone());
  EXPECT_EQ(BuildTotals().compiled, compiled + count);
}

TEST_F(ShaderStartTest, AFailedProgramNamesItsStepWhetherStartedOrNot) {
  const char* vertex =
      "#version 300 es\nout vec3 vColor;\nvoid main() { vColor = vec3(1); "
      "gl_Position = vec4(0); }\n";
  const char* fragment =
      "#version 300 es\nprecision mediump float;\nin vec3 vColor;\n"
      "out vec4 color;\nvoid main() { color = vec4(vColor, 1); }\n";
  // The fragment reads a varying of another type than the vertex stage writes: only the link
  // can tell.
  const char* mismatched =
      "#version 300 es\nprecision mediump float;\nin vec4 vColor;\n"
      "out vec4 color;\nvoid main() { color = vColor; }\n";
  const char* broken = "#version 300 es\nvoid main() { nonsense; }\n";
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* message;  // how the error starts; empty when the program builds
  } cases[] = {
      {vertex, fragment, ""},
      {broken, fragment, "probe vertex: "},
      {vertex, broken, "probe fragment: "},
      {vertex, mismatched, "probe link: "},
  };
  for (bool started : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(started ? "started, " : "at once, ") + c.message);
      const shaders::ProgramSource source{"probe", c.vertex, c.fragment};
      const shaders::ProgramSource* list[] = {&source};
      if (started) StartPrograms(list, 1);
      ShaderProgram program;
      std::string error;
      EXPECT_EQ(program.Build(source, &error), *c.message == '\0');
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
      EXPECT_EQ(StartedProgramCount(), 0);
    }
  }
}

TEST_F(ShaderStartTest, AProgramStartedWithOtherSourcesIsNotTakenForTheBuilt) {
  const shaders::ProgramSource copy = shaders::kCopyProgram;
  const shaders::ProgramSource grey{copy.name, copy.vertex, shaders::kGrayscaleFragment};
  const shaders::ProgramSource* list[] = {&grey};
  StartPrograms(list, 1);
  ShaderProgram program;
  std::string error;
  ASSERT_TRUE(program.Build(copy, &error)) << error;
  // The started one still waits for its own Build.
  EXPECT_EQ(StartedProgramCount(), 1);
  ShaderProgram other;
  ASSERT_TRUE(other.Build(grey, &error)) << error;
  EXPECT_EQ(StartedProgramCount(), 0);
}

}  // namespace
