#pragma once
// Two players that play the real game scene level after level on one save, for tuning the
// road's pace and economy: one only holds, one plays well. Each level yields a row of what it
// took and paid.
#include <cstdint>
#include <vector>

namespace balance {

enum class Bot {
  /// Buys what the balance affords at each start, then holds through the lap.
  HoldOnly,
  /// Buys likewise, then stops before enemies until they turn away, times its walk so that
  /// it passes the positive gate of a pair, and stops for partners that will accept it.
  Skilful,
};

struct LevelRow {
  int level = 0;
  /// Seconds from the first press to the level's end.
  double seconds = 0;
  /// Coins the road's gates, enemies and partners paid (negative: took), in full.
  int64_t road = 0;
  /// Coins the band of followers earned during the level.
  int64_t band = 0;
  int64_t bonus = 0;
  /// Coins spent on upgrades at the level's start.
  int64_t spent = 0;
  /// The balance after the level's bonus.
  int64_t balance = 0;
  /// The win screen's amount: the level's earnings less its purchases.
  int64_t earned = 0;
  int power = 1;
  int followers = 0;
  /// Enemy hits taken.
  int hits = 0;
  /// The level ended (false: it did not end within ten minutes).
  bool finished = false;
};

struct BotRun {
  Bot bot = Bot::HoldOnly;
  uint32_t seed = 1;
  int levels = 10;
  /// Buys upgrades at each level's start.
  bool buy = true;
};

/// Plays `levels` levels on a fresh save in memory.
std::vector<LevelRow> Play(const BotRun& run);

}  // namespace balance
