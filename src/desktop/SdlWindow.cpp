/*
 * Opens an SDL window with an OpenGL context, trying ES 3.0 before desktop 3.3 core, and tells the
 * shader code which GLSL dialect the context obtained needs. Open must succeed before the size,
 * refresh rate, swap and Describe calls, which use the window or its current context without
 * checking. Open also adds up the time spent on the window and on the context.
 */
#include "desktop/SdlWindow.h"

#include <SDL2/SDL.h>

#include "desktop/StartupTimes.h"
#include "render/GlHeaders.h"
#include "render/ShaderProgram.h"

namespace soulroad::desktop {
namespace {

// SDL reads these attributes when it creates the window, so this runs before each
// SDL_CreateWindow. The reset drops what the previous try asked for.
void RequestContext(bool gles) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

// Undoes Open in reverse order. Each step has its own check, so an Open that stopped halfway is
// released correctly too.
SdlWindow::~SdlWindow() {
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const WindowSettings& settings, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return false;
  };
  Clock::time_point start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL could not start its video");
  _videoStarted = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // ES first; desktop GL 3.3 core only when the driver has no ES.
  for (bool gles : {true, false}) {
    RequestContext(gles);
    // The pixel format is fixed when a window is made, so each kind of context gets a window of
    // its own.
    _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!_window) return fail("SDL could not open a window");
    // Summed over the tries: the first includes starting SDL's video, and a second includes
    // destroying the rejected window.
    _windowMs += MsSince(start);
    Clock::time_point made = Clock::now();
    _context = SDL_GL_CreateContext(_window);
    _contextMs += MsSince(made);
    start = Clock::now();
    if (_context) {
      _gles = gles;
      break;
    }
    SDL_DestroyWindow(_window);
    _window = nullptr;
  }
  // By now the last window has been destroyed and _window is null again.
  if (!_context) return fail("no OpenGL ES 3.0 or OpenGL 3.3 context");
  SDL_GL_MakeCurrent(_window, _context);
  render::SetGlslDialect(_gles ? render::GlslDialect::Es300 : render::GlslDialect::Core330);
  return true;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(_window, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(_window, &width, &height);
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(_window);
  // A negative index means SDL could not tell the display. The mode's own rate may also be 0 when
  // unknown.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
  return 0;
}

bool SdlWindow::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void SdlWindow::Swap() { SDL_GL_SwapWindow(_window); }

void SdlWindow::MakeCurrent() {
  if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
}

std::string SdlWindow::Describe() const {
  auto text = [](GLenum name) {
    // glGetString returns null on an error, and building a std::string from null is undefined,
    // hence the "?".
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace soulroad::desktop
