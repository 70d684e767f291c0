/*
 * Checks a seedable integer generator through its inclusive range draws: bounds, spread and
 * repeatability. Most tests fix the seed, so a failure repeats from run to run. The sequence tests
 * share a helper that advances the generator it is given and returns the drawn values for
 * comparison.
 */
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <vector>

#include "platform/system/Random.h"

using Framework::Random;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(Random, InRangeReachesBothBoundsAndNothingOutside) {
    struct Case {
        std::int32_t low, high;
    } cases[] = {{1, 3}, {-2, 2}, {0, 35}, {7, 7}, {kMax - 1, kMax}, {kMin, kMin + 1}};
    Random random(12345);
    for (const Case& c : cases) {
        std::map<std::int32_t, int> seen;
        // The widest case, {0, 35}, has 36 values, so 4000 draws average about 111 each and
        // missing one is very unlikely.
        for (int i = 0; i < 4000; ++i) {
            const std::int32_t value = random.InRange(c.low, c.high);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            ++seen[value];
        }
        EXPECT_EQ(seen.begin()->first, c.low) << c.low << ".." << c.high;
        EXPECT_EQ(seen.rbegin()->first, c.high) << c.low << ".." << c.high;
        if (c.high - c.low < 40) {
            // Both ends count: {-2, 2} gives 2 - (-2) + 1 = 5 distinct values.
            EXPECT_EQ(seen.size(), std::size_t(c.high - c.low + 1));
        }
    }
}

// This span holds 2^32 values, one more than a 32-bit unsigned count can represent.
TEST(Random, TheWholeIntegerRangeIsAllowed) {
    Random random(1);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t value = random.InRange(kMin, kMax);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, BoundsTheWrongWayRoundAreTakenInOrder) {
    Random random(5);
    for (int i = 0; i < 200; ++i) {
        const std::int32_t value = random.InRange(10, 4);
        ASSERT_GE(value, 4);
        ASSERT_LE(value, 10);
    }
}

TEST(Random, DrawsAreEvenlySpread) {
    Random random(2024);
    std::vector<int> counts(6);
    for (int i = 0; i < 60000; ++i) ++counts[random.InRange(0, 5)];
    for (int count : counts) {
        // Each value expects 60000 / 6 = 10000 hits with a standard deviation near 91, so 600
        // either way is over six deviations.
        EXPECT_GT(count, 9400);
        EXPECT_LT(count, 10600);
    }
}

std::vector<std::int32_t> Draws(Random& random) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < 50; ++i) values.push_back(random.InRange(0, 1000000));
    return values;
}

TEST(Random, ASeedRepeatsItsSequence) {
    Random a(99), b(99), c(100);
    const auto first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    // a is already 50 draws along, so matching first requires Seed to discard that progress.
    a.Seed(99);
    EXPECT_EQ(Draws(a), first) << "seeding again restarts the sequence";
}

TEST(Random, UnseededGeneratorsDiffer) {
    Random a, b;
    EXPECT_NE(Draws(a), Draws(b));
}

} // namespace
