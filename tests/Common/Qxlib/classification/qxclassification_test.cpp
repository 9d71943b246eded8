// The ranking base on a comparator over values the test sets: every
// behaviour holds on both sorts.

#include "tests/Common/Qxlib/classification/classification_test_util.h"

#include <gtest/gtest.h>

namespace {

class BaseTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ranking.SetLiteralSort(GetParam()); }

    // Candidates and values in one go: {bib, value} in candidate order.
    void Set(std::initializer_list<std::pair<int, int>> entries) {
        ranking.candidates.clear();
        ranking.values.clear();
        for (auto [bib, value] : entries) {
            ranking.candidates.push_back(bib);
            ranking.values[bib] = value;
        }
    }

    ValueRanking ranking;
};

INSTANTIATE_TEST_SUITE_P(Sorts, BaseTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Literal" : "Keyed"; });

} // namespace

TEST_P(BaseTest, RanksShareTheFirstPositionOfEachRunOfTies) {
    struct Case {
        std::initializer_list<std::pair<int, int>> entries;
        std::vector<int> items;
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {{{2, 50}, {1, 50}, {3, 60}}, {1, 2, 3}, {1, 1, 3}},
        {{{5, 9}, {4, 7}, {3, 7}, {2, 7}, {1, 3}}, {1, 2, 3, 4, 5}, {1, 2, 2, 2, 5}},
        {{{9, 4}, {8, 4}, {7, 4}}, {7, 8, 9}, {1, 1, 1}},
        {{{1, 10}}, {1}, {1}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        Set(c.entries);
        ranking.Refresh();
        EXPECT_EQ(ItemsOf(ranking), c.items);
        EXPECT_EQ(RanksOf(ranking), c.ranks);
        const int count = ranking.Count();
        EXPECT_EQ(ranking.Rank(0), 0);
        EXPECT_EQ(ranking.Rank(count + 1), 0);
        EXPECT_EQ(ranking.Item(0), 0);
        EXPECT_EQ(ranking.Item(count + 1), 0);
    }
}

TEST_P(BaseTest, UnrankedCandidatesAreLeftOutAndPositionsFollowTheOrder) {
    Set({{4, 30}, {8, 0}, {2, 10}, {6, -5}, {5, 20}});
    ranking.candidates.push_back(2); // a repeated candidate counts once
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 5, 4}));
    EXPECT_EQ(ranking.IndexOf(4), 3);
    EXPECT_EQ(ranking.RankOf(5), 2);
    EXPECT_EQ(ranking.IndexOf(8), 0);
    EXPECT_EQ(ranking.RankOf(8), 0);
    EXPECT_EQ(ranking.IndexOfUnfiltered(6), 0);
}

// Neither of two entries is better: they keep the order of the candidates.
TEST_P(BaseTest, EntriesThatNeitherBeatsKeepTheCandidatesOrder) {
    ranking.bibsBreakTies = false;
    Set({{7, 20}, {3, 10}, {9, 20}, {1, 10}, {5, 20}});
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 1, 7, 9, 5}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 1, 3, 3, 3}));
    // A bib placed again goes behind every entry it does not beat.
    ranking.values[3] = 20;
    ranking.Update(3);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 7, 9, 5, 3}));
}

TEST_P(BaseTest, UpdatePlacesOneBibAndKeepsTheOthersInOrder) {
    Set({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    ranking.Refresh();
    struct Step {
        int bib;
        int value;
        std::vector<int> items;
    };
    const Step steps[] = {
        {3, 5, {3, 1, 2, 4}},  // moves up
        {3, 35, {1, 2, 3, 4}}, // moves down
        {2, 0, {1, 3, 4}},     // no longer ranked: removed
        {2, 0, {1, 3, 4}},     // already absent: nothing
        {9, 15, {1, 9, 3, 4}}, // new: inserted in its place
        {4, 40, {1, 9, 3, 4}}, // unchanged
        {1, 99, {9, 3, 4, 1}}, // to the end
    };
    for (const Step& step : steps) {
        ranking.values[step.bib] = step.value;
        ranking.Update(step.bib);
        EXPECT_EQ(ItemsOf(ranking), step.items) << "bib " << step.bib;
    }
}

TEST_P(BaseTest, UpdateOfATieChangesTheRanksAroundIt) {
    Set({{1, 10}, {2, 20}, {3, 30}});
    ranking.Refresh();
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 3}));
    ranking.values[3] = 20;
    ranking.Update(3);
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 2}));
    ranking.values[3] = 25;
    ranking.Update(3);
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 3}));
}

TEST_P(BaseTest, MoveBacksAreAppliedFromTheLastEntryUp) {
    Set({{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
    ranking.moveBack = {{1, 2}, {4, 9}};
    ranking.Refresh();
    // Bib 4 goes to the end (beyond it), then bib 1 two places back.
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 3, 1, 5, 4}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 3, 4, 5}));
    // Update after a move-back: bib 1 is placed by the comparator, then moved
    // back again.
    ranking.values[1] = 35;
    ranking.Update(1);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 3, 5, 4, 1}));
    // A move-back ahead of the first position lands on it: nothing is lost.
    ranking.moveBack = {{3, -7}};
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 2, 1, 4, 5}));
}

TEST_P(BaseTest, FilteredViewRanksAmongTheSelection) {
    Set({{1, 10}, {3, 40}, {5, 20}, {7, 30}, {9, 20}});
    ranking.Refresh();
    ranking.SetSelection(ListOf({7, 3, 8, 7}));
    EXPECT_TRUE(ranking.IsFilterOn());
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{7, 3})); // bib 8 is not ranked
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2}));
    EXPECT_EQ(ranking.IndexOf(3), 2);
    EXPECT_EQ(ranking.IndexOfUnfiltered(3), 5);
    EXPECT_EQ(ranking.IndexOf(1), 0);
    EXPECT_EQ(ranking.RankOf(1), 0);

    // Ties are tested between neighbours of the view.
    ranking.SetSelection(ListOf({5, 9, 1}));
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 2}));

    ranking.FilterOff();
    EXPECT_FALSE(ranking.IsFilterOn());
    EXPECT_EQ(ranking.Count(), 5);
    EXPECT_EQ(ranking.RankOf(9), 2);
}

TEST_P(BaseTest, TheViewFollowsRefreshesAndUpdatesWhileTheFilterIsOn) {
    Set({{1, 10}, {2, 20}, {3, 30}});
    ranking.Refresh();
    ranking.SetSelection(ListOf({3, 2}));
    ranking.values[3] = 15;
    ranking.Update(3);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 2}));
    ranking.values[2] = 0;
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3}));
    ranking.values[1] = 5; // not selected: the view stays as it is
    ranking.Update(1);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3}));
    EXPECT_EQ(ranking.IndexOfUnfiltered(1), 1);
}

// The same selection given again after the ranked list changed while the
// filter was off answers from the list as it is now, not from an old view.
TEST_P(BaseTest, SameSelectionAfterChangesWithTheFilterOffRebuildsTheView) {
    Set({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    ranking.Refresh();
    const TQXList2<int> selection = ListOf({4, 2});
    ranking.SetSelection(selection);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 4}));

    ranking.FilterOff();
    ranking.values[4] = 5;
    ranking.values[2] = 0;
    ranking.Refresh();
    ranking.SetSelection(selection);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{4}));
    EXPECT_EQ(ranking.RankOf(4), 1);

    ranking.FilterOff();
    ranking.values[2] = 1;
    ranking.Update(2);
    TQXListUnique<int> unique;
    unique.Assign(selection);
    ranking.SetSelection(unique);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 4}));

    // Without a change in between, the same selection keeps the view.
    ranking.FilterOff();
    ranking.SetSelection(unique);
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 4}));
    // Another order of the same bibs: the view keeps the ranked order.
    ranking.SetSelection(ListOf({2, 4}));
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 4}));
}

TEST_P(BaseTest, ClearEmptiesTheRankingAndKeepsTheSelectionAndFilter) {
    Set({{1, 10}, {2, 20}});
    ranking.Refresh();
    ranking.SetSelection(ListOf({2}));
    ranking.Clear();
    EXPECT_TRUE(ranking.IsFilterOn());
    EXPECT_EQ(ranking.Count(), 0);
    EXPECT_EQ(ranking.IndexOfUnfiltered(1), 0);
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2}));
    ranking.FilterOff();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 2}));
}

// The keyed sort reads each candidate once and never asks the comparator;
// an update reads the one bib.
TEST(KeyedSort, ReadsEachCandidateOnceAndAsksNoComparison) {
    ValueRanking ranking;
    for (int bib = 1; bib <= 200; ++bib) {
        ranking.candidates.push_back(bib);
        ranking.values[bib] = (bib * 7919) % 101;
    }
    ranking.Refresh();
    EXPECT_EQ(ranking.keyCalls, 200);
    EXPECT_EQ(ranking.betterCalls, 0);
    ranking.values[50] = 1;
    ranking.Update(50);
    EXPECT_EQ(ranking.keyCalls, 201);
    EXPECT_EQ(ranking.betterCalls, 0);
    EXPECT_EQ(ranking.Item(1), 50); // tied with bib 69, the lower bib first
    EXPECT_EQ(ranking.RankOf(69), 1);
}

// A ranking without keys takes the literal sort whatever is chosen.
TEST(KeyedSort, RankingsWithoutKeysSortLiterally) {
    ValueRanking ranking;
    ranking.keys = false;
    ranking.candidates = {3, 1, 2};
    ranking.values = {{1, 30}, {2, 20}, {3, 10}};
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ranking.keyCalls, 0);
    EXPECT_GT(ranking.betterCalls, 0);
}

namespace {

// Rock, paper, scissors: 1 beats 2, 2 beats 3, 3 beats 1. With `both` set,
// 4 and 5 each beat the other: a comparator no sort can satisfy.
class CyclicRanking : public ValueRanking {
public:
    bool both = false;
    bool IsBetter(int a, int b) override {
        ++betterCalls;
        if (both && ((a == 4 && b == 5) || (a == 5 && b == 4)))
            return true;
        return (a == 1 && b == 2) || (a == 2 && b == 3) || (a == 3 && b == 1);
    }
    bool HasSortKeys() override { return false; }
};

} // namespace

// Only the literal sort defines the order of a cyclic comparator: the passes
// stop at the first arrangement in which no later neighbour beats the earlier.
TEST(LiteralSort, CyclicComparatorGivesThePassesOrder) {
    struct Case {
        std::vector<int> candidates;
        std::vector<int> items;
    };
    const Case cases[] = {
        {{3, 2, 1}, {2, 3, 1}},
        {{1, 2, 3}, {1, 2, 3}},
        {{2, 1, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CyclicRanking ranking;
        ranking.candidates = c.candidates;
        ranking.values = {{1, 1}, {2, 1}, {3, 1}};
        ranking.Refresh();
        EXPECT_EQ(ItemsOf(ranking), c.items);
    }
}

// Two entries that each beat the other would be exchanged for ever: the sort
// ends and keeps every entry.
TEST(LiteralSort, ComparatorTrueBothWaysStillEnds) {
    CyclicRanking ranking;
    ranking.both = true;
    ranking.candidates = {4, 5, 6, 7};
    ranking.values = {{4, 1}, {5, 1}, {6, 1}, {7, 1}};
    ranking.Refresh();
    std::vector<int> items = ItemsOf(ranking);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_LT(ranking.betterCalls, 100);
}
