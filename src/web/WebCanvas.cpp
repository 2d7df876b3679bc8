#include "web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "render/ShaderProgram.h"

namespace soulroad::web {

void BufferSizeFor(double cssWidth, double cssHeight, double pixelRatio, int& width, int& height) {
  double ratio = pixelRatio > 0 ? pixelRatio : 1;
  const double pixels = cssWidth * cssHeight * ratio * ratio;
  // The ratio scales both sides, hence the square root: 1920 x 1080 at ratio 2 is 8.29 million
  // pixels, so the ratio drops to about 1.354 and the buffer to 2599 x 1462.
  if (pixels > kMaxBufferPixels) ratio *= std::sqrt(kMaxBufferPixels / pixels);
  width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
}

WebCanvas::~WebCanvas() {
  // Zero or a negative value means no context was created, so there is nothing to destroy.
  if (_context > 0) emscripten_webgl_destroy_context(_context);
}

bool WebCanvas::Open(std::string* error) {
  // The page has made the context with the same attributes already (shell.html); this takes
  // it over.
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;  // the game paints every pixel; an opaque canvas composites faster
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = false;  // the renderer chooses its own passes per quality level
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The renderer needs no extension but the one enabled below: turning on every one the browser
  // has took 100 ms and more of the start.
  attributes.enableExtensionsByDefault = false;
  _context = emscripten_webgl_create_context(kCanvasSelector, &attributes);
  if (_context <= 0) {
    if (error) *error = "this browser cannot draw WebGL 2 on the page's canvas";
    return false;
  }
  if (emscripten_webgl_make_context_current(_context) != EMSCRIPTEN_RESULT_SUCCESS) {
    if (error) *error = "the WebGL 2 context could not be made current";
    return false;
  }
  // Lets the renderer ask whether its programs are compiled without waiting for them (the
  // browser then compiles them in parallel, off the page's thread); where it is missing the
  // renderer simply waits.
  emscripten_webgl_enable_extension(_context, "KHR_parallel_shader_compile");
  // WebGL 2 reads the same "#version 300 es" shaders as OpenGL ES 3.
  render::SetGlslDialect(render::GlslDialect::Es300);
  Resize();
  return true;
}

bool WebCanvas::Resize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvasSelector, &cssWidth, &cssHeight);
  // At least 1, because FromCss divides by these.
  _cssWidth = std::max(cssWidth, 1.0);
  _cssHeight = std::max(cssHeight, 1.0);
  int width = 0, height = 0;
  BufferSizeFor(_cssWidth, _cssHeight, emscripten_get_device_pixel_ratio(), width, height);
  // Setting a canvas's size clears it even when the size is the same, so an unchanged size stops
  // here.
  if (width == _width && height == _height) return false;
  _width = width;
  _height = height;
  emscripten_set_canvas_element_size(kCanvasSelector, _width, _height);
  return true;
}

platform::Vec2 WebCanvas::FromCss(double x, double y) const {
  // The y axis flips: with a 400 x 300 CSS size and an 800 x 600 buffer, (100, 50) becomes (200,
  // 500).
  return {static_cast<float>(x * _width / _cssWidth),
          static_cast<float>((_cssHeight - y) * _height / _cssHeight)};
}

}  // namespace soulroad::web
