#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using engine::Random;

namespace {

TEST(RandomTest, KnownSequenceForSeed) {
  // Reference xoshiro128** output after splitmix64 seeding; a change of
  // algorithm or seeding breaks every recorded replay, so it must show here.
  Random random(1);
  const uint32_t expected[] = {1695105466u, 1423115009u, 634581793u, 1068227753u, 716759206u};
  for (uint32_t value : expected) EXPECT_EQ(random.NextUInt32(), value);

  // Our own mapping to ranges is part of the replay contract as well.
  random.Seed(1);
  EXPECT_EQ(random.Range(0, 100), 39);
  EXPECT_EQ(random.Range(0, 100), 33);
  EXPECT_EQ(random.Value(), 2478835.0f / 16777215.0f);

  random.Seed(42);
  EXPECT_EQ(random.NextUInt32(), 1776835114u);
  EXPECT_EQ(random.NextUInt32(), 4165204688u);
}

TEST(RandomTest, SameSeedSameMixedSequence) {
  Random a(7);
  Random b(99);
  b.Seed(7);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.Range(-5, 50), b.Range(-5, 50));
    ASSERT_EQ(a.Range(0.0f, 3.0f), b.Range(0.0f, 3.0f));
    ASSERT_EQ(a.InsideUnitCircle(), b.InsideUnitCircle());
  }
}

TEST(RandomTest, SharedIsOneGenerator) {
  Random::Shared().Seed(5);
  Random local(5);
  EXPECT_EQ(&Random::Shared(), &Random::Shared());
  EXPECT_EQ(Random::Shared().NextUInt32(), local.NextUInt32());
}

TEST(RandomTest, IntRangeCoversEveryValueButTheMaximum) {
  Random random(3);
  std::vector<int> counts(5, 0);
  for (int i = 0; i < 10000; ++i) {
    int value = random.Range(-3, 2);
    ASSERT_GE(value, -3);
    ASSERT_LT(value, 2);
    ++counts[value + 3];
  }
  for (int count : counts) EXPECT_GT(count, 0);

  for (int i = 0; i < 1000; ++i) {
    int value = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
  }
}

TEST(RandomTest, EmptyOrReversedIntRangeGivesMinimum) {
  Random random(3);
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(4, -10), 4);
}

TEST(RandomTest, FloatRangeIsClosedAtBothEnds) {
  // Seeds found offline whose first 24-bit draw is all zeros / all ones.
  const uint64_t kZeroSeed = 3054910;
  const uint64_t kTopSeed = 19333426;
  EXPECT_EQ(Random(kZeroSeed).Range(-2.5f, 7.25f), -2.5f);
  EXPECT_EQ(Random(kTopSeed).Range(-2.5f, 7.25f), 7.25f);
  EXPECT_EQ(Random(kTopSeed).Range(0.1f, 0.7f), 0.7f);
  EXPECT_EQ(Random(kZeroSeed).Value(), 0.0f);
  EXPECT_EQ(Random(kTopSeed).Value(), 1.0f);
}

TEST(RandomTest, FloatDrawsStayInRange) {
  struct Case {
    float Min, Max;
  };
  const Case cases[] = {{0.0f, 1.0f}, {0.1f, 0.7f}, {-1000.0f, 1e-3f}, {5.0f, -5.0f}, {2.0f, 2.0f}};
  Random random(11);
  for (const Case& c : cases) {
    float low = std::min(c.Min, c.Max);
    float high = std::max(c.Min, c.Max);
    for (int i = 0; i < 10000; ++i) {
      float value = random.Range(c.Min, c.Max);
      ASSERT_GE(value, low) << c.Min << ".." << c.Max;
      ASSERT_LE(value, high) << c.Min << ".." << c.Max;
    }
  }
}

TEST(RandomTest, IntRangeIsRoughlyUniform) {
  Random random(2024);
  const int kDraws = 100000;
  std::vector<int> counts(10, 0);
  for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, 10)];
  double chiSquare = 0;
  for (int count : counts) {
    double diff = count - kDraws / 10.0;
    chiSquare += diff * diff / (kDraws / 10.0);
  }
  // 9 degrees of freedom: 27.9 is the 0.1% tail.
  EXPECT_LT(chiSquare, 27.9);
}

TEST(RandomTest, InsideUnitCircleIsUniformOverTheArea) {
  Random random(8);
  const int kDraws = 40000;
  int inner = 0;
  double sumX = 0, sumY = 0;
  for (int i = 0; i < kDraws; ++i) {
    engine::Vector2 p = random.InsideUnitCircle();
    ASSERT_LE(p.SqrMagnitude(), 1.0f);
    if (p.SqrMagnitude() <= 0.25f) ++inner;
    sumX += p.x;
    sumY += p.y;
  }
  // The disc of radius 1/2 holds a quarter of the area; a uniform radius
  // would put half the points there.
  EXPECT_NEAR(inner / double(kDraws), 0.25, 0.01);
  EXPECT_NEAR(sumX / kDraws, 0.0, 0.01);
  EXPECT_NEAR(sumY / kDraws, 0.0, 0.01);
}

}  // namespace
