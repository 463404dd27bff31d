/*
 * Checks small static helpers that format numbers, shuffle, draw random values and parse lists.
 * The random ones are run over many seeds of the shared generator, testing what must hold whatever
 * is drawn. The others are checked against tables of boundary values.
 */
#include "game/util/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "game/util/FormatError.h"

namespace {

// Shortening cuts and does not round, so 1999 is 1K and 999999 stays 999K. From a billion on the
// text is NaN, and negative numbers are written in full.
TEST(UtilityTest, NumberToStringShortensAtItsBoundaries) {
  const struct {
    int Number;
    const char* Text;
  } cases[] = {
      {0, "0"},        {999, "999"},        {1000, "1K"},        {1999, "1K"},     {999999, "999K"},
      {1000000, "1M"}, {999999999, "999M"}, {1000000000, "NaN"}, {-5000, "-5000"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::NumberToString(c.Number), c.Text) << c.Number;
}

// Each pass draws j from [0, i), so a pass over two elements always swaps
// them and two passes bring them back; over three, each pass is a rotation
// and two make only even permutations.
TEST(UtilityTest, ShuffleMakesTwoPassesThatEachMoveEveryStep) {
  std::set<std::array<int, 3>> seen;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random::Shared().Seed(seed);
    std::vector<int> two{1, 2};
    Utility::Shuffle(two);
    ASSERT_EQ(two, (std::vector<int>{1, 2})) << seed;

    std::array<int, 3> three{0, 1, 2};
    Utility::Shuffle(three);
    seen.insert(three);
  }
  // Equality asks for two things: no odd order such as {1, 0, 2} turns up, and all three even ones
  // do.
  const std::set<std::array<int, 3>> even{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  EXPECT_EQ(seen, even);

  std::vector<int> none;
  int one[1] = {9};
  // With fewer than two elements there is nothing to swap, and the call must still return
  // normally.
  Utility::Shuffle(none);
  Utility::Shuffle(one);
  EXPECT_EQ(one[0], 9);
}

TEST(UtilityTest, RandomColorHasOneDimAndOneFullChannel) {
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    engine::Random::Shared().Seed(seed);
    engine::Color c = Utility::RandomColor();
    std::array<float, 3> channels{c.r, c.g, c.b};
    // Sorted because any channel may be the dim or the full one. The middle value may lie anywhere
    // between.
    std::sort(channels.begin(), channels.end());
    ASSERT_EQ(channels[0], 0.325f) << seed;
    ASSERT_EQ(channels[2], 1.0f) << seed;
    ASSERT_GE(channels[1], 0.325f);
    ASSERT_EQ(c.a, 1.0f);
  }
}

TEST(UtilityTest, ChanceAndUnitCircleDraws) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::Shared().Seed(seed);
    // The two ends must be certain: 0 in 10 does not happen for any seed, 10 in 10 does for each.
    EXPECT_FALSE(Utility::ProbilityHappen(0, 10));
    EXPECT_TRUE(Utility::ProbilityHappen(10, 10));
    EXPECT_TRUE(Utility::ProbilityHappen(1, 1));
    EXPECT_LE(Utility::RandomVector2().SqrMagnitude(), 1.0f);
  }
}

TEST(UtilityTest, StringIntArray2IntListParsesBarSeparatedIntegers) {
  EXPECT_EQ(Utility::StringIntArray2IntList(""), std::vector<int>{});
  EXPECT_EQ(Utility::StringIntArray2IntList("42"), std::vector<int>{42});
  // Spaces around a number and a leading plus are accepted.
  EXPECT_EQ(Utility::StringIntArray2IntList("3|-10| 7 |+2"), (std::vector<int>{3, -10, 7, 2}));
  EXPECT_EQ(Utility::StringIntArray2IntList("5|6\r\n"), (std::vector<int>{5, 6}));
  EXPECT_EQ(Utility::StringIntArray2IntList("2147483647|-2147483648"), (std::vector<int>{2147483647, -2147483647 - 1}));
  // A line ending is accepted after a number but does not stand in for one, so "1|\r\n" fails
  // where "5|6\r\n" passes. 2147483648 is one past the int range.
  for (const char* bad : {"|", "1||2", "1|", "|1", "a", "1.5", "1 2", "0x10", "2147483648", "-", " ", "1|\r\n", "+ 5"})
    EXPECT_THROW(Utility::StringIntArray2IntList(bad), FormatError) << bad;
}

}  // namespace
