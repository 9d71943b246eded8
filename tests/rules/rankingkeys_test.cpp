// The leading pair of a sort key orders as the pair itself, at the edges of
// what one value holds and beyond them, and ties exactly when the pair is
// the same.

#include "rules/rankingkeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// The test builds one key for each of the 11 × 12 = 132 major/minor combinations and compares
// every ordered pair of keys, each key against itself included: 17,424 comparisons in all.
TEST(RankingKeysTest, TheLeadingPairOrdersAsThePair) {
    constexpr int64_t big = int64_t{1} << 35;
    constexpr int64_t wide = int64_t{1} << 20;
    const std::vector<int64_t> majors{std::numeric_limits<int32_t>::min(),
                                      -wide - 1,
                                      -wide,
                                      -wide + 1,
                                      -1,
                                      0,
                                      1,
                                      4,
                                      wide - 1,
                                      wide,
                                      std::numeric_limits<int32_t>::max()};
    // Minors step one below and one above ±big and stop at half the int64 extremes. The majors
    // likewise sit on both sides of ±wide.
    const std::vector<int64_t> minors{std::numeric_limits<int64_t>::min() / 2,
                                      -big - 1,
                                      -big,
                                      -big + 1,
                                      -1,
                                      0,
                                      1,
                                      60000,
                                      big - 1,
                                      big,
                                      big + 1,
                                      std::numeric_limits<int64_t>::max() / 2};
    std::vector<std::pair<int64_t, int64_t>> pairs;
    std::vector<TQXSortKey> keys;
    for (int64_t major : majors) {
        for (int64_t minor : minors) {
            TQXSortKey key;
            AddLeadingPair(key, major, minor, true);
            // Every key gets the same trailing value, so any difference in order or tie can come
            // only from the leading pair.
            key.Add(7); // what follows the pair in a ranking's key
            // Pairs and keys are filled in step, so an index names the same combination in both
            // vectors.
            pairs.emplace_back(major, minor);
            keys.push_back(key);
        }
    }
    for (size_t a = 0; a < pairs.size(); ++a) {
        for (size_t b = 0; b < pairs.size(); ++b) {
            SCOPED_TRACE(testing::Message()
                         << "(" << pairs[a].first << ", " << pairs[a].second << ") against ("
                         << pairs[b].first << ", " << pairs[b].second << ")");
            // ASSERT leaves the test at the first mismatch instead of reporting thousands more.
            ASSERT_EQ(keys[a] < keys[b], pairs[a] < pairs[b]);
            // All 132 combinations differ, so a tie is expected only where a equals b.
            ASSERT_EQ(keys[a].Ties(keys[b]), pairs[a] == pairs[b]);
        }
    }
}
