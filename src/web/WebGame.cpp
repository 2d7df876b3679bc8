#include "web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

#include "app/FrontEnd.h"
#include "audio/OpenAlSound.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/ui/TextLayout.h"
#include "web/WebServices.h"

namespace soulroad::web {
namespace {

WebGame* g_current = nullptr;

// The renderer's set-up works this long a task, waits this long between tasks, and gives up
// waiting for the programs (Init then waits for them) after this many tasks: two seconds or so.
constexpr double kPrepareSliceMs = 8;
constexpr int kPrepareWaitMs = 0;
constexpr int kMaxPrepareSteps = 200;

// clang-format off
EM_JS(void, JsShowProblem, (const char* message), {
  if (Module.soulroadShowProblem) Module.soulroadShowProblem(UTF8ToString(message));
});

EM_JS(void, JsFirstFrame, (), {
  Module.soulroadFirstFrameMs = performance.now();
  if (Module.soulroadOnFirstFrame) Module.soulroadOnFirstFrame();
});
// clang-format on

void ApplyScreenSize(platform::Engine& engine, const WebCanvas& canvas) {
  SetScreenPixels(engine, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()));
}

}  // namespace

void ShowPageProblem(const std::string& message) {
  platform::Log::Write("soulroad: " + message);
  JsShowProblem(message.c_str());
}

WebGame* WebGame::Current() { return g_current; }

WebGame::WebGame(const WebOptions& options) : _options(options) { g_current = this; }

WebGame::~WebGame() {
  emscripten_cancel_main_loop();
  platform::TextMetrics::SetCurrent(nullptr);
  if (g_current == this) g_current = nullptr;
}

bool WebGame::Start() {
  std::string error;
  if (!_canvas.Open(&error)) {
    ShowPageProblem("This browser cannot run soulroad: " + error +
                    ". Try a current Chrome, Firefox or Safari with hardware acceleration on.");
    return false;
  }
  emscripten_async_wget_data(kFontFile, this, &WebGame::FontArrived, &WebGame::FontFailed);
  return true;
}

void WebGame::FontArrived(void* self, void* bytes, int size) {
  auto* game = static_cast<WebGame*>(self);
  const auto* data = static_cast<const uint8_t*>(bytes);
  std::string error;
  bool loaded = game->_font.Load(std::vector<uint8_t>(data, data + std::max(size, 0)), &error);
  if (!loaded) platform::Log::Write("soulroad: " + std::string(kFontFile) + ": " + error);
  game->Begin(loaded);
}

void WebGame::FontFailed(void* self) {
  platform::Log::Write("soulroad: could not fetch " + std::string(kFontFile) +
                       "; text will not show");
  static_cast<WebGame*>(self)->Begin(false);
}

void WebGame::Begin(bool haveFont) {
  _haveFont = haveFont;
  Prepare();
}

void WebGame::Prepare(void* self) { static_cast<WebGame*>(self)->Prepare(); }

void WebGame::Prepare() {
  // A few milliseconds of slices a task. While the browser compiles the programs it can say
  // when they are done: waiting for that, up to a limit, beats blocking on the first one Init
  // asks about.
  const double until = emscripten_get_now() + kPrepareSliceMs;
  bool prepared = false;
  while (!(prepared = _renderer.PrepareStep()) && emscripten_get_now() < until) {
  }
  if (!prepared && ++_prepareSteps < kMaxPrepareSteps) {
    emscripten_async_call(&WebGame::Prepare, this, kPrepareWaitMs);
    return;
  }
  std::string error;
  if (!_renderer.Init(_haveFont ? &_font : nullptr, &error)) {
    ShowPageProblem("The game's graphics could not start: " + error);
    return;
  }
  // Labels lay out with the font they are drawn in, so links are hit where they show.
  platform::TextMetrics::SetCurrent(&_renderer.Fonts());
  emscripten_async_call(&WebGame::OpenSession, this, 0);
}

void WebGame::OpenSession(void* self) { static_cast<WebGame*>(self)->OpenSession(); }

void WebGame::OpenSession() {
  SessionOptions session;
  session.seed = _options.seed;
  session.screenWidth = _canvas.Width();
  session.screenHeight = _canvas.Height();
  // Browsers do not tell the display's rate; animation frames come at 60 Hz on most.
  session.refreshRate = 60;
  session.openPrefs = [] {
    return platform::BrowserPreferenceStore::Open(std::make_shared<LocalStorage>(), "soulroad",
                                                  !OwnsSave());
  };
  // The device opens at the first touch or key (OpenSound), so the start does not make it.
  session.makeSound = [this](const platform::Time& clock) {
    auto sound = std::make_unique<audio::OpenAlSound>(clock, false);
    _sound = sound.get();
    return sound;
  };
  // The save opens in this task, the scene is built in the next.
  session.sceneLater = true;
  _session = std::make_unique<GameSession>(session);
  emscripten_async_call(&WebGame::BuildScene, this, 0);
}

void WebGame::BuildScene(void* self) { static_cast<WebGame*>(self)->BuildScene(); }

void WebGame::BuildScene() {
  _session->LoadScene();
  platform::Engine& engine = _session->GetEngine();
  if (_options.qualityLevel >= 0)
    platform::Display::Of(engine).SetQualityLevel(_options.qualityLevel);
  ConnectDevice(engine, std::make_unique<WebHaptics>(), std::make_unique<WebUrlOpener>());
  ApplyScreenSize(engine, _canvas);
  _input = std::make_unique<WebInput>(_canvas, platform::Input::Of(engine));
  _running = true;
  emscripten_set_main_loop_arg(&WebGame::Frame, this, 0, EM_FALSE);
}

void WebGame::OpenSound() {
  if (_sound) _sound->Open();
}

void WebGame::Frame(void* self) { static_cast<WebGame*>(self)->RunFrame(); }

void WebGame::RunFrame() {
  platform::Engine& engine = _session->GetEngine();
  platform::Display& display = platform::Display::Of(engine);
  const double nowMs = emscripten_get_now();
  const double elapsedMs = nowMs - _lastMs;
  // The browser calls at the display's rate; the game may ask for fewer frames.
  const double budgetMs =
      1000.0 * FrameBudgetSeconds(display.targetFrameRate, display.vSyncCount,
                                           display.currentRefreshRate);
  if (!_pacer.Due(nowMs, budgetMs)) return;
  const Clock::time_point frameStart = Clock::now();
  // The first frame has nothing to measure from: it takes one display period.
  const float dt = FrameSeconds(elapsedMs / 1000.0, _drawn,
                                1.0f / static_cast<float>(display.currentRefreshRate));
  _lastMs = nowMs;

  // Follows the page's size every frame: rotation, a browser bar showing, a zoom, another screen.
  if (_canvas.Resize()) ApplyScreenSize(engine, _canvas);
  if (display.sleepTimeout != _sleepTimeout) {
    _sleepTimeout = display.sleepTimeout;
    KeepScreenOn(_sleepTimeout == platform::Display::kNeverSleep);
  }

  Clock::time_point t0 = Clock::now();
  _session->Step(dt);
  Clock::time_point t1 = Clock::now();
  _renderer.Render(engine, _canvas.Width(), _canvas.Height());
  _times.Add(FrameTimes::kStep, t1 - t0);
  _times.Add(FrameTimes::kRender, Clock::now() - t1);
  _times.EndFrame(frameStart);
  if (!_drawn) {
    _drawn = true;
    JsFirstFrame();
  }
}

}  // namespace soulroad::web
