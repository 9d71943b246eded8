// The default time ranking on a heat's time-info table, and ranks within a
// group read from the competitor table.

#include "tests/Common/Qxlib/classification/classification_test_util.h"

#include "Common/Qxlib/utils/qxlibparameters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class TimeRankingTest : public HeatTest {
protected:
    void SetUp() override {
        HeatTest::SetUp();
        ranking.SetTimeInfos(&infos);
    }

    TQXClassification ranking;
};

// A table with a correction per bib, which the program's tables never have.
class CorrectedTimeInfos : public TQXDbTimeInfos {
public:
    CorrectedTimeInfos() : TQXDbTimeInfos(false, "TTIMEINFOS_HEAT1") {}
    int CorrectionOf(int bib) const override { return bib == 3 ? 5000 : 0; }
};

class RankingOption : public TQXParameters {
public:
    TQXDbParameters* GetSettings() override { return nullptr; }
    bool GetDefaultRankingFlag() override { return true; }
};

} // namespace

TEST_F(TimeRankingTest, RanksValidFinishersByTimePlusPenalty) {
    infos.SetTimePrecision(3); // tenths
    Write({
        Row(1, 0, 61234, 2000),             // 63.2 with the penalty
        Row(2, 0, 62500), Row(3, 2, 50000), // did not finish
        Row(4, 0, 0, 1000),                 // a penalty without a time
        Row(5, 0, 62549),                   // 62.5 at tenths: tied with bib 2
        Row(6, 1, 0),                       // did not start
        Row(7, 0, 63200),                   // tied with bib 1
        Row(8, 3, 58000),                   // disqualified
    });
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{2, 5, 1, 7}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 1, 3, 3}));
    EXPECT_EQ(ranking.GetTime(1), 63200);
    EXPECT_EQ(ranking.GetAddedTime(1), 2000);
    EXPECT_EQ(ranking.GetTimeAt(2), 62500);
    EXPECT_EQ(ranking.GetTimeAt(5), 0);
    EXPECT_EQ(ranking.GetTime(4), 0);
    EXPECT_EQ(ranking.GetTime(0), 0);
    // The time does not look at the status.
    EXPECT_EQ(ranking.GetTime(3), 50000);
}

TEST_F(TimeRankingTest, FollowsTheTimingProgramsWritesAtTheNextRefresh) {
    Write({Row(1, 0, 60000), Row(2, 0, 61000), Row(3, 0, 62000)});
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 2, 3}));

    Write({Row(3, 0, 59000), Row(1, 2, 60000), Row(4, 0, 61000)});
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 2, 3})); // not refreshed by itself
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 2}));
}

TEST_F(TimeRankingTest, WithoutATimeInfoTableNobodyIsRanked) {
    Write({Row(1, 0, 60000)});
    ranking.Refresh();
    ASSERT_EQ(ranking.Count(), 1);
    ranking.SetTimeInfos(nullptr);
    ranking.Refresh();
    EXPECT_EQ(ranking.Count(), 0);
    EXPECT_FALSE(ranking.IsRanked(1));
    EXPECT_EQ(ranking.GetTime(1), 0);
    EXPECT_EQ(ranking.GetAddedTime(1), 0);
    TQXClassification fresh;
    fresh.Refresh();
    EXPECT_EQ(fresh.Count(), 0);
}

TEST_F(TimeRankingTest, TheCorrectionCountsWhileItIsInUse) {
    CorrectedTimeInfos corrected;
    corrected.SetDb(&db);
    Write({Row(1, 0, 60000), Row(2, 0, 62000), Row(3, 0, 64000)});
    corrected.Load();
    ranking.SetTimeInfos(&corrected);
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(ranking.GetTime(3), 59000);
    ranking.SetUseCorrection(false);
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranking.GetCorrection(3), 0);
}

// Time and penalty each fit in 32 bits; their sum need not.
TEST_F(TimeRankingTest, TotalsBeyondThe32BitRangeKeepTheirOrder) {
    Write({Row(1, 0, 2000000000, 2000000000), Row(2, 0, 2000000000, 1000000000), Row(3, 0, 1000)});
    ranking.Refresh();
    EXPECT_EQ(ItemsOf(ranking), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranking.GetTime(1), std::numeric_limits<int32_t>::max());
}

TEST(TimeRanking, TheContextFlagIsTheApplicationsRankingOption) {
    EXPECT_FALSE(TQXClassification().GetContextFlag());
    RankingOption option;
    SetQXParameters(&option);
    TQXClassification ranking;
    SetQXParameters(nullptr);
    EXPECT_TRUE(ranking.GetContextFlag());
    ranking.SetContextFlag(false);
    EXPECT_FALSE(ranking.GetContextFlag());
}

// ---------------------------------------------------------------------------
// Ranks within a group

namespace {

class GroupRankTest : public TimeRankingTest {
protected:
    void SetUp() override {
        TimeRankingTest::SetUp();
        Write({Row(1, 0, 60000), Row(2, 0, 61000), Row(3, 0, 62000), Row(4, 0, 62000),
               Row(5, 0, 63000), Row(6, 0, 64000), Row(7, 0, 65000), Row(8, 2, 0),
               Row(9, 0, 66000)});
        AddCompetitor(1, u"A", u"odd");
        AddCompetitor(2, u"B", u"even");
        AddCompetitor(3, u"A", u"odd");
        AddCompetitor(4, u"A", u"even");
        AddCompetitor(5, u"", u"odd");
        AddCompetitor(6, u"B", u"even");
        AddCompetitor(7, u"A", u"odd");
        AddCompetitor(8, u"A", u"even");
        // Bib 9 has no record.
        ranking.Refresh();
    }

    // Group ranks of bibs 1 to 9 by a field.
    std::vector<int> GroupRanks(int field) {
        std::vector<int> out;
        for (int bib = 1; bib <= 9; ++bib)
            out.push_back(GetRankInGroup(bib, field, &competitors, &ranking));
        return out;
    }
};

} // namespace

TEST_F(GroupRankTest, MembersRankAmongTheirGroupAndShareTies) {
    ASSERT_EQ(RanksOf(ranking), (std::vector<int>{1, 2, 3, 3, 5, 6, 7, 8}));
    // Bib 5 has an empty group, 8 is not ranked, 9 has no record.
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{1, 1, 2, 2, 0, 2, 4, 0, 0}));
    EXPECT_EQ(GroupRanks(kFirst), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 0, 0}));
    // Asked from the last down, the answers are the same.
    for (int bib = 9; bib >= 1; --bib)
        EXPECT_EQ(GetRankInGroup(bib, kName, &competitors, &ranking),
                  (std::vector<int>{1, 1, 2, 2, 0, 2, 4, 0, 0})[static_cast<size_t>(bib - 1)]);
    EXPECT_EQ(GetRankInGroup(1, kName, nullptr, &ranking), 0);
    EXPECT_EQ(GetRankInGroup(1, kName, &competitors, nullptr), 0);
}

TEST_F(GroupRankTest, WithTheFilterOnMembersRankAmongTheSelection) {
    ranking.SetSelection(ListOf({7, 3, 4, 2}));
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{0, 1, 1, 1, 0, 0, 3, 0, 0}));
    ranking.FilterOff();
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{1, 1, 2, 2, 0, 2, 4, 0, 0}));
}

TEST_F(GroupRankTest, FollowTheRankingAndTheCompetitorRecords) {
    EXPECT_EQ(GetRankInGroup(7, kName, &competitors, &ranking), 4);
    timing.SetTime(7, 59000);
    infos.Load();
    ranking.Update(7);
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{2, 1, 3, 3, 0, 2, 1, 0, 0}));

    // Bib 3 changes group; the ranking is not refreshed.
    competitors.UpdateRecordChecked(competitors.FindByNumber(3), {{kName, u"B"}});
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{2, 1, 2, 3, 0, 3, 1, 0, 0}));
}

// The timing program changes a category: a cached table shows it once it
// reloads, a table without cache at the ranking's next refresh.
TEST_F(GroupRankTest, FollowTheTimingProgramsRecordChanges) {
    ASSERT_EQ(GetRankInGroup(6, kName, &competitors, &ranking), 2);
    auto moveToGroupA = [&](int bib) {
        ForeignWrite(other, "TX", {"UPDATE TX SET C_NAME = 'A' WHERE C_NUM = '" + Dec(bib) + "'"});
    };
    moveToGroupA(2);
    EXPECT_EQ(GetRankInGroup(6, kName, &competitors, &ranking), 2); // not reloaded yet
    ASSERT_TRUE(competitors.RefreshCache());
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{1, 2, 3, 3, 0, 1, 5, 0, 0}));

    competitors.SetCacheMode(false, false);
    moveToGroupA(6);
    ranking.Refresh();
    EXPECT_EQ(GroupRanks(kName), (std::vector<int>{1, 2, 3, 3, 0, 5, 6, 0, 0}));
}
