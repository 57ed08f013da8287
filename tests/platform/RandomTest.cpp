/*
 * Pins the generator's output for seed 1 and checks that reseeding replays the same values, each
 * from 0 to kRandomMax.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

TEST(Random, ReproducesTheClassicSequence) {
    // Any change to the generator's formula changes these five values after seed 1.
    plat::randomSeed(1);
    EXPECT_EQ(plat::randomNext(), 41);
    EXPECT_EQ(plat::randomNext(), 18467);
    EXPECT_EQ(plat::randomNext(), 6334);
    EXPECT_EQ(plat::randomNext(), 26500);
    EXPECT_EQ(plat::randomNext(), 19169);
}

TEST(Random, SameSeedSameSequenceAndValuesInRange) {
    plat::randomSeed(12345);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(plat::randomNext());
        ASSERT_GE(first.back(), 0);
        ASSERT_LE(first.back(), plat::kRandomMax);
    }
    plat::randomSeed(12345);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(plat::randomNext(), first[i]);
    }
}
