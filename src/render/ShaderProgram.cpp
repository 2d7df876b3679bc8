#include "render/ShaderProgram.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "render/ProgramCache.h"

namespace soulroad::render {
namespace {

GlslDialect gDialect = GlslDialect::Es300;
std::string gCacheFolder;
ProgramBuildTotals gTotals;

// Adds the time from its making to its end to the build totals.
class BuildTimer {
 public:
  ~BuildTimer() {
    gTotals.ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start)
            .count();
  }

 private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// GL_COMPLETION_STATUS_KHR of KHR_parallel_shader_compile.
constexpr GLenum kCompletionStatus = 0x91B1;

// A program being compiled and linked, not yet asked how that went.
struct Started {
  std::string name, vertex, fragment;
  GLuint vs = 0, fs = 0, program = 0;
};
std::vector<Started> gStarted;
// Whether the context that started them can tell when they are done without waiting.
bool gStartedCanTell = false;

bool HasParallelCompile() {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::strstr(name, "KHR_parallel_shader_compile")) return true;
  }
  return false;
}

// Hands the shaders to the driver and links them, without asking how either went: asking
// waits for the driver, which meanwhile could be compiling the next ones.
Started Submit(const char* name, std::string vertex, std::string fragment, bool caching) {
  Started s{name, std::move(vertex), std::move(fragment)};
  auto compile = [](GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
  };
  s.vs = compile(GL_VERTEX_SHADER, s.vertex);
  s.fs = compile(GL_FRAGMENT_SHADER, s.fragment);
  s.program = glCreateProgram();
  if (caching) ProgramCache::AskForBinary(s.program);
  glAttachShader(s.program, s.vs);
  glAttachShader(s.program, s.fs);
  glLinkProgram(s.program);
  return s;
}

// The log of whichever step failed, as "name vertex: ...", "name fragment: ..." or
// "name link: ...".
std::string FailureOf(const Started& s) {
  auto log = [](GLuint object, bool shader) {
    GLint length = 0;
    if (shader)
      glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
      glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
    if (shader)
      glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    else
      glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return std::string(text.data());
  };
  for (auto [shader, stage] : {std::pair{s.vs, " vertex: "}, std::pair{s.fs, " fragment: "}}) {
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) return s.name + stage + log(shader, true);
  }
  return s.name + " link: " + log(s.program, false);
}

// Whether the submitted program linked (waiting for it); the shaders are freed either way and
// the program too when it failed, its log in `error`.
bool Finish(Started& s, std::string* error) {
  GLint ok = GL_FALSE;
  glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = FailureOf(s);
    glDeleteProgram(s.program);
    s.program = 0;
  }
  glDeleteShader(s.vs);
  glDeleteShader(s.fs);
  return s.program != 0;
}

}  // namespace

void SetGlslDialect(GlslDialect dialect) { gDialect = dialect; }
void SetProgramCacheFolder(std::string folder) { gCacheFolder = std::move(folder); }
GlslDialect CurrentGlslDialect() { return gDialect; }
const ProgramBuildTotals& BuildTotals() { return gTotals; }

void StartPrograms(const shaders::ProgramSource* const* sources, int count) {
  BuildTimer timer;
  if (ProgramCache(gCacheFolder).Enabled()) return;
  gStartedCanTell = HasParallelCompile();
  for (int i = 0; i < count; ++i)
    gStarted.push_back(Submit(sources[i]->name, AdaptShaderSource(sources[i]->vertex),
                              AdaptShaderSource(sources[i]->fragment), false));
}

int StartedProgramCount() { return static_cast<int>(gStarted.size()); }

bool StartedProgramsDone() {
  if (gStarted.empty() || !gStartedCanTell) return true;
  for (const Started& s : gStarted) {
    GLint done = GL_TRUE;
    glGetProgramiv(s.program, kCompletionStatus, &done);
    if (done != GL_TRUE) return false;
  }
  return true;
}

std::string AdaptShaderSource(const char* source) {
  static constexpr const char* kEsLine = "#version 300 es";
  std::string text = source;
  // rfind from position 0 tests the start only; a source that does not open with the exact line
  // passes through unchanged.
  if (gDialect == GlslDialect::Core330 && text.rfind(kEsLine, 0) == 0)
    text.replace(0, std::strlen(kEsLine), "#version 330 core");
  return text;
}

ShaderProgram::~ShaderProgram() {
  if (_program) glDeleteProgram(_program);
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                          std::string* error) {
  BuildTimer timer;
  const std::string vertex = AdaptShaderSource(vertexSource);
  const std::string fragment = AdaptShaderSource(fragmentSource);
  const ProgramCache cache(gCacheFolder);
  const bool caching = cache.Enabled();
  if (GLuint saved = caching ? cache.Load(name, vertex, fragment) : 0) {
    if (_program) glDeleteProgram(_program);
    _program = saved;
    ++gTotals.fromCache;
    return true;
  }
  // A program started earlier with these very sources is taken over; any other is compiled now.
  auto started = std::find_if(gStarted.begin(), gStarted.end(), [&](const Started& s) {
    return s.name == name && s.vertex == vertex && s.fragment == fragment;
  });
  Started s;
  if (started != gStarted.end()) {
    s = std::move(*started);
    gStarted.erase(started);
  } else {
    s = Submit(name, vertex, fragment, caching);
  }
  if (!Finish(s, error)) return false;
  const GLuint program = s.program;
  if (caching) cache.Save(name, vertex, fragment, program);
  if (_program) glDeleteProgram(_program);
  _program = program;
  ++gTotals.compiled;
  return true;
}

void ShaderProgram::BindSampler(const char* name, int unit) const {
  // glUniform1i writes to the current program, so this one is made current first and stays so
  // afterwards.
  glUseProgram(_program);
  glUniform1i(Uniform(name), unit);
}

}  // namespace soulroad::render
