#pragma once
// The full-screen step between the 3D scene and the interface: the scene is drawn into an
// offscreen texture, then the camera's post-process materials run over it in order, chosen by
// shader name ("Hidden/Grayscale" turns the image to luminance; names it does not know pass
// the image through unchanged). The last pass writes to the target framebuffer. A scene drawn
// smaller than the target (a lower quality level) is scaled up by that last pass, filtered.
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/scene/Lifetime.h"
#include "render/ShaderProgram.h"

namespace soulroad::render {

class PostProcess {
 public:
  PostProcess() = default;
  PostProcess(const PostProcess&) = delete;
  PostProcess& operator=(const PostProcess&) = delete;
  ~PostProcess();

  /// Builds the programs; call with the window framebuffer bound, whose depth buffer decides
  /// whether frames without passes may be drawn straight into it.
  bool Init(std::string* error);
  /// Binds where the scene is drawn, `sceneWidthPx` by `sceneHeightPx` for a target of
  /// `widthPx` by `heightPx`: the offscreen texture when any of `passes` will run, when the
  /// scene is smaller than the target, or when the target has no depth buffer; else `target`.
  void BeginScene(const std::vector<platform::Ref<platform::Material>>& passes, GLuint target,
                  int widthPx, int heightPx, int sceneWidthPx, int sceneHeightPx);
  /// Runs the passes and leaves the result in the target; returns the draw calls.
  int Finish(GLuint target);
  /// Whether a shader name is one of the passes drawn (others pass through).
  static bool IsKnownPass(const platform::InternedName& shader);

 private:
  struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    bool linear = false;  // the colour texture's filter
  };
  void Create(Target& t, bool withDepth);
  void Destroy(Target& t);
  // Filtered (linear) or nearest reads of the target's colour, set only when it changes.
  void SetFilter(Target& t, bool linear);
  const ShaderProgram& ProgramFor(const platform::InternedName& shader) const;
  void Draw(const ShaderProgram& program, GLuint source, GLuint framebuffer, int widthPx,
            int heightPx);

  ShaderProgram _copy, _grayscale;
  GLuint _emptyVao = 0;
  Target _scene, _ping;
  int _width = 0, _height = 0;            // the target
  int _sceneWidth = 0, _sceneHeight = 0;  // this frame's scene
  int _madeWidth = 0, _madeHeight = 0;    // size the offscreen targets were made at
  bool _targetHasDepth = false;
  bool _offscreen = false;  // this frame's scene went to _scene
  bool _filtered = false;   // this frame's scene is scaled up: read it filtered
  std::vector<const platform::Material*> _active;
};

}  // namespace soulroad::render
