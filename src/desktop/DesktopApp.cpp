#include "desktop/DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "app/FramePacing.h"
#include "app/FrontEnd.h"
#include "desktop/FramesInFlight.h"
#include "desktop/PngWriter.h"
#include "desktop/SdlHaptics.h"
#include "desktop/SdlInput.h"
#include "desktop/SdlWindow.h"
#include "desktop/StartupTimes.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/TextLayout.h"
#include "render/GlRenderer.h"
#include "render/ProgramCache.h"
#include "render/ShaderProgram.h"
#include "render/TrueTypeFont.h"

namespace soulroad {
namespace {

using desktop::StartupTimes;

// Keeps the window, the renderer and the game's Display in step with the window's size.
void ApplyScreenSize(desktop::SdlWindow& window, platform::Engine& engine,
                     desktop::ScreenMapping& mapping, int& width, int& height) {
  int ww = 0, wh = 0;
  window.DrawableSize(width, height);
  window.WindowSize(ww, wh);
  mapping.window = {static_cast<float>(ww), static_cast<float>(wh)};
  mapping.game = {static_cast<float>(width), static_cast<float>(height)};
  SetScreenPixels(engine, mapping.game.x, mapping.game.y);
}

// Follows what the game asks of the display: v-sync and screen sleep, only when they change.
class DisplaySettings {
 public:
  void Apply(desktop::SdlWindow& window, const platform::Display& display) {
    if (display.vSyncCount != _vSync) {
      _vSync = display.vSyncCount;
      // Some drivers refuse waiting for two blanks; one is the nearest they offer.
      if (!window.SetSwapInterval(std::max(_vSync, 0)) && _vSync > 1) window.SetSwapInterval(1);
    }
    if (display.sleepTimeout != _sleep) {
      _sleep = display.sleepTimeout;
      if (_sleep == platform::Display::kNeverSleep)
        SDL_DisableScreenSaver();
      else
        SDL_EnableScreenSaver();
    }
  }

 private:
  int _vSync = -100, _sleep = -100;
};

// The renderer and its font as far as they can be set up without a GL context.
struct Prepared {
  render::TrueTypeFont font;
  std::string fontError;
  bool haveFont = font.Open(&fontError);
  render::GlRenderer renderer;
};

// One run of the window: started in steps (the window opening while the renderer's resources
// and the game are made beside it, then the renderer, then the game's link to the window), then
// played frame by frame, then reported.
class DesktopRun {
 public:
  explicit DesktopRun(const DesktopOptions& options) : _options(options) {}
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;
  ~DesktopRun() {
    if (_metricsInstalled) platform::TextMetrics::SetCurrent(nullptr);
  }

  /// Sets everything up; false when the window, the game or the renderer failed (reported).
  bool Start();
  /// Plays until the game quits or its script ends; the exit status.
  int Play();
  /// The --stats lines.
  void Report() const;

 private:
  bool OpenWindowBesideTheGame();
  bool StartRenderer();
  void ConnectGame();
  /// Handles the window's events; false once it was closed.
  bool PollEvents();
  /// Draws the state the script left once more, saves the screenshot; the exit status.
  int FinishScript();
  void RunFrame(Clock::time_point frameStart);
  void NoteStartupFrames(float dt, Clock::time_point frameStart);
  void Pace(Clock::time_point frameStart) const;

  const DesktopOptions& _options;
  // Declared in the order they must outlive each other: the window (and its context) last.
  desktop::SdlWindow _window;
  std::unique_ptr<Prepared> _prepared;
  std::unique_ptr<DesktopGame> _game;
  bool _metricsInstalled = false;
  StartupTimes _startup;
  platform::Engine* _engine = nullptr;
  platform::Display* _display = nullptr;
  int _width = 0, _height = 0;
  desktop::ScreenMapping _mapping;
  // After the renderer and the window, so its fences go while the context lives.
  desktop::FramesInFlight _inFlight;
  desktop::SdlInput _input;
  DisplaySettings _displaySettings;
  FrameTimes _times;
  Clock::time_point _last;
  bool _first = true;
  // Glyphs drawn into the atlas by the end of the first second of play (game time).
  double _playedSeconds = 0;
  uint64_t _glyphsInFirstSecond = 0;
  // The busiest drawn frame's figures, and the static batches of the last one.
  render::FrameStats _mostDrawn;
};

bool DesktopRun::OpenWindowBesideTheGame() {
  std::string error;
  // What the renderer needs before a context (the font file, the sprite atlas's pixels) is made
  // on another thread while the window and its context open, which is mostly the driver loading.
  std::future<std::unique_ptr<Prepared>> preparing =
      std::async(std::launch::async, [] { return std::make_unique<Prepared>(); });
  // Nor does the game need the window: it is built on a third thread, for the size asked for.
  // A window that opens at another size (full screen, a high-density display) hands the game
  // its real size below, as a resize does; text lays out again once the real font's metrics
  // are installed.
  double buildMs = 0;
  const DesktopOptions& options = _options;
  std::future<std::unique_ptr<DesktopGame>> building =
      std::async(std::launch::async, [&options, &buildMs] {
        Clock::time_point start = Clock::now();
        std::unique_ptr<DesktopGame> game =
            options.makeGame(options.windowWidth, options.windowHeight);
        buildMs = desktop::MsSince(start);
        return game;
      });
  desktop::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.fullscreen = options.fullscreen;
  settings.hidden = options.hidden;
  const bool opened = _window.Open(settings, &error);
  // Taken after the window, so the renderer's GL objects go while the context lives.
  _prepared = preparing.get();
  // The game is taken before the renderer installs its font's metrics, which its text reads.
  Clock::time_point waitStart = Clock::now();
  _game = building.get();
  // The hand-over point: the builder thread is done with the engine, this one runs it now.
  if (_game) _game->GetEngine().TakeOver();
  _startup.ms[StartupTimes::kScene] = desktop::MsSince(waitStart);
  char buildNote[64];
  std::snprintf(buildNote, sizeof buildNote, "waited for; built in %.1f ms beside the window",
                buildMs);
  _startup.notes[StartupTimes::kScene] = buildNote;
  if (!opened) {
    std::fprintf(stderr, "soulroad: %s\n", error.c_str());
    return false;
  }
  if (!_game) return false;
  _startup.ms[StartupTimes::kWindow] = _window.WindowMs();
  _startup.ms[StartupTimes::kContext] = _window.ContextMs();
  return true;
}

bool DesktopRun::StartRenderer() {
  Clock::time_point stepStart = Clock::now();
  std::string error;
  if (!_prepared->haveFont)
    std::fprintf(stderr, "soulroad: %s; text will not show\n", _prepared->fontError.c_str());
  // Programs built in an earlier run load from the user's cache instead of compiling.
  render::SetProgramCacheFolder(render::DefaultProgramCacheFolder());
  render::GlRenderer& renderer = _prepared->renderer;
  // The totals count every program this process built; this run's are what Init adds.
  const render::ProgramBuildTotals before = render::BuildTotals();
  if (!renderer.Init(_prepared->haveFont ? &_prepared->font : nullptr, &error)) {
    std::fprintf(stderr, "soulroad: renderer: %s\n", error.c_str());
    return false;
  }
  // Labels lay out with the font they are drawn in, so links are hit where they show.
  platform::TextMetrics::SetCurrent(&renderer.Fonts());
  _metricsInstalled = true;
  const render::ProgramBuildTotals& after = render::BuildTotals();
  const double shaderMs = after.ms - before.ms;
  _startup.ms[StartupTimes::kShaders] = shaderMs;
  _startup.ms[StartupTimes::kRenderer] = desktop::MsSince(stepStart) - shaderMs;
  _startup.notes[StartupTimes::kShaders] =
      std::to_string(after.compiled - before.compiled) + " compiled, " +
      std::to_string(after.fromCache - before.fromCache) + " from the cache";
  return true;
}

void DesktopRun::ConnectGame() {
  Clock::time_point stepStart = Clock::now();
  _engine = &_game->GetEngine();
  ApplyScreenSize(_window, *_engine, _mapping, _width, _height);
  _display = &platform::Display::Of(*_engine);
  if (int hz = _window.RefreshRate(); hz > 0) _display->currentRefreshRate = hz;
  ConnectDevice(*_engine, std::make_unique<desktop::SdlHaptics>(),
                std::make_unique<platform::SystemUrlOpener>());
  _startup.ms[StartupTimes::kScene] += desktop::MsSince(stepStart);
}

bool DesktopRun::Start() {
  if (!_options.makeGame) {
    std::fprintf(stderr, "soulroad: no game to run\n");
    return false;
  }
  if (!OpenWindowBesideTheGame() || !StartRenderer()) return false;
  ConnectGame();
  return true;
}

bool DesktopRun::PollEvents() {
  bool open = true;
  platform::Input& engineInput = platform::Input::Of(*_engine);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      ApplyScreenSize(_window, *_engine, _mapping, _width, _height);
    _input.Handle(event, _mapping, engineInput);
  }
  return open;
}

int DesktopRun::FinishScript() {
  // The last frame drawn showed the state after the script's last line; the swap left its
  // buffer undefined, so draw that unchanged state once more and keep it.
  int status = 0;
  render::GlRenderer& renderer = _prepared->renderer;
  _inFlight.WaitForRoom();
  renderer.Render(*_engine, _width, _height);
  if (!_options.screenshotPath.empty()) {
    std::vector<uint8_t> pixels = renderer.ReadPixels();
    if (!desktop::WritePng(_options.screenshotPath, _width, _height, pixels)) {
      std::fprintf(stderr, "soulroad: could not write %s\n",
                   platform::Log::Printable(_options.screenshotPath).c_str());
      status = 1;
    }
  }
  if (std::string problem = _game->ScriptError(); !problem.empty()) {
    std::fprintf(stderr, "soulroad: %s\n", problem.c_str());
    status = 2;
  }
  return status;
}

void DesktopRun::RunFrame(Clock::time_point frameStart) {
  // A script plays at its fixed frame rate; the first frame has nothing to measure from.
  const bool measured = !_game->HasScript() && !_first;
  const float dt = FrameSeconds(std::chrono::duration<double>(frameStart - _last).count(), measured,
                                _game->ScriptFrameTime());
  _last = frameStart;
  _first = false;
  render::GlRenderer& renderer = _prepared->renderer;
  Clock::time_point t0 = Clock::now();
  _game->Step(dt);
  Clock::time_point t1 = Clock::now();
  _inFlight.WaitForRoom();
  Clock::time_point t2 = Clock::now();
  renderer.Render(*_engine, _width, _height);
  Clock::time_point t3 = Clock::now();
  _window.Swap();
  _inFlight.EndFrame();
  _times.Add(FrameTimes::kStep, t1 - t0);
  _times.Add(FrameTimes::kGpuWait, t2 - t1);
  _times.Add(FrameTimes::kRender, t3 - t2);
  _times.Add(FrameTimes::kPresent, Clock::now() - t3);
  _times.EndFrame(frameStart);
  NoteStartupFrames(dt, frameStart);
}

void DesktopRun::NoteStartupFrames(float dt, Clock::time_point frameStart) {
  if (_times.Frames() == 1) {
    // The first frame counts as shown once the GPU has finished it.
    _inFlight.WaitForAll();
    _startup.ms[StartupTimes::kFirstFrame] = desktop::MsSince(frameStart);
    _startup.totalMs = desktop::MsSince(desktop::ProgramStart());
  }
  const bool inFirstSecond = _playedSeconds < 1;
  _playedSeconds += dt;
  if (inFirstSecond && _playedSeconds >= 1)
    _glyphsInFirstSecond = _prepared->renderer.Fonts().Rasterizations();
  const render::FrameStats& drawn = _prepared->renderer.LastFrame();
  if (!drawn.covered) {
    _mostDrawn.drawCalls = std::max(_mostDrawn.drawCalls, drawn.drawCalls);
    _mostDrawn.renderersVisited = std::max(_mostDrawn.renderersVisited, drawn.renderersVisited);
    _mostDrawn.staticChunksInView =
        std::max(_mostDrawn.staticChunksInView, drawn.staticChunksInView);
    _mostDrawn.staticParts = drawn.staticParts;
    _mostDrawn.staticChunks = drawn.staticChunks;
  }
  if (_startup.worldFrame == 0 && !_prepared->renderer.LastFrame().covered) {
    _inFlight.WaitForAll();
    _startup.worldMs = desktop::MsSince(desktop::ProgramStart());
    _startup.worldFrame = static_cast<int>(_times.Frames());
  }
}

void DesktopRun::Pace(Clock::time_point frameStart) const {
  double budget = FrameBudgetSeconds(_display->targetFrameRate, _display->vSyncCount,
                                              _display->currentRefreshRate);
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(budget)));
}

int DesktopRun::Play() {
  _last = Clock::now();
  while (true) {
    Clock::time_point frameStart = Clock::now();
    if (!PollEvents()) return 0;
    _displaySettings.Apply(_window, *_display);
    if (_game->HasScript() && !_game->BeforeFrame()) return FinishScript();
    RunFrame(frameStart);
    platform::SystemUrlOpener::ReapFinished();
    if (_display->QuitRequested()) return 0;
    if (_options.paceFrames) Pace(frameStart);
  }
}

void DesktopRun::Report() const {
  if (!_options.stats) return;
  std::printf("%s%s", _startup.Report().c_str(), _times.Report().c_str());
  const render::FontAtlas& fonts = _prepared->renderer.Fonts();
  const uint64_t later = _playedSeconds >= 1 ? fonts.Rasterizations() - _glyphsInFirstSecond : 0;
  std::printf(
      "glyphs rasterised: %llu, %llu of them after the first second; atlas %dx%d (%d rows "
      "used), grown %d times, emptied %d times\n",
      static_cast<unsigned long long>(fonts.Rasterizations()),
      static_cast<unsigned long long>(later), render::FontAtlas::kAtlasWidth, fonts.Height(),
      fonts.RowsInUse(), fonts.Growths(), fonts.Evictions());
  std::printf(
      "scene: at most %d draw calls and %d renderers walked one by one a frame; static batches "
      "of %d parts in %d chunks, at most %d chunks in view\n",
      _mostDrawn.drawCalls, _mostDrawn.renderersVisited, _mostDrawn.staticParts,
      _mostDrawn.staticChunks, _mostDrawn.staticChunksInView);
}

}  // namespace

int RunDesktop(const DesktopOptions& options) {
  DesktopRun run(options);
  if (!run.Start()) return 1;
  const int status = run.Play();
  run.Report();
  return status;
}

}  // namespace soulroad
