// Plays levels with the two balance bots and prints a table a level, for each seed:
//   soulroad_balance [--levels N] [--seeds 1,2,3] [--bot hold|skilful|both] [--no-buy]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "balance/BalanceBots.h"

namespace {

void PrintRows(const char* name, uint32_t seed, const std::vector<balance::LevelRow>& rows) {
  std::printf("%s bot, seed %u\n", name, seed);
  std::printf("level  seconds   road   band  bonus  spent  balance  power  band size  hits\n");
  // Field widths here match the heading above, so change both together. The 64-bit fields are cast
  // because %lld needs long long, and int64_t may be plain long.
  for (const balance::LevelRow& r : rows)
    std::printf("%5d  %7.1f  %5lld  %5lld  %5lld  %5lld  %7lld  %5d  %9d  %4d%s\n", r.level,
                r.seconds, static_cast<long long>(r.road), static_cast<long long>(r.band),
                static_cast<long long>(r.bonus), static_cast<long long>(r.spent),
                static_cast<long long>(r.balance), r.power, r.followers, r.hits,
                r.finished ? "" : "  (did not finish)");
}

}  // namespace

int main(int argc, char** argv) {
  int levels = 10;
  std::vector<uint32_t> seeds{1, 2, 3, 4, 5};
  std::string bots = "both";
  bool buy = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A flag that needs a value but comes last fails this test and falls through to the usage text
    // and exit code 2.
    if (a == "--levels" && i + 1 < argc) {
      levels = std::atoi(argv[++i]);
    } else if (a == "--seeds" && i + 1 < argc) {
      // The given list replaces the defaults: "--seeds 4,7" runs two seeds, not seven.
      seeds.clear();
      std::stringstream list(argv[++i]);
      for (std::string s; std::getline(list, s, ',');)
        seeds.push_back(static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 10)));
    } else if (a == "--bot" && i + 1 < argc) {
      bots = argv[++i];
    } else if (a == "--no-buy") {
      buy = false;
    } else {
      std::fprintf(stderr,
                   "usage: soulroad_balance [--levels N] [--seeds 1,2,3] "
                   "[--bot hold|skilful|both] [--no-buy]\n");
      return 2;
    }
  }
  int status = 0;
  for (const char* name : {"hold-only", "skilful"}) {
    const bool skilful = std::strcmp(name, "skilful") == 0;
    // The flag's word is "hold" while the printed name is "hold-only", so the name can't be
    // compared with `bots` directly.
    if (bots != "both" && bots != (skilful ? "skilful" : "hold")) continue;
    long long road = 0, band = 0, bonus = 0;
    double seconds = 0;
    int played = 0;
    for (uint32_t seed : seeds) {
      // Both bots get the same seeds, levels and buying rule, so their totals differ only by how
      // they play.
      balance::BotRun run;
      run.bot = skilful ? balance::Bot::Skilful : balance::Bot::HoldOnly;
      run.seed = seed;
      run.levels = levels;
      run.buy = buy;
      const std::vector<balance::LevelRow> rows = balance::Play(run);
      PrintRows(name, seed, rows);
      for (const balance::LevelRow& r : rows) {
        road += r.road, band += r.band, bonus += r.bonus, seconds += r.seconds, ++played;
        // One unfinished level makes the exit code 1, but the remaining seeds and bots still run.
        if (!r.finished) status = 1;
      }
      // Shows each seed's table as soon as it is done, even when output is piped and buffered.
      std::fflush(stdout);
    }
    // Coins are averaged per seed, time per level: with 5 seeds of 10 rows each, road is divided
    // by 5 and seconds by 50.
    const double n = static_cast<double>(seeds.size());
    std::printf(
        "%s bot over %zu seeds: road %.0f, band %.0f, bonus %.0f a seed; %.1f s a level\n\n", name,
        seeds.size(), static_cast<double>(road) / n, static_cast<double>(band) / n,
        static_cast<double>(bonus) / n, played ? seconds / played : 0.0);
  }
  return status;
}
