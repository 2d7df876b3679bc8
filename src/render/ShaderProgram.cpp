/*
 * Builds linked GL programs from GLSL text, taking a saved binary when the cache has one. Build
 * adapts both sources to the dialect and asks ProgramCache; on a miss it compiles, links and saves
 * the result. The dialect, cache folder and totals are shared by all programs and read at each
 * Build, so a setter affects later builds only.
 */
#include "render/ShaderProgram.h"

#include <chrono>
#include <cstring>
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

// Returns a shader the caller must delete, or 0 after deleting it and writing the driver's log to
// `error`, which may be null.
GLuint Compile(GLenum stage, const std::string& source, const char* name, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so log.data() is a terminated string even when the driver reports no
  // log.
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error)
    *error =
        std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex: " : " fragment: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

void SetGlslDialect(GlslDialect dialect) { gDialect = dialect; }
void SetProgramCacheFolder(std::string folder) { gCacheFolder = std::move(folder); }
GlslDialect CurrentGlslDialect() { return gDialect; }
const ProgramBuildTotals& BuildTotals() { return gTotals; }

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
  // Its destructor runs on each return below, so cache hits and failed builds count towards the
  // time too.
  BuildTimer timer;
  const std::string vertex = AdaptShaderSource(vertexSource);
  const std::string fragment = AdaptShaderSource(fragmentSource);
  const ProgramCache cache(gCacheFolder);
  const bool caching = cache.Enabled();
  // 0 from Load means a miss and falls through to compiling.
  if (GLuint saved = caching ? cache.Load(name, vertex, fragment) : 0) {
    if (_program) glDeleteProgram(_program);
    _program = saved;
    ++gTotals.fromCache;
    return true;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name, error);
  if (!fs) {
    // Not attached to a program yet, so nothing else would free it.
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  // A program's binary-retrievable hint takes effect at the next link, so this has to come before
  // glLinkProgram.
  if (caching) ProgramCache::AskForBinary(program);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string(name) + " link: " + log.data();
    glDeleteProgram(program);
    return false;
  }
  if (caching) cache.Save(name, vertex, fragment, program);
  // The old program goes only now, so a failed rebuild leaves the object with the one it had.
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
