// main() of the web build: reads the page's options from its address (?seed=N&quality=N, for
// tests and bug reports) and starts the game, which then runs on the browser's animation
// frames after main returns.
#include <emscripten.h>

#include <cstdint>
#include <ctime>

#include "web/WebGame.h"

namespace {

// clang-format off
// A whole-number parameter of the page's address, or `fallback` when it is missing or bad.
EM_JS(double, JsPageNumber, (const char* name, double fallback), {
  var text = new URLSearchParams(location.search).get(UTF8ToString(name));
  var n = parseInt(text, 10);
  if (text === null || String(n) !== text || n < 0 || n > 999999999) return fallback;
  return n;
});
// clang-format on

}  // namespace

int main() {
  soulroad::web::WebOptions options;
  // A new run each visit, as on a phone, unless the address fixes the seed.
  const double clock = emscripten_get_now() * 1000.0 + static_cast<double>(std::time(nullptr));
  const double seed = JsPageNumber("seed", -1);
  options.seed =
      seed >= 0 ? static_cast<uint32_t>(seed) : static_cast<uint32_t>(static_cast<uint64_t>(clock));
  options.qualityLevel = static_cast<int>(JsPageNumber("quality", -1));
  // The game lives as long as the page: nothing ever ends it.
  auto* game = new soulroad::web::WebGame(options);
  game->Start();
  return 0;
}
