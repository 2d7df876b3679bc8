#include "render/PostProcess.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/UiBatch.h"

namespace soulroad::render {

namespace {

// A triangle covering the clip square, (-1,-1), (3,-1), (-1,3), twice: the scene's texture as it
// is, then greyed. Full white leaves the texels as they are. The interface's program drops
// fragments it sees as clear, which no scene texel is: the scene is cleared opaque, world sprites
// drop their own clear texels, and blending keeps the target's alpha at 1.
UiVertex Corner(float x, float y, UiMode mode) {
  return {x, y, 0, (x + 1) / 2, (y + 1) / 2, 255, 255, 255, 255, static_cast<uint8_t>(mode),
          0, 0, 0};
}
const UiVertex kPassTriangles[6] = {
    Corner(-1, -1, UiMode::Sprite),    Corner(3, -1, UiMode::Sprite),
    Corner(-1, 3, UiMode::Sprite),     Corner(-1, -1, UiMode::SpriteGray),
    Corner(3, -1, UiMode::SpriteGray), Corner(-1, 3, UiMode::SpriteGray)};
constexpr GLint kCopyFirst = 0, kGrayscaleFirst = 3;

}  // namespace

PostProcess::~PostProcess() {
  Destroy(_scene);
  Destroy(_ping);
  if (_buffer) glDeleteBuffers(1, &_buffer);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

void PostProcess::Init(const UiRenderer& ui) {
  // The passes draw with the interface's program, a sprite over the whole target: no program of
  // their own to build, and the same inputs to each fragment as the interface, so a software
  // rasterizer sets up their triangles with the routine it made for the interface.
  _ui = &ui;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_buffer);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof kPassTriangles, kPassTriangles, GL_STATIC_DRAW);
  UiRenderer::DescribeVertices();
  glBindVertexArray(0);
  GLint depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  GLenum failure = glGetError();  // a default framebuffer without depth may report an error
  _targetHasDepth = failure == GL_NO_ERROR && depthBits >= 16;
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
  // At the screen's size each pixel reads exactly one texel; a smaller scene is blended up.
  GLint filter = _madeFiltered ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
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
  if (sceneWidthPx != _madeWidth || sceneHeightPx != _madeHeight || scaled != _madeFiltered ||
      !_scene.framebuffer) {
    Destroy(_scene);
    Destroy(_ping);
    _madeWidth = sceneWidthPx;
    _madeHeight = sceneHeightPx;
    _madeFiltered = scaled;
    Create(_scene, true);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _scene.framebuffer);
  glViewport(0, 0, _sceneWidth, _sceneHeight);
}

GLint PostProcess::FirstVertexFor(const platform::InternedName& shader) {
  return shader == kGrayscalePass ? kGrayscaleFirst : kCopyFirst;
}

void PostProcess::Draw(GLint firstVertex, GLuint source, GLuint framebuffer, int widthPx,
                       int heightPx) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, widthPx, heightPx);
  _ui->Program().Use();
  const platform::Mat4 clipSpace(1.0f);
  glUniformMatrix4fv(_ui->TransformUniform(), 1, GL_FALSE, glm::value_ptr(clipSpace));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLES, firstVertex, 3);
  glBindVertexArray(0);
}

int PostProcess::Finish(GLuint target) {
  if (!_offscreen) return 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (_active.empty()) {
    Draw(kCopyFirst, _scene.color, target, _width, _height);
    return 1;
  }
  if (_active.size() > 1 && !_ping.framebuffer) Create(_ping, false);
  // Alternate between the scene texture and the spare one at the scene's size; the last pass
  // goes to the target at its own size.
  Target* from = &_scene;
  Target* to = &_ping;
  for (size_t i = 0; i < _active.size(); ++i) {
    const GLint first = FirstVertexFor(_active[i]->shader);
    if (i + 1 == _active.size())
      Draw(first, from->color, target, _width, _height);
    else
      Draw(first, from->color, to->framebuffer, _sceneWidth, _sceneHeight);
    std::swap(from, to);
  }
  return static_cast<int>(_active.size());
}

}  // namespace soulroad::render
