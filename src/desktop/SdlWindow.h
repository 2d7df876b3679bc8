#pragma once
// An SDL2 window with an OpenGL ES 3.0 context (or, where ES is missing, desktop GL 3.3 core,
// which then compiles the renderer's shaders with the desktop version line).
#include <string>

struct SDL_Window;

namespace soulroad::desktop {

/// How the window opens.
struct WindowSettings {
  int width = 540, height = 960;
  bool fullscreen = false;
  bool resizable = true;
  /// Kept off screen (tests); the context works the same.
  bool hidden = false;
  std::string title = "soulroad";
};

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  /// Starts SDL video, opens the window and makes its context current; false with a reason.
  bool Open(const WindowSettings& settings, std::string* error);
  SDL_Window* Handle() const { return _window; }
  /// Size of the framebuffer in pixels (may differ from the window size on dense screens).
  void DrawableSize(int& width, int& height) const;
  /// Size of the window in window coordinates (what mouse events use).
  void WindowSize(int& width, int& height) const;
  /// Refresh rate of the display the window is on, in Hz; 0 when unknown.
  int RefreshRate() const;
  /// Vertical blanks to wait per swap; returns whether the driver accepted it.
  bool SetSwapInterval(int interval);
  void Swap();
  /// Makes this window's context current again (after another window took over).
  void MakeCurrent();
  /// True when the context is OpenGL ES (false: the desktop GL 3.3 fallback).
  bool IsGles() const { return _gles; }
  /// The GL version and renderer strings, for logs.
  std::string Describe() const;
  /// Milliseconds Open spent starting SDL's video and making the window, and making its context.
  double WindowMs() const { return _windowMs; }
  double ContextMs() const { return _contextMs; }

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _gles = true;
  bool _videoStarted = false;
  double _windowMs = 0, _contextMs = 0;
};

}  // namespace soulroad::desktop
