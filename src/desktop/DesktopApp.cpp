#include "desktop/DesktopApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "desktop/FramePacing.h"
#include "desktop/FramesInFlight.h"
#include "desktop/PngWriter.h"
#include "desktop/SdlHaptics.h"
#include "desktop/SdlInput.h"
#include "desktop/SdlWindow.h"
#include "desktop/StartupTimes.h"
#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLayout.h"
#include "render/GlRenderer.h"
#include "render/ProgramCache.h"
#include "render/ShaderProgram.h"
#include "render/TrueTypeFont.h"

namespace soulroad {
namespace {

using desktop::Clock;
using desktop::FrameTimes;
using desktop::StartupTimes;

// Longest frame time handed to the game, so a stall (a dragged window) does not jump it ahead.
constexpr float kMaxFrameSeconds = 0.25f;

// Keeps the window, the renderer and the game's Display in step with the window's size.
void ApplyScreenSize(desktop::SdlWindow& window, platform::Engine& engine,
                     desktop::ScreenMapping& mapping, int& width, int& height) {
  int ww = 0, wh = 0;
  window.DrawableSize(width, height);
  window.WindowSize(ww, wh);
  mapping.window = {static_cast<float>(ww), static_cast<float>(wh)};
  mapping.game = {static_cast<float>(width), static_cast<float>(height)};
  platform::Canvas::SetScreenSize(engine, mapping.game);
  platform::EventSystem::Of(engine).RefreshCanvases();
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

}  // namespace

int RunDesktop(const DesktopOptions& options) {
  if (!options.makeGame) {
    std::fprintf(stderr, "soulroad: no game to run\n");
    return 1;
  }
  std::string error;
  desktop::SdlWindow window;
  // What the renderer needs before a context (the font file, the sprite atlas's pixels) is made
  // on another thread while the window and its context open, which is mostly the driver loading.
  std::future<std::unique_ptr<Prepared>> preparing =
      std::async(std::launch::async, [] { return std::make_unique<Prepared>(); });
  // Nor does the game need the window: it is built on a third thread, for the size asked for.
  // A window that opens at another size (full screen, a high-density display) hands the game
  // its real size below, as a resize does; text lays out again once the real font's metrics
  // are installed.
  double buildMs = 0;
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
  const bool opened = window.Open(settings, &error);
  // Taken after the window, so the renderer's GL objects go while the context lives.
  std::unique_ptr<Prepared> prepared = preparing.get();
  // The game is taken before the renderer installs its font's metrics, which its text reads.
  Clock::time_point stepStart = Clock::now();
  std::unique_ptr<DesktopGame> game = building.get();
  StartupTimes startup;
  startup.ms[StartupTimes::kScene] = desktop::MsSince(stepStart);
  char buildNote[64];
  std::snprintf(buildNote, sizeof buildNote, "waited for; built in %.1f ms beside the window",
                buildMs);
  startup.notes[StartupTimes::kScene] = buildNote;
  if (!opened) {
    std::fprintf(stderr, "soulroad: %s\n", error.c_str());
    return 1;
  }
  if (!game) return 1;
  startup.ms[StartupTimes::kWindow] = window.WindowMs();
  startup.ms[StartupTimes::kContext] = window.ContextMs();
  stepStart = Clock::now();
  if (!prepared->haveFont)
    std::fprintf(stderr, "soulroad: %s; text will not show\n", prepared->fontError.c_str());
  // Programs built in an earlier run load from the user's cache instead of compiling.
  render::SetProgramCacheFolder(render::DefaultProgramCacheFolder());
  render::GlRenderer& renderer = prepared->renderer;
  // The totals count every program this process built; this run's are what Init adds.
  const render::ProgramBuildTotals before = render::BuildTotals();
  if (!renderer.Init(prepared->haveFont ? &prepared->font : nullptr, &error)) {
    std::fprintf(stderr, "soulroad: renderer: %s\n", error.c_str());
    return 1;
  }
  // Labels lay out with the font they are drawn in, so links are hit where they show.
  platform::TextMetrics::SetCurrent(&renderer.Fonts());
  struct MetricsReset {
    ~MetricsReset() { platform::TextMetrics::SetCurrent(nullptr); }
  } metricsReset;
  const render::ProgramBuildTotals& after = render::BuildTotals();
  const double shaderMs = after.ms - before.ms;
  startup.ms[StartupTimes::kShaders] = shaderMs;
  startup.ms[StartupTimes::kRenderer] = desktop::MsSince(stepStart) - shaderMs;
  startup.notes[StartupTimes::kShaders] =
      std::to_string(after.compiled - before.compiled) + " compiled, " +
      std::to_string(after.fromCache - before.fromCache) + " from the cache";
  stepStart = Clock::now();

  int width = 0, height = 0;
  platform::Engine& engine = game->GetEngine();
  desktop::ScreenMapping mapping;
  ApplyScreenSize(window, engine, mapping, width, height);
  platform::Display& display = platform::Display::Of(engine);
  if (int hz = window.RefreshRate(); hz > 0) display.currentRefreshRate = hz;
  auto& services = platform::Services::Of(engine);
  services.SetHaptics(std::make_unique<desktop::SdlHaptics>());
  services.SetUrlOpener(std::make_unique<platform::SystemUrlOpener>());
  startup.ms[StartupTimes::kScene] += desktop::MsSince(stepStart);

  // Declared after the renderer and the window, so its fences go while the context lives.
  desktop::FramesInFlight inFlight;
  desktop::SdlInput input;
  platform::Input& engineInput = platform::Input::Of(engine);
  DisplaySettings displaySettings;
  FrameTimes times;
  const bool scripted = game->HasScript();
  Clock::time_point last = Clock::now();
  bool first = true;
  int status = 0;
  // Glyphs drawn into the atlas by the end of the first second of play (game time).
  double playedSeconds = 0;
  uint64_t glyphsInFirstSecond = 0;
  for (bool running = true; running;) {
    Clock::time_point frameStart = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        ApplyScreenSize(window, engine, mapping, width, height);
      input.Handle(event, mapping, engineInput);
    }
    if (!running) break;
    displaySettings.Apply(window, display);
    if (scripted && !game->BeforeFrame()) {
      // The last frame drawn showed the state after the script's last line; the swap left its
      // buffer undefined, so draw that unchanged state once more and keep it.
      inFlight.WaitForRoom();
      renderer.Render(engine, width, height);
      if (!options.screenshotPath.empty()) {
        std::vector<uint8_t> pixels = renderer.ReadPixels();
        if (!desktop::WritePng(options.screenshotPath, width, height, pixels)) {
          std::fprintf(stderr, "soulroad: could not write %s\n",
                       platform::Log::Printable(options.screenshotPath).c_str());
          status = 1;
        }
      }
      if (std::string problem = game->ScriptError(); !problem.empty()) {
        std::fprintf(stderr, "soulroad: %s\n", problem.c_str());
        status = 2;
      }
      break;
    }

    // A script plays at its fixed frame rate; the first frame has nothing to measure from.
    float dt = scripted || first ? game->ScriptFrameTime()
                                 : std::min(std::chrono::duration<float>(frameStart - last).count(),
                                            kMaxFrameSeconds);
    last = frameStart;
    first = false;
    Clock::time_point t0 = Clock::now();
    game->Step(dt);
    Clock::time_point t1 = Clock::now();
    inFlight.WaitForRoom();
    Clock::time_point t2 = Clock::now();
    renderer.Render(engine, width, height);
    Clock::time_point t3 = Clock::now();
    window.Swap();
    inFlight.EndFrame();
    times.Add(FrameTimes::kStep, t1 - t0);
    times.Add(FrameTimes::kGpuWait, t2 - t1);
    times.Add(FrameTimes::kRender, t3 - t2);
    times.Add(FrameTimes::kPresent, Clock::now() - t3);
    times.EndFrame(frameStart);
    if (times.Frames() == 1) {
      // The first frame counts as shown once the GPU has finished it.
      inFlight.WaitForAll();
      startup.ms[StartupTimes::kFirstFrame] = desktop::MsSince(frameStart);
      startup.totalMs = desktop::MsSince(desktop::ProgramStart());
    }
    const bool inFirstSecond = playedSeconds < 1;
    playedSeconds += dt;
    if (inFirstSecond && playedSeconds >= 1)
      glyphsInFirstSecond = renderer.Fonts().Rasterizations();
    if (startup.worldFrame == 0 && !renderer.LastFrame().covered) {
      inFlight.WaitForAll();
      startup.worldMs = desktop::MsSince(desktop::ProgramStart());
      startup.worldFrame = times.Frames();
    }
    platform::SystemUrlOpener::ReapFinished();
    if (display.QuitRequested()) running = false;
    if (running && options.paceFrames) {
      double budget = desktop::FrameBudgetSeconds(display.targetFrameRate, display.vSyncCount,
                                                  display.currentRefreshRate);
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(budget)));
    }
  }
  if (options.stats) {
    std::printf("%s%s", startup.Report().c_str(), times.Report().c_str());
    const render::FontAtlas& fonts = renderer.Fonts();
    const uint64_t later = playedSeconds >= 1 ? fonts.Rasterizations() - glyphsInFirstSecond : 0;
    std::printf(
        "glyphs rasterised: %llu, %llu of them after the first second; atlas %dx%d (%d rows "
        "used), grown %d times, emptied %d times\n",
        static_cast<unsigned long long>(fonts.Rasterizations()),
        static_cast<unsigned long long>(later), render::FontAtlas::kAtlasWidth, fonts.Height(),
        fonts.RowsInUse(), fonts.Growths(), fonts.Evictions());
  }
  return status;
}

}  // namespace soulroad
