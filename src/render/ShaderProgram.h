#pragma once
// A linked GLSL program. Sources are written as "#version 300 es"; when the front end could only
// get a desktop GL 3.3 core context, the version line is swapped here and nowhere else.
#include <string>

#include "render/GlHeaders.h"
#include "render/Shaders.h"

namespace soulroad::render {

/// Which GLSL the current context compiles.
enum class GlslDialect { Es300, Core330 };

/// Chooses the dialect for every program built afterwards (Es300 unless the front end says).
void SetGlslDialect(GlslDialect dialect);
/// The dialect programs are built with.
GlslDialect CurrentGlslDialect();
/// `source` (starting with "#version 300 es") rewritten for the current dialect.
std::string AdaptShaderSource(const char* source);

/// Folder where built programs are kept between runs (see ProgramCache.h); empty, the default,
/// keeps none and compiles every program.
void SetProgramCacheFolder(std::string folder);

/// What building programs has cost this process so far (the start-up report shows it).
struct ProgramBuildTotals {
  int compiled = 0;   // built from source
  int fromCache = 0;  // loaded from a saved binary
  double ms = 0;      // time spent in Build, all programs together
};
const ProgramBuildTotals& BuildTotals();

/// Starts compiling and linking these programs and returns without waiting for the driver, which
/// then works on them all together (in parallel where it can, as browsers do). A later Build of
/// one of them takes its program over and asks only then whether it linked. Not with a cache
/// folder, whose programs load from their files.
void StartPrograms(const shaders::ProgramSource* const* sources, int count);
/// How many started programs wait for their Build.
int StartedProgramCount();
/// Whether every started program not yet taken over by Build has finished, where the context
/// can tell without waiting (KHR_parallel_shader_compile); true where it cannot.
bool StartedProgramsDone();

/// Owns one program object; move-only.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  /// Loads the program from the cache folder, or compiles and links it (and saves it there);
  /// on failure returns false and puts the driver's log in `error`.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::string* error);
  bool Build(const shaders::ProgramSource& source, std::string* error) {
    return Build(source.name, source.vertex, source.fragment, error);
  }
  /// Makes it the current program.
  void Use() const { glUseProgram(_program); }
  /// Location of a uniform (-1 when the compiler dropped it). Look up once, after Build.
  GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
  /// Location of a uniform sampler, bound to a texture unit once here.
  void BindSampler(const char* name, int unit) const;
  GLuint Id() const { return _program; }

 private:
  GLuint _program = 0;
};

}  // namespace soulroad::render
