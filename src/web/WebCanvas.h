#pragma once
// The page's canvas and its WebGL 2 context. The canvas fills the page in CSS pixels; its
// drawing buffer follows the device pixel ratio (so a phone draws at its own resolution), up to
// a pixel budget that keeps large desktop screens from drawing four times a phone's pixels.
#include <string>

#include "engine/core/MathUtil.h"

namespace soulroad::web {

/// The canvas the page draws in (see shell.html).
inline constexpr const char* kCanvasSelector = "#canvas";

/// Drawing buffer pixels at most: a little over a 1440 x 2560 phone screen.
inline constexpr double kMaxBufferPixels = 3.8e6;

/// Buffer size for a CSS size and device pixel ratio: CSS pixels times the ratio, scaled down
/// to stay within kMaxBufferPixels, at least 1 x 1.
void BufferSizeFor(double cssWidth, double cssHeight, double pixelRatio, int& width, int& height);

class WebCanvas {
 public:
  WebCanvas() = default;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;
  ~WebCanvas();

  /// Creates the WebGL 2 context on the canvas and makes it current; false with a reason.
  bool Open(std::string* error);
  /// Reads the canvas's CSS size and the pixel ratio and resizes the buffer to match; true when
  /// the buffer size changed.
  bool Resize();
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// A point in CSS pixels from the canvas's top-left corner, in buffer pixels from its
  /// bottom-left corner (the engine's screen space).
  platform::Vec2 FromCss(double x, double y) const;

 private:
  int _context = 0;
  int _width = 1, _height = 1;
  double _cssWidth = 1, _cssHeight = 1;
};

}  // namespace soulroad::web
