/*
 * Checks that random draws stay within their bounds and that the shared generator repeats a
 * sequence from a seed or a saved state.
 */
#include <gtest/gtest.h>

#include "engine/scene/Random.h"

using namespace platform;

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundAndFloatsIncludeBoth) {
  Random::InitState(7);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawMin |= v == 3;
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty or reversed integer range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, RestoringTheStateContinuesTheSequenceExactly) {
  Random::InitState(1234);
  // Moves past the seed, so the saved state is one from mid-sequence.
  Random::Range(0, 100);
  auto saved = Random::GetState();
  int a = Random::Range(0, 1000000);
  float b = Random::Value();
  Random::InitState(99);  // a side draw with its own seed
  Random::Range(0, 10);
  // The draws made under seed 99 must leave no trace.
  Random::SetState(saved);
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Value(), b);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(42);
  int x = Random::Range(0, 1 << 30);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1 << 30), x);
}
