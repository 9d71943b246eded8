/*
 * Checks the shared random source. SeedRandom and NextRandom go through one process-wide generator
 * whose sequence for each seed is pinned and whose draws span 0 to kRandomMax. SetRandomGenerator
 * can swap in another generator and returns the one it replaced.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Seeds before drawing, so every call starts its sequence afresh.
std::vector<int> Draw(uint32_t seed, int n) {
    SeedRandom(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(NextRandom());
    return v;
}

} // namespace

// Scrambled data written by one program must read back in another: the
// sequence for a seed is part of the stored format.
TEST(RandomGenerator, FixedSequencesForKnownSeeds) {
    EXPECT_EQ(Draw(1, 5), (std::vector<int>{346, 130, 10982, 1090, 11656}));
    // Seed 0 gives seed 1's sequence shifted by one place, with 0 in front.
    EXPECT_EQ(Draw(0, 5), (std::vector<int>{0, 346, 130, 10982, 1090}));
    EXPECT_EQ(Draw(123456, 5), (std::vector<int>{24019, 16176, 9314, 12046, 17367}));
    EXPECT_EQ(Draw(0xFFFFFFFFu, 3), (std::vector<int>{32421, 561, 22046}));
}

TEST(RandomGenerator, ReseedingRepeatsAndValuesStayInRange) {
    const std::vector<int> a = Draw(42, 20000);
    EXPECT_EQ(Draw(42, 20000), a);
    // lo and hi start at opposite ends, so the first value sets both. 20000 draws must reach both
    // 0 and kRandomMax.
    int lo = kRandomMax, hi = 0;
    for (int v : a) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, kRandomMax);
}

TEST(RandomGenerator, ARegisteredGeneratorReplacesTheOwnOne) {
    struct Counting : RandomGenerator {
        uint32_t seed = 0;
        int draws = 0;
        void Seed(uint32_t s) override { seed = s; }
        int Next() override { return ++draws; }
    } fake;
    RandomGenerator* previous = SetRandomGenerator(&fake);
    SeedRandom(99);
    EXPECT_EQ(NextRandom(), 1);
    EXPECT_EQ(NextRandom(), 2);
    EXPECT_EQ(fake.seed, 99u);
    EXPECT_EQ(SetRandomGenerator(previous), &fake);
    // With the previous generator put back, seed 1 again gives 346, the first value of its fixed
    // sequence.
    EXPECT_EQ(Draw(1, 1), (std::vector<int>{346}));
}
