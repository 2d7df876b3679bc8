// The balance bots play the real scene: each finishes the first level on a fresh save, and its
// row's parts add up to the win screen's amount.
#include <gtest/gtest.h>

#include "balance/BalanceBots.h"

namespace {

TEST(BalanceBots, EachBotFinishesTheFirstLevelAndItsRowAddsUp) {
  for (balance::Bot bot : {balance::Bot::HoldOnly, balance::Bot::Skilful}) {
    balance::BotRun run;
    run.bot = bot;
    run.levels = 1;
    const std::vector<balance::LevelRow> rows = balance::Play(run);
    ASSERT_EQ(rows.size(), 1u);
    const balance::LevelRow& row = rows[0];
    EXPECT_TRUE(row.finished);
    EXPECT_GT(row.seconds, 0);
    EXPECT_GT(row.bonus, 0);
    EXPECT_EQ(row.earned, row.road + row.band + row.bonus - row.spent);
  }
}

}  // namespace
