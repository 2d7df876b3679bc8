#include "render/PostProcess.h"

#include "render/Shaders.h"

namespace soulroad::render {

PostProcess::~PostProcess() {
  Destroy(_scene);
  Destroy(_ping);
  if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
}

bool PostProcess::Init(std::string* error) {
  if (!_copy.Build(shaders::kCopyProgram, error) ||
      !_grayscale.Build(shaders::kGrayscaleProgram, error))
    return false;
  _copy.BindSampler("uImage", 0);
  _grayscale.BindSampler("uImage", 0);
  // The full-screen triangle comes from gl_VertexID; a bound VAO is still required.
  glGenVertexArrays(1, &_emptyVao);
  GLint depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  GLenum failure = glGetError();  // a default framebuffer without depth may report an error
  _targetHasDepth = failure == GL_NO_ERROR && depthBits >= 16;
  return true;
}

namespace {
const platform::InternedName kGrayscalePass("Hidden/Grayscale");
}  // namespace

bool PostProcess::IsKnownPass(const platform::InternedName& shader) {
  return shader == kGrayscalePass;
}

void PostProcess::Create(Target& t, bool withDepth) {
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _madeWidth, _madeHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Nearest texels to start with; a scene scaled up reads them filtered (SetFilter).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  t.linear = false;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withDepth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _madeWidth, _madeHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
}

void PostProcess::SetFilter(Target& t, bool linear) {
  if (!t.color || t.linear == linear) return;
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  t.linear = linear;
}

// Zeroing the Target afterwards makes a repeated call do nothing, and lets the framebuffer tests
// in BeginScene and Finish see that it has to be made again.
void PostProcess::Destroy(Target& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

void PostProcess::BeginScene(const std::vector<platform::Ref<platform::Material>>& passes,
                             GLuint target, int widthPx, int heightPx, int sceneWidthPx,
                             int sceneHeightPx) {
  _active.clear();
  for (const auto& pass : passes)
    if (const platform::Material* m = pass.Get(); m && IsKnownPass(m->shader)) _active.push_back(m);
  _width = widthPx;
  _height = heightPx;
  _sceneWidth = sceneWidthPx;
  _sceneHeight = sceneHeightPx;
  bool scaled = sceneWidthPx != widthPx || sceneHeightPx != heightPx;
  // Without a pass or a change of size the scene goes straight to the target, saving a copy.
  _offscreen = !_active.empty() || !_targetHasDepth || scaled;
  if (!_offscreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, _width, _height);
    return;
  }
  if (sceneWidthPx != _madeWidth || sceneHeightPx != _madeHeight || !_scene.framebuffer) {
    Destroy(_scene);
    Destroy(_ping);
    _madeWidth = sceneWidthPx;
    _madeHeight = sceneHeightPx;
    Create(_scene, true);
  }
  // A scene drawn smaller is scaled up with each pixel blending its four nearest texels, so
  // edges come out smooth rather than in blocks; at the screen's own size every pixel reads
  // its own texel, for which the filter would only cost.
  _filtered = scaled;
  glBindFramebuffer(GL_FRAMEBUFFER, _scene.framebuffer);
  glViewport(0, 0, _sceneWidth, _sceneHeight);
}

const ShaderProgram& PostProcess::ProgramFor(const platform::InternedName& shader) const {
  // BeginScene admits only names that IsKnownPass accepts, so a new pass has to be added both
  // there and here; otherwise it is dropped or drawn as a plain copy.
  return shader == kGrayscalePass ? _grayscale : _copy;
}

void PostProcess::Draw(const ShaderProgram& program, GLuint source, GLuint framebuffer, int widthPx,
                       int heightPx) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, widthPx, heightPx);
  program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

int PostProcess::Finish(GLuint target) {
  if (!_offscreen) return 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (_active.empty()) {
    SetFilter(_scene, _filtered);
    Draw(_copy, _scene.color, target, _width, _height);
    return 1;
  }
  if (_active.size() > 1 && !_ping.framebuffer) Create(_ping, false);
  // Alternate between the scene texture and the spare one at the scene's size; the last pass
  // goes to the target at its own size.
  Target* from = &_scene;
  Target* to = &_ping;
  for (size_t i = 0; i < _active.size(); ++i) {
    const ShaderProgram& program = ProgramFor(_active[i]->shader);
    const bool last = i + 1 == _active.size();
    SetFilter(*from, last && _filtered);
    if (last)
      Draw(program, from->color, target, _width, _height);
    else
      Draw(program, from->color, to->framebuffer, _sceneWidth, _sceneHeight);
    std::swap(from, to);
  }
  return static_cast<int>(_active.size());
}

}  // namespace soulroad::render
