#pragma once
// The web front end: the game on the page's canvas. It opens the WebGL 2 context, fetches the
// interface font beside the page, and sets up in short tasks of their own, so that the page
// paints and answers between them: the renderer's programs start compiling while its sprites
// are drawn a few rows at a time, the renderer starts, the session opens, the scene is built.
// Then it runs one engine step and one drawing per animation frame of the browser, paced down
// to the frame rate the game asks for. The page reads the game's
// state through PageApi.cpp; problems that stop the game are shown on the page.
#include <cstdint>
#include <memory>
#include <string>

#include "app/FramePacing.h"
#include "app/GameSession.h"
#include "audio/OpenAlSound.h"
#include "render/GlRenderer.h"
#include "render/TrueTypeFont.h"
#include "web/WebCanvas.h"
#include "web/WebInput.h"

namespace soulroad::web {

/// The font file, fetched from beside the page.
inline constexpr const char* kFontFile = "DejaVuSans-Bold.ttf";

struct WebOptions {
  uint32_t seed = 1;
  /// The quality level to start at (0..5); -1 the game's default.
  int qualityLevel = -1;
};

class WebGame {
 public:
  explicit WebGame(const WebOptions& options);
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;
  ~WebGame();

  /// Opens the context and fetches the font; the game starts when it arrives (or fails to).
  /// False, after telling the page why, when this browser cannot run the game.
  bool Start();
  /// Whether the game scene exists (the font has been dealt with).
  bool Running() const { return _running; }
  GameSession* Session() { return _session.get(); }
  const WebCanvas& Canvas() const { return _canvas; }
  const FrameTimes& Times() const { return _times; }

  /// Opens the sound device (at the page's first touch or key); nothing before the session is
  /// open or once it is done.
  void OpenSound();

  /// The one game of the page, or null before it is made.
  static WebGame* Current();

 private:
  static void FontArrived(void* self, void* bytes, int size);
  static void FontFailed(void* self);
  void Begin(bool haveFont);
  static void Prepare(void* self);
  void Prepare();
  static void OpenSession(void* self);
  void OpenSession();
  static void BuildScene(void* self);
  void BuildScene();
  static void Frame(void* self);
  void RunFrame();

  WebOptions _options;
  WebCanvas _canvas;
  render::TrueTypeFont _font;
  render::GlRenderer _renderer{render::SpriteAtlasImage::Deferred{}};
  std::unique_ptr<GameSession> _session;
  std::unique_ptr<WebInput> _input;
  audio::OpenAlSound* _sound = nullptr;  // owned by the session's services
  FrameTimes _times;
  CallPacer _pacer;
  double _lastMs = 0;
  bool _drawn = false;
  bool _haveFont = false;
  bool _running = false;
  int _prepareSteps = 0;
  int _sleepTimeout = -100;
};

/// Shows a problem that stops the game on the page, in place of the canvas.
void ShowPageProblem(const std::string& message);

}  // namespace soulroad::web
