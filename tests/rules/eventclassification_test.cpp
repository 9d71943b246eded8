// The final ranking's heats: which heats count and at which index, the
// current heat, statuses over heats, the competitors missing from the
// second heat's start list, the ten-heat bound, the time of the heats before
// the current one; and the context's choice of ranking per discipline.

#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "rules/eventparallelclassification.h"
#include "tests/rules/race_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

class EventRankingTest : public RaceTest {
protected:
    // The timing program's start list of a heat.
    void WriteStartList(int heat, std::initializer_list<int> bibs) {
        TQXDbStartList list(false, "TSTARTLIST_HEAT" + std::to_string(heat));
        list.SetDb(&other);
        list.CreateTable();
        list.Load();
        int start = 36000000;
        for (int bib : bibs)
            list.Add(bib, start += 30000);
    }
};

} // namespace

// Heats 1 and 3 of three count, and the current heat 4: heat indexes 1, 2
// and 3 are heats 1, 3 and 4.
TEST_F(EventRankingTest, UsedHeatsAreNumberedByTheirIndex) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "0"},
                   {"FINAL_RANKING_USE_HEAT1", "1"},
                   {"FINAL_RANKING_USE_HEAT3", "1"},
                   {"FINAL_RANKING_USE_HEAT4", "1"}});
    WriteHeatTimes({{1, 60000, 70000, 61000, 62000}, {2, 59000, 0, 60000, 63000}});
    MakeEventRanking(3);
    EXPECT_EQ(event->GetHeatCount(), 3);
    EXPECT_EQ(event->GetUsedHeat(1), 1);
    EXPECT_EQ(event->GetUsedHeat(2), 3);
    EXPECT_EQ(event->GetUsedHeat(3), 4);
    EXPECT_EQ(event->GetCurrentIndex(), 3);
    EXPECT_EQ(event->GetHeatTimeInfos(3), currentInfos.get());
    EXPECT_EQ(event->GetHeatRanking(3), current.get());
    EXPECT_EQ(event->GetHeatRanking(4), nullptr);
    EXPECT_EQ(event->GetHeatRanking(11), nullptr);
    EXPECT_EQ(event->GetHeatTime(2, 1), 61000); // heat 3
    EXPECT_EQ(event->GetHeatTime(3, 1), 62000); // the current heat
    EXPECT_EQ(event->GetHeatTime(4, 1), 0);
    EXPECT_TRUE(event->IsHeatCounted(3, 1));
    EXPECT_FALSE(event->IsHeatCounted(2, 1)); // heat 2 does not count
    EXPECT_EQ(event->GetTime(1), 183000);
    EXPECT_EQ(ItemsOf(*event), (std::vector<int>{2, 1}));
    EXPECT_EQ(event->GetPreviousHeatsTime(1), 121000);

    // Adding the current heat again does not count it twice.
    event->AddCurrentHeat(current.get());
    event->Refresh();
    EXPECT_EQ(event->GetHeatCount(), 3);
    EXPECT_EQ(event->GetTime(1), 183000);
}

// Without the current heat, the ranking still reads the current heat's table
// as its own, and the time before the current heat is that of every counted
// heat: none of them is the current one.
TEST_F(EventRankingTest, TheCurrentHeatCountsOnlyWhenUsed) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "0"},
                   {"FINAL_RANKING_USE_HEAT1", "1"},
                   {"FINAL_RANKING_USE_HEAT2", "1"}});
    WriteHeatTimes({{1, 60000, 61000, 62000}, {2, 59000, 63000, 58000}});
    MakeEventRanking(2);
    EXPECT_FALSE(event->GetUseCurrentHeat());
    EXPECT_EQ(event->GetHeatCount(), 2);
    EXPECT_EQ(event->GetTimeInfos(), currentInfos.get());
    EXPECT_EQ(event->GetTime(1), 121000);
    EXPECT_EQ(event->GetPreviousHeatsTime(1), 121000);
    EXPECT_EQ(event->GetPreviousHeatsTime(2), 122000);
    EXPECT_EQ(ItemsOf(*event), (std::vector<int>{1, 2}));
}

TEST_F(EventRankingTest, StatusesOverTheUsedHeats) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "0"},
                   {"FINAL_RANKING_USE_HEAT1", "1"},
                   {"FINAL_RANKING_USE_HEAT2", "1"}});
    WriteHeatRows(1,
                  {HeatRow(1, 0, 60000), HeatRow(2, 1, 0), HeatRow(3, 0, 61000), HeatRow(4, 2, 0)});
    WriteHeatRows(2,
                  {HeatRow(1, 0, 60000), HeatRow(2, 3, 0), HeatRow(3, 1, 0), HeatRow(4, 0, 62000)});
    MakeEventRanking(2);
    EXPECT_EQ(ItemsOf(*event), (std::vector<int>{1}));
    EXPECT_EQ(event->GetStatus(1), 0);
    EXPECT_EQ(event->GetStatus(2), 3); // DNS, then DSQ: the highest
    EXPECT_EQ(event->GetStatus(3), 1);
    EXPECT_EQ(event->GetStatus(4), 2);
    EXPECT_EQ(event->GetHeatStatus(2, 2), 3);
    // Appended to what the list held, each bib once, sorted.
    TQXList2<int> dns = ListOf({9});
    event->BibsWithStatus(1, dns);
    EXPECT_EQ(dns, ListOf({2, 3, 9}));
    EXPECT_TRUE(event->HasStarted(1));
    EXPECT_FALSE(event->HasStarted(2)); // DNS in heat 1
    EXPECT_TRUE(event->HasStarted(4));  // DNF in heat 1
}

// Status 99: those ranked in heat 1 and missing from heat 2's start list,
// only for type 0 over exactly two loaded heats.
TEST_F(EventRankingTest, CompetitorsMissingFromTheSecondHeatsStartList) {
    struct Case {
        const char* type;
        int heatCount;
        std::vector<int> listed;
    };
    const std::vector<Case> cases{{"0", 2, {3, 1}}, {"1", 2, {}}, {"0", 3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + ", heats " + std::to_string(c.heatCount));
        OpenRace("2", {{"FINAL_RANKING_TYPE", c.type},
                       {"FINAL_RANKING_USE_HEAT1", "1"},
                       {"FINAL_RANKING_USE_HEAT2", "1"},
                       {"FINAL_RANKING_USE_HEAT3", "1"}});
        WriteHeatTimes({{1, 61000}, {2, 62000}, {3, 60000}, {4, 0}});
        WriteStartList(2, {2, 4});
        MakeEventRanking(c.heatCount);
        TQXList2<int> missing;
        event->BibsWithStatus(TEventClassification::StatusMissingFromSecondHeat, missing);
        std::vector<int> got;
        for (int p = 1; p <= missing.Count(); ++p)
            got.push_back(missing.Get(p));
        EXPECT_EQ(got, c.listed); // in heat 1's ranked order
        event.reset();
        current.reset();
        currentInfos.reset();
        ForgetEvent();
    }
}

TEST_F(EventRankingTest, WithoutAUsedHeatNobodyIsRanked) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "1"}});
    WriteHeatTimes({{1, 61000, 60000}, {2, 62000, 59000}});
    MakeEventRanking(1);
    EXPECT_EQ(event->GetHeatCount(), 0);
    EXPECT_EQ(event->Count(), 0);
    EXPECT_EQ(event->GetTime(1), 0);
    EXPECT_FALSE(event->HasStarted(1));
}

// Twelve used heats: the first ten count, the others and the current heat
// are left out, and nothing is written beyond the ten places.
TEST_F(EventRankingTest, AtMostTenHeatsCount) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "1"}});
    for (int heat = 1; heat <= 13; ++heat)
        SetParameter("FINAL_RANKING_USE_HEAT" + std::to_string(heat), "1");
    // Bib 1 is best in heat 11, 12 and 13 only: those do not count.
    std::vector<int> one{1}, two{2};
    for (int heat = 1; heat <= 13; ++heat) {
        one.push_back(heat > 10 ? 50000 : 61000);
        two.push_back(60000);
    }
    WriteHeatTimes({one, two});
    MakeEventRanking(12);
    EXPECT_EQ(event->GetHeatCount(), TEventClassification::MaxHeats);
    EXPECT_EQ(event->GetUsedHeat(10), 10);
    EXPECT_EQ(event->GetUsedHeat(11), 0);
    EXPECT_EQ(event->GetHeatRanking(10)->GetTimeInfos(), event->GetHeatTimeInfos(10));
    EXPECT_EQ(event->GetTimeInfos(), currentInfos.get());
    EXPECT_EQ(ItemsOf(*event), (std::vector<int>{2, 1}));
    EXPECT_EQ(event->GetTime(1), 61000);
    EXPECT_FALSE(event->IsHeatCounted(11, 1));
}

// The class each factory makes, by discipline.
TEST_F(EventRankingTest, TheContextChoosesTheRankingOfTheDiscipline) {
    struct Case {
        const char* discipline;
        const char* heat; // "time", "score"
        bool points;
        bool event; // a final ranking by time (else the knock-out ranking)
    };
    const std::vector<Case> cases{
        {"2", "time", false, true},    {"141", "time", true, true},   {"41", "time", true, true},
        {"84", "score", false, true},  {"185", "score", false, true}, {"15", "time", false, false},
        {"142", "time", false, false}, {"42", "time", false, false},  {"24", "time", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discipline);
        OpenRace(c.discipline, {{"FINAL_RANKING_USE_HEAT1", "1"}});
        std::unique_ptr<THeatClassification> heat(Context().CreateHeatClassification(2));
        if (std::string(c.heat) == "score") {
            auto* score = dynamic_cast<TRunScoreClassification*>(heat.get());
            ASSERT_NE(score, nullptr);
            EXPECT_EQ(score->GetRun(), 2);
        } else {
            EXPECT_NE(dynamic_cast<THeatTimeClassification*>(heat.get()), nullptr);
        }
        EXPECT_EQ(heat->GetPointsTieBreak(), c.points);
        EXPECT_EQ(heat->GetContext(), &Context());

        std::unique_ptr<TEventClassification> final(Context().CreateEventClassification(1));
        if (c.event) {
            ASSERT_NE(dynamic_cast<TEventTimeClassification*>(final.get()), nullptr);
            EXPECT_EQ(final->GetHeatCount(), 1);
            EXPECT_EQ(final->GetCurrentHeat(), 2);
            EXPECT_EQ(final->GetTieBreakMode(), c.points ? 1 : 0);
            EXPECT_EQ(final->GetPointsTieBreak(), c.points);
            EXPECT_EQ(final->GetOneTimeSuffices(), c.points);
            EXPECT_FALSE(final->IsKnockOutRanking());
        } else {
            ASSERT_NE(dynamic_cast<TEventParallelClassification*>(final.get()), nullptr);
            EXPECT_TRUE(final->IsKnockOutRanking());
            EXPECT_TRUE(final->HoldsRecordKeys());
        }

        std::unique_ptr<THeatInterTimeClassification> inter(Context().CreateInterClassification(3));
        EXPECT_EQ(inter->GetInter(), 3);
        EXPECT_FALSE(inter->GetIncludeEarlier());
        final.reset();
        ForgetEvent();
    }
}

// Type 0 adds the heats' penalties; the other types add none.
TEST_F(EventRankingTest, AddedTimeIsTheSumOfTheHeatsPenaltiesForTypeZero) {
    for (const char* type : {"0", "1"}) {
        SCOPED_TRACE(type);
        OpenRace("2", {{"FINAL_RANKING_TYPE", type},
                       {"FINAL_RANKING_USE_HEAT1", "1"},
                       {"FINAL_RANKING_USE_HEAT2", "1"}});
        WriteHeatRows(1, {HeatRow(1, 0, 60000, 1000)});
        WriteHeatRows(2, {HeatRow(1, 0, 61000, 2500)});
        MakeEventRanking(2);
        EXPECT_EQ(event->GetAddedTime(1), std::string(type) == "0" ? 3500 : 0);
        EXPECT_EQ(event->GetHeatAddedTime(2, 1), 2500);
        event.reset();
        current.reset();
        currentInfos.reset();
        ForgetEvent();
    }
}

// A judged event's heat rankings have no time: over two heats the final
// ranking ranks nobody, over one it is that heat's ranking by score.
TEST_F(EventRankingTest, JudgedEventsRankByScoreOverOneHeatOnly) {
    OpenRace("84", {{"FINAL_RANKING_TYPE", "0"},
                    {"FINAL_RANKING_USE_HEAT1", "1"},
                    {"FINAL_RANKING_USE_HEAT2", "1"}});
    WriteHeatRows(1, {HeatRow(1, 0, 0), HeatRow(2, 0, 0)});
    WriteHeatRows(2, {HeatRow(1, 0, 0), HeatRow(2, 0, 0)});
    for (int heat : {1, 2}) {
        WriteValues(heat, 1,
                    {{TDbTimeInfos::FieldRun1, "7000"}, {TDbTimeInfos::FieldRun1 + 1, "8000"}});
        WriteValues(heat, 2,
                    {{TDbTimeInfos::FieldRun1, "7500"}, {TDbTimeInfos::FieldRun1 + 1, "6000"}});
    }
    MakeEventRanking(1);
    EXPECT_EQ(event->GetHeatCount(), 2);
    EXPECT_EQ(event->Count(), 0);

    SetParameter("FINAL_RANKING_USE_HEAT2", "0");
    MakeEventRanking(0); // heat 1 is the current heat
    ASSERT_EQ(event->GetHeatCount(), 1);
    EXPECT_EQ(ItemsOf(*event), (std::vector<int>{2, 1})); // heat 1 scores run 1
    EXPECT_EQ(event->GetHeatScore(1, 2), 7500);
}
