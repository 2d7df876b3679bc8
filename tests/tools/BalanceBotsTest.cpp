// The balance bots play the real scene: each finishes the first level on a fresh save, and its
// row adds up to the balance the level leaves.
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
    // A fresh save holds 250 coins, more than the first level can take: the balance is their
    // sum.
    EXPECT_EQ(row.balance, std::max<int64_t>(0, 250 + row.road + row.band + row.bonus - row.spent));
  }
}

}  // namespace
