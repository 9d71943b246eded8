// The final-ranking types over two and three heats (who is ranked, the
// total, the heats counted, the order and shared ranks) and the tie-break
// modes, each order asked of both sorts of the ranking base where the
// ranking has keys.

#include "tests/rules/race_test.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct TypeCase {
    const char* name;
    const char* type;
    const char* discipline;
    int heats;
    std::vector<std::vector<int>> times; // {bib, heat 1, heat 2 ...}
    std::vector<int> order;
    std::vector<int> ranks;
    std::vector<std::pair<int, int>> totals;         // bib, GetTime
    std::vector<std::tuple<int, int, bool>> counted; // heat, bib, IsHeatCounted
};

const TypeCase kTypeCases[] = {
    {"SumOfTwoHeats",
     "0",
     "2",
     2,
     {{1, 60000, 61000}, {2, 60500, 60000}, {3, 59000, 0}},
     {2, 1},
     {1, 2},
     {{1, 121000}, {2, 120500}, {3, 59000}},
     {{1, 1, true}, {2, 1, true}}},
    // One time suffices in the cross qualifications: behind those with two.
    {"SumOneTimeSuffices",
     "0",
     "41",
     2,
     {{1, 60000, 61000}, {2, 60500, 60000}, {3, 59000, 0}},
     {2, 1, 3},
     {1, 2, 3},
     {},
     {}},
    {"SumOfThreeHeats",
     "0",
     "2",
     3,
     {{1, 60000, 61000, 62000},
      {2, 61000, 61000, 61000},
      {3, 60000, 60000, 0},
      {4, 59000, 60000, 63000}},
     {4, 2, 1},
     {1, 2, 2},
     {{2, 183000}, {4, 182000}},
     {}},
    // A later heat as good as the best does not replace it.
    {"BestHeat",
     "1",
     "2",
     2,
     {{1, 61000, 60500}, {2, 60700, 0}, {3, 0, 60500}, {4, 60500, 60500}},
     {4, 3, 1, 2},
     {1, 1, 1, 4},
     {{1, 60500}, {2, 60700}},
     {{2, 1, true}, {1, 1, false}, {1, 4, true}, {2, 4, false}}},
    {"BestOfThree",
     "1",
     "2",
     3,
     {{1, 61000, 0, 60200}, {2, 0, 0, 0}, {3, 60200, 60900, 61000}, {4, 0, 59900, 0}},
     {4, 3, 1},
     {1, 2, 2},
     {{1, 60200}, {2, 0}},
     {{3, 1, true}, {1, 3, true}, {3, 3, false}}},
    // Three heats do not rank ahead of two: both count their two best.
    {"TwoBestOfThree",
     "2",
     "2",
     3,
     {{1, 60000, 61000, 62000}, {2, 60000, 60500, 0}, {3, 59000, 0, 0}, {4, 60000, 0, 61000}},
     {2, 4, 1},
     {1, 2, 2},
     {{1, 121000}, {2, 120500}},
     {{1, 1, true}, {2, 1, true}, {3, 1, false}, {3, 4, true}}},
    {"TwoBestOfTwo", "2", "2", 2, {{1, 60000, 61000}, {2, 59000, 0}}, {1}, {1}, {{1, 121000}}, {}},
    {"SmallestGap",
     "4",
     "2",
     3,
     {{1, 60000, 60400, 61000}, {2, 60000, 61000, 60100}, {3, 60000, 0, 0}},
     {2, 1},
     {1, 2},
     {{1, 400}, {2, 100}},
     {{1, 1, true}, {2, 1, true}, {3, 1, false}, {3, 2, true}, {2, 2, false}}},
    {"SmallestGapOfTwo",
     "4",
     "2",
     2,
     {{1, 60000, 60300}, {2, 60000, 59900}, {3, 60000, 0}},
     {2, 1},
     {1, 2},
     {{1, 300}, {3, 0}},
     {{2, 2, true}}},
    // The largest gap is still the smaller the better.
    {"LargestGapOfTwo",
     "5",
     "2",
     2,
     {{1, 60000, 60300}, {2, 60000, 59900}, {3, 60000, 0}},
     {2, 1},
     {1, 2},
     {{2, 100}},
     {}},
    {"LargestGap",
     "5",
     "2",
     3,
     {{1, 60000, 60400, 61000}, {2, 60000, 61000, 60100}, {3, 60000, 0, 0}},
     {2, 1},
     {1, 1},
     {{1, 1000}, {2, 1000}},
     {{3, 1, true}, {2, 1, false}, {2, 2, true}, {3, 2, false}}},
    // The better of heats 1 and 2 (heat 2 when equal), plus heat 3.
    {"BestOfTwoPlusThird",
     "6",
     "2",
     3,
     {{1, 60000, 59000, 61000}, {2, 0, 60000, 60500}, {3, 58000, 0, 0}, {4, 60000, 60000, 60000}},
     {4, 1, 2},
     {1, 1, 3},
     {{1, 120000}, {2, 120500}, {3, 58000}},
     {{2, 4, true}, {1, 4, false}, {3, 4, true}, {1, 1, false}, {2, 1, true}}},
    {"BestOfTwoPlusThirdOverTwoHeats",
     "6",
     "2",
     2,
     {{1, 60000, 0}, {2, 59000, 59500}},
     {2, 1},
     {1, 2},
     {{2, 59000}},
     {}},
    {"BestOfTwoTwice",
     "7",
     "2",
     4,
     {{1, 60000, 59000, 61000, 60500}, {2, 0, 60000, 0, 59000}, {3, 60000, 0, 0, 0}},
     {2, 1},
     {1, 2},
     {{1, 119500}, {2, 119000}},
     {{4, 1, true}, {3, 1, false}}},
    {"NoneOverTwoHeats", "8", "2", 2, {{1, 60000, 61000}, {2, 59000, 60000}}, {}, {}, {{1, 0}}, {}},
    // Over one heat, the heat's own ranking.
    {"NoneOverOneHeat",
     "8",
     "2",
     1,
     {{1, 60000}, {2, 59000}, {3, 59000}},
     {3, 2, 1},
     {1, 1, 3},
     {},
     {}},
    // Sums beyond the 32-bit range stay at its end instead of wrapping.
    {"SumsSaturate",
     "0",
     "2",
     2,
     {{1, 2000000000, 2000000000}, {2, 2000000000, 1000000000}, {3, 1000, 1000}},
     {3, 2, 1},
     {1, 2, 2},
     {{1, std::numeric_limits<int>::max()}, {3, 2000}},
     {}},
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class FinalRankingTypeTest : public RaceTest, public ::testing::WithParamInterface<TypeCase> {};

INSTANTIATE_TEST_SUITE_P(Types, FinalRankingTypeTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A final ranking whose tie-break mode the test chooses.
class TieBreakRanking : public TEventTimeClassification {
public:
    using TEventClassification::SetTieBreakMode;
};

class TieBreakTest : public RaceTest {
protected:
    void TearDown() override {
        ranking.reset();
        RaceTest::TearDown();
    }

    // The heats 1 to heatCount of the times, ranked by the type in the mode.
    void Rank(const char* type, int mode, int heatCount, bool literal) {
        ranking = std::make_unique<TieBreakRanking>();
        ranking->Load(heatCount, &Context());
        ASSERT_EQ(ranking->GetFinalRankingType(), std::stoi(type));
        ranking->SetTieBreakMode(mode);
        ranking->SetLiteralSort(literal);
        ranking->Refresh();
    }

    std::unique_ptr<TieBreakRanking> ranking;
};

} // namespace

TEST_P(FinalRankingTypeTest, OrdersTotalsAndCountedHeats) {
    const TypeCase& c = GetParam();
    OpenRace(c.discipline, {{"FINAL_RANKING_TYPE", c.type},
                            {"FINAL_RANKING_USE_HEAT1", "1"},
                            {"FINAL_RANKING_USE_HEAT2", "1"},
                            {"FINAL_RANKING_USE_HEAT3", "1"},
                            {"FINAL_RANKING_USE_HEAT4", "1"}});
    WriteHeatTimes(c.times);
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        // The last heat is the current heat, as on race day.
        MakeEventRanking(c.heats - 1, literal);
        ASSERT_EQ(event->GetHeatCount(), c.heats);
        EXPECT_EQ(ItemsOf(*event), c.order);
        EXPECT_EQ(RanksOf(*event), c.ranks);
        for (const auto& [bib, total] : c.totals)
            EXPECT_EQ(event->GetTime(bib), total) << "bib " << bib;
        for (const auto& [heat, bib, counted] : c.counted)
            EXPECT_EQ(event->IsHeatCounted(heat, bib), counted)
                << "heat " << heat << ", bib " << bib;
    }
    auto& time = dynamic_cast<TEventTimeClassification&>(*event);
    EXPECT_EQ(time.IsTimeRanking(), std::string(c.type) != "8");
    EXPECT_EQ(time.GetAuxFlagB(), std::string(c.type) == "8");
}

// Mode 1 (the cross qualifications): equal totals go to the better best
// heat, then the better next heat, then more heats, then more points; only
// the same times and points share a rank.
TEST_F(TieBreakTest, BestTimesThenPointsInTheCrossQualifications) {
    OpenRace("141", {{"FINAL_RANKING_TYPE", "0"},
                     {"FINAL_RANKING_USE_HEAT1", "1"},
                     {"FINAL_RANKING_USE_HEAT2", "1"}});
    AddCompetitors({{1, 0}, {2, 300}, {3, 500}, {5, 900}, {6, 500}});
    WriteHeatTimes({{1, 59800, 60300},
                    {2, 60000, 60100},
                    {3, 60100, 60000},
                    {5, 60000, 0},
                    {6, 60100, 60000}});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        MakeEventRanking(1, literal);
        EXPECT_EQ(event->GetTieBreakMode(), 1);
        EXPECT_EQ(ItemsOf(*event), (std::vector<int>{1, 6, 3, 2, 5}));
        EXPECT_EQ(RanksOf(*event), (std::vector<int>{1, 2, 2, 4, 5}));
    }
}

// Two competitors without a positive heat time tie on the heat times and
// are told apart by what follows (points, then bib) instead of each beating
// the other.
TEST_F(TieBreakTest, EmptyHeatTimeListsTieAndGoOn) {
    OpenRace("141", {{"FINAL_RANKING_TYPE", "1"},
                     {"FINAL_RANKING_USE_HEAT1", "1"},
                     {"FINAL_RANKING_USE_HEAT2", "1"}});
    AddCompetitors({{1, 100}, {2, 400}, {3, 0}});
    WriteHeatTimes({{1, 1000, 0}, {2, 1000, 0}, {3, 60000, 0}});
    // A heat total below zero: a penalty larger than the time.
    WriteRaw(1, 1, "C_PENALTY", -3000);
    WriteRaw(1, 2, "C_PENALTY", -3000);
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        MakeEventRanking(1, literal);
        EXPECT_EQ(event->GetTime(1), -2000);
        EXPECT_TRUE(event->IsBetter(2, 1));
        EXPECT_FALSE(event->IsBetter(1, 2));
        EXPECT_EQ(ItemsOf(*event), (std::vector<int>{2, 1, 3}));
        EXPECT_EQ(RanksOf(*event), (std::vector<int>{1, 2, 3}));
    }
}

// Mode 2 compares the worst heats first.
TEST_F(TieBreakTest, WorstTimesFirst) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "0"},
                   {"FINAL_RANKING_USE_HEAT1", "1"},
                   {"FINAL_RANKING_USE_HEAT2", "1"}});
    WriteHeatTimes({{1, 61000, 59000}, {2, 60500, 59500}, {3, 59500, 60500}});
    for (bool literal : kBothSorts) {
        SCOPED_TRACE(SortName(literal));
        Rank("0", TEventClassification::TieBreakWorstTimes, 2, literal);
        EXPECT_TRUE(ranking->HasSortKeys());
        EXPECT_EQ(ItemsOf(*ranking), (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 1, 3}));
    }
}

// Mode 3 goes heat by heat, where only two times decide; it can be cyclic,
// so the ranking sorts literally, and the sort ends.
TEST_F(TieBreakTest, HeatByHeatSortsLiterally) {
    OpenRace("2", {{"FINAL_RANKING_TYPE", "1"},
                   {"FINAL_RANKING_USE_HEAT1", "1"},
                   {"FINAL_RANKING_USE_HEAT2", "1"},
                   {"FINAL_RANKING_USE_HEAT3", "1"}});
    // All best at 50.000: 1 beats 2 in heat 1, 2 beats 3 in heat 2, 3 beats
    // 1 in heat 3; 4 and 5 are decided in heat 1.
    WriteHeatTimes({{1, 50000, 0, 70000},
                    {2, 60000, 50000, 0},
                    {3, 0, 70000, 50000},
                    {4, 55000, 50000, 0},
                    {5, 54000, 60000, 50000}});
    Rank("1", TEventClassification::TieBreakHeatByHeat, 3, false);
    EXPECT_FALSE(ranking->HasSortKeys());
    EXPECT_TRUE(ranking->IsBetter(1, 2));
    EXPECT_TRUE(ranking->IsBetter(2, 3));
    EXPECT_TRUE(ranking->IsBetter(3, 1));
    EXPECT_TRUE(ranking->IsBetter(5, 4));
    EXPECT_EQ(ranking->Count(), 5);
    EXPECT_EQ(RanksOf(*ranking), (std::vector<int>{1, 2, 3, 4, 5}));
}
