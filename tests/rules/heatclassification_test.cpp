// The heat rankings on an event's real tables: orders, ranks, times and gaps
// by finish time, intermediate, speed and judges' score, the points
// tie-break of the cross qualifications, the extra list of ranked DNF
// competitors, selections and ranks by group. Each order is asked of both
// sorts of the ranking base.

#include "tests/rules/race_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class HeatRankingTest : public RaceTest {
protected:
    void TearDown() override {
        ranking.reset();
        infos.reset();
        RaceTest::TearDown();
    }

    // A time ranking of heat 1 made by the context, on the display's table.
    void RankHeat(bool literal) {
        infos = OpenHeat(1);
        ranking.reset(Context().CreateHeatClassification(1));
        ranking->SetTimeInfos(infos.get());
        ranking->SetLiteralSort(literal);
        ranking->Refresh();
    }
    THeatTimeClassification& Time() { return dynamic_cast<THeatTimeClassification&>(*ranking); }

    std::unique_ptr<TDbTimeInfos> infos;
    std::unique_ptr<THeatClassification> ranking;
};

} // namespace

TEST_F(HeatRankingTest, FinishTimesWithPenaltiesTiesAndStatuses) {
    OpenRace("2");
    WriteHeatRows(1, {
                         HeatRow(1, 0, 61200, 2000), // 63.200
                         HeatRow(2, 0, 62500),
                         HeatRow(3, 0, 62500), // ties with 2, the higher bib first
                         HeatRow(4, 2, 0),     // DNF
                         HeatRow(5, 0, 0),     // no time yet
                         HeatRow(6, 3, 60000), // DSQ with a time
                         HeatRow(7, 0, 60000), HeatRow(8, 1, 0), // DNS
                         HeatRow(9, 0, 0, 1500),                 // a penalty without a time
                     });
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        RankHeat(literal);
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{7, 3, 2, 1}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 2, 4}));
        EXPECT_EQ(ranking->GetTimeAt(4), 63200);
        EXPECT_EQ(ranking->GetTime(6), 0); // disqualified
        EXPECT_EQ(ranking->GetTime(9), 0);
        EXPECT_EQ(ranking->GetAddedTime(1), 2000);
        bool byInter = true;
        EXPECT_EQ(ranking->GetGap(1, byInter), 3200);
        EXPECT_FALSE(byInter);
        EXPECT_EQ(ranking->GetGap(7, byInter), 0);
        EXPECT_EQ(ranking->CountFinishers(), 4);
        EXPECT_EQ(ranking->GetStatus(6), 3);
        TQXList2<int> dnf;
        ranking->BibsWithStatus(2, dnf);
        EXPECT_EQ(dnf, ListOf({4}));
    }
}

TEST_F(HeatRankingTest, TheTimePrecisionMakesTies) {
    OpenRace("2", {{"TIME_ACCURACY", "3"}}); // tenths
    WriteHeatRows(1, {HeatRow(1, 0, 60120), HeatRow(2, 0, 60180), HeatRow(3, 0, 60050)});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        RankHeat(literal);
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 2}));
        EXPECT_EQ(ranking->GetTimeAt(2), 60100);
    }
}

// Equal totals: in the cross qualifications the higher points rank first
// and only equal points share a rank; elsewhere points play no part.
TEST_F(HeatRankingTest, PointsBreakTiesInTheCrossQualifications) {
    struct Case {
        const char* discipline;
        bool points;
        std::vector<int> order;
        std::vector<int> ranks;
    };
    const std::vector<Case> cases{
        {"41", true, {13, 12, 11, 10}, {1, 2, 2, 4}},
        {"141", true, {13, 12, 11, 10}, {1, 2, 2, 4}},
        {"2", false, {13, 12, 11, 10}, {1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discipline);
        OpenRace(c.discipline);
        AddCompetitors({{10, 800}, {11, 500}, {12, 500}, {13, 100}});
        WriteHeatRows(1, {HeatRow(10, 0, 60000), HeatRow(11, 0, 60000), HeatRow(12, 0, 60000),
                          HeatRow(13, 0, 59000)});
        for (bool literal : kBothSorts) {
            SCOPED_TRACE(SortName(literal));
            RankHeat(literal);
            EXPECT_EQ(ranking->GetPointsTieBreak(), c.points);
            if (c.points) {
                // 10 has the most points: first among the three tied.
                EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{13, 10, 12, 11}));
                EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 3, 3}));
            } else {
                EXPECT_EQ(ItemsOf(*ranking), c.order);
                EXPECT_EQ(RanksOf(*ranking), c.ranks);
            }
        }
        ranking.reset();
        infos.reset();
        ForgetEvent();
    }
}

// The competitors still on course follow the finishers, those at a later
// intermediate first, each group by its time there; equal totals are
// ordered by the latest intermediate but keep their shared rank.
TEST_F(HeatRankingTest, CompetitorsOnCourseRankByTheirLatestIntermediate) {
    OpenRace("2", {{"INTER_NUMBER", "2"}});
    WriteHeatRows(1, {
                         HeatRow(1, 0, 60000, 0, {20000, 40000}),
                         HeatRow(2, 0, 59000, 0, {19500, 39000}),
                         HeatRow(3, 0, 0, 0, {20500, 41000}),
                         HeatRow(4, 0, 0, 0, {19000, 40500}),
                         HeatRow(5, 0, 0, 0, {18000}),
                         HeatRow(6, 0, 0),
                         HeatRow(7, 2, 0, 0, {17000, 35000}), // DNF
                         HeatRow(8, 0, 60000, 0, {20000, 39900}),
                     });
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        infos = OpenHeat(1);
        ranking.reset(Context().CreateHeatClassification(1));
        Time().LoadInterNumber();
        ranking->SetTimeInfos(infos.get());
        ranking->SetLiteralSort(literal);
        ranking->Refresh();
        EXPECT_EQ(Time().GetInterCount(), 2);
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{2, 8, 1, 4, 3, 5}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 2, 4, 5, 6}));
        bool byInter = false;
        EXPECT_EQ(ranking->GetGap(4, byInter), 1500);
        EXPECT_TRUE(byInter);
        EXPECT_EQ(ranking->GetGap(5, byInter), -1500);
        EXPECT_TRUE(byInter);
        EXPECT_EQ(ranking->GetGap(1, byInter), 1000);
        EXPECT_FALSE(byInter);
        EXPECT_EQ(ranking->GetTime(4), 0);
    }
    // Without intermediates only the finishers are ranked.
    Time().SetInterCount(0);
    ranking->Refresh();
    EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{2, 8, 1}));
}

TEST_F(HeatRankingTest, IntermediateRankingWithAndWithoutTheEarlierIntermediates) {
    OpenRace("2", {{"INTER_NUMBER", "3"}});
    WriteHeatRows(1, {
                         HeatRow(1, 0, 0, 0, {15000, 30000, 45000}),
                         HeatRow(2, 0, 0, 0, {14500, 29500, 44000}),
                         HeatRow(3, 0, 0, 0, {15000, 30000}),
                         HeatRow(4, 0, 0, 0, {15500, 29000}),
                         HeatRow(5, 0, 0, 0, {14000}),
                         HeatRow(6, 2, 0, 0, {13000, 28000, 40000}), // DNF: not ranked
                         HeatRow(7, 0, 0),
                         HeatRow(8, 0, 70000, 0, {16000, 31000, 45000}),
                     });
    struct Case {
        bool earlier;
        std::vector<int> order;
        std::vector<int> ranks;
    };
    // With the earlier intermediates, 1 and 8 (tied at 3) are ordered by
    // intermediate 2 and keep their shared rank.
    for (const Case& c : std::vector<Case>{{false, {2, 8, 1}, {1, 2, 2}},
                                           {true, {2, 1, 8, 4, 3, 5}, {1, 2, 2, 4, 5, 6}}}) {
        for (bool literal : kBothSorts) {
            SCOPED_TRACE(std::string(SortName(literal)) + (c.earlier ? ", earlier" : ""));
            infos = OpenHeat(1);
            std::unique_ptr<THeatInterTimeClassification> inter(
                Context().CreateInterClassification(3));
            if (c.earlier)
                inter->IncludeEarlierInters();
            inter->SetTimeInfos(infos.get());
            inter->SetLiteralSort(literal);
            inter->Refresh();
            EXPECT_EQ(ItemsOf(*inter), c.order);
            EXPECT_EQ(RanksOf(*inter), c.ranks);
            EXPECT_EQ(inter->GetTime(8), 45000);
            EXPECT_EQ(inter->GetTime(3), 0);
            EXPECT_EQ(inter->GetAddedTime(8), 0);
            bool byInter = false;
            EXPECT_EQ(inter->GetGap(1, byInter), 1000);
            EXPECT_FALSE(byInter);
            EXPECT_EQ(inter->GetGap(4, byInter), c.earlier ? -500 : 0);
            EXPECT_EQ(byInter, c.earlier);
        }
    }
}

// Speed 1 less the penalty cut to the speed decimals, the higher first.
TEST_F(HeatRankingTest, SpeedRanking) {
    OpenRace("2", {{"SPEED_ACCURACY", "1"}});
    WriteHeatRows(1, {HeatRow(1, 0, 0), HeatRow(2, 0, 0), HeatRow(3, 0, 0, 1450), HeatRow(4, 2, 0),
                      HeatRow(5, 0, 0)});
    WriteValues(1, 1, {{TQXDbTimeInfos::FieldFirstSpeed, "100520"}}); // cut to 100500
    WriteValues(1, 2, {{TQXDbTimeInfos::FieldFirstSpeed, "101000"}});
    WriteValues(1, 3, {{TQXDbTimeInfos::FieldFirstSpeed, "101900"}}); // 101900 - 1400
    WriteValues(1, 4, {{TQXDbTimeInfos::FieldFirstSpeed, "120000"}});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        infos = OpenHeat(1);
        THeatSpeedClassification speed;
        speed.SetParameters(&Context());
        speed.SetTimeInfos(infos.get());
        speed.SetLiteralSort(literal);
        speed.Refresh();
        EXPECT_EQ(ItemsOf(speed), (std::vector<int>{2, 3, 1}));
        EXPECT_EQ(RanksOf(speed), (std::vector<int>{1, 2, 2}));
        EXPECT_EQ(speed.GetSpeed(3), 100500);
        EXPECT_EQ(speed.GetSpeed(4), 0);
        EXPECT_EQ(speed.GetTime(2), 0);
        EXPECT_TRUE(speed.IsSpeedRanking());
        EXPECT_FALSE(speed.IsTimeRanking());
        bool byInter = true;
        EXPECT_EQ(speed.GetGap(1, byInter), 500);
        EXPECT_FALSE(byInter);
        EXPECT_EQ(speed.GetGap(5, byInter), 0);
    }
}

// A judged event: the ranking of heat 2 reads run 2's score less the
// penalty cut by AVG_SPEED_ACCURACY, and ranks only those scored in run 1.
TEST_F(HeatRankingTest, ScoreRankingReadsItsRunAndRanksTheFirstRunsScored) {
    OpenRace("84", {{"AVG_SPEED_ACCURACY", "1"}});
    WriteHeatRows(1, {HeatRow(1, 0, 0), HeatRow(2, 0, 0), HeatRow(3, 0, 0, 250), HeatRow(4, 0, 0),
                      HeatRow(5, 3, 0)});
    const int run1 = TDbTimeInfos::FieldRun1;
    const int run2 = TDbTimeInfos::FieldRun1 + 1;
    WriteValues(1, 1, {{run1, "8000"}, {run2, "8500"}});
    WriteValues(1, 2, {{run1, "0"}, {run2, "9000"}}); // no run 1
    WriteValues(1, 3, {{run1, "7000"}, {run2, "8800"}});
    WriteValues(1, 4, {{run1, "6000"}, {run2, "8500"}});
    WriteValues(1, 5, {{run1, "9900"}, {run2, "9900"}}); // DSQ
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        infos = OpenHeat(1);
        std::unique_ptr<THeatClassification> score(Context().CreateHeatClassification(2));
        ASSERT_NE(dynamic_cast<TRunScoreClassification*>(score.get()), nullptr);
        score->SetTimeInfos(infos.get());
        score->SetLiteralSort(literal);
        score->Refresh();
        EXPECT_EQ(ItemsOf(*score), (std::vector<int>{3, 4, 1}));
        EXPECT_EQ(RanksOf(*score), (std::vector<int>{1, 2, 2}));
        EXPECT_EQ(score->GetScore(3), 8600);
        EXPECT_EQ(score->GetScore(2), 9000); // scored, but not ranked
        EXPECT_EQ(score->GetTime(3), 0);
        EXPECT_TRUE(score->IsScoreRanking());
        bool byInter = true;
        EXPECT_EQ(score->GetGap(1, byInter), 100);
    }
}

// The listed DNF competitors follow the valid ones in list order; they are
// not finishers and not among the DNF bibs.
TEST_F(HeatRankingTest, ExtraListRanksListedDnfCompetitorsLast) {
    OpenRace("2");
    WriteHeatRows(1, {HeatRow(1, 0, 61000), HeatRow(2, 0, 60000), HeatRow(4, 2, 0),
                      HeatRow(5, 2, 0), HeatRow(9, 2, 0), HeatRow(11, 1, 0)});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        RankHeat(literal);
        auto* listed = new TQXListUnique<int>;
        for (int bib : {9, 11, 4, 20})
            listed->Add(bib);
        ranking->SetExtraList(listed, true);
        ranking->Refresh();
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{2, 1, 9, 4}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(ranking->CountFinishers(), 2);
        TQXList2<int> dnf;
        ranking->BibsWithStatus(2, dnf);
        EXPECT_EQ(dnf, ListOf({5}));
        // Replacing the owned list deletes it; without a list the DNF go.
        ranking->SetExtraList(nullptr, false);
        ranking->Refresh();
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{2, 1}));
    }
}

// A selection restricts the ranking: ranks among the selected, the overall
// position beside them, and ranks by group among the selected.
TEST_F(HeatRankingTest, SelectionsAndRanksByGroup) {
    OpenRace("2");
    AddCompetitors({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
                   {{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 2}});
    WriteHeatRows(1, {HeatRow(1, 0, 60000), HeatRow(2, 0, 59000), HeatRow(3, 0, 61000),
                      HeatRow(4, 0, 61000), HeatRow(5, 0, 62000), HeatRow(6, 0, 58000)});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        RankHeat(literal);
        ASSERT_EQ(ItemsOf(*ranking), (std::vector<int>{6, 2, 1, 4, 3, 5}));
        // G1: 1, then 4 and 3 tied; G2: 2, then 5; 6 has no group.
        std::vector<int> byGroup;
        for (int bib : {6, 2, 1, 4, 3, 5})
            byGroup.push_back(GetRankInGroup(bib, kGroupField, &Competitors(), ranking.get()));
        EXPECT_EQ(byGroup, (std::vector<int>{0, 1, 1, 2, 2, 2}));

        ranking->SetSelection(ListOf({5, 3, 4, 1}));
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{1, 4, 3, 5}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 2, 4}));
        EXPECT_EQ(ranking->IndexOfUnfiltered(5), 6);
        EXPECT_EQ(ranking->IndexOf(6), 0);
        EXPECT_EQ(GetRankInGroup(5, kGroupField, &Competitors(), ranking.get()), 1);
        EXPECT_EQ(GetRankInGroup(3, kParityField, &Competitors(), ranking.get()), 2);
        bool byInter = false;
        EXPECT_EQ(ranking->GetGap(5, byInter), 2000); // behind the first selected
        ranking->FilterOff();
        EXPECT_EQ(ranking->Count(), 6);
    }
}

TEST_F(HeatRankingTest, WithoutATableNothingIsRanked) {
    OpenRace("2");
    std::unique_ptr<THeatClassification> heat(Context().CreateHeatClassification(1));
    heat->Refresh();
    EXPECT_EQ(heat->Count(), 0);
    EXPECT_EQ(heat->GetTime(1), 0);
    EXPECT_EQ(heat->GetStatus(1), 0);
    bool byInter = true;
    EXPECT_EQ(heat->GetGap(1, byInter), 0);
    TQXList2<int> bibs = ListOf({3});
    heat->BibsWithStatus(1, bibs);
    EXPECT_EQ(bibs.Count(), 0);
}
