// The ski-cross round manager over real tables: heats read from a start list
// and a result table of an event file, the settings from its parameters
// table.

#include "rules/manageskicross.h"

#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "rules/startlisteditor.h"
#include "tests/support/knockout_round.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Settings written with Set must come before MakeRound, whose last step, LoadParameters, reads
// them into the new manager; a Set after it is not seen by that round.
class ManageSkicrossTest : public KnockoutRoundTest {
protected:
    // A round of the level on a start list of the bibs and a result table,
    // both borrowed; each round of a test gets tables of its own.
    void MakeRound(int level, const std::vector<int>& bibs, const std::map<int, int>& seeds = {},
                   const TQXList2<WideString>& textColors = {}) {
        // The counter gives each round table names of its own ("TSTARTLIST_SX1", then
        // "TSTARTLIST_SX2" and so on), so a second round in one test does not read the rows of the
        // first.
        const std::string round = std::to_string(++rounds_);
        // The manager is replaced before the tables, so the old manager goes while the start list
        // and result table it borrowed still exist.
        manager = std::make_unique<TQXManageSkicross>();
        startList = MakeStartList(bibs, "TSTARTLIST_SX" + round);
        results = MakeTimeInfos("TTIMEINFOS_SX" + round);
        manager->SetLevel(level);
        manager->SetDbParameters(&params);
        // Both tables are passed as borrowed (false): the fixture's pointers keep them, and the
        // manager must not delete them.
        manager->SetStartList(startList.get(), false);
        manager->SetTimeInfos(results.get(), false);
        manager->SetSeeds(seeds);
        manager->SetTextColors(textColors);
        manager->LoadParameters();
    }
    // The results of a heat's lanes, from lane 1 on.
    void WriteHeat(int heat, const std::vector<int>& laneResults) {
        // The heat's row is added before its lanes are written; lane index 0 goes to data column
        // 1. A value is a place, or 10 + a status, as 12 giving status 2 ("Abandon") shows below.
        results->AddRow(heat);
        for (size_t lane = 0; lane < laneResults.size(); ++lane)
            results->SetData(heat, static_cast<int>(lane) + 1, laneResults[lane]);
    }

    // Declared before the manager, so they are destroyed after it when the fixture ends.
    std::unique_ptr<TQXDbStartList> startList;
    std::unique_ptr<TQXDbTimeInfos> results;
    std::unique_ptr<TQXManageSkicross> manager;

private:
    // Counts the rounds made in one test, for the table names.
    int rounds_ = 0;
};

// Level n gives 2^(n-1) heats (level 5: 16); level 0 still gives one. The small final adds a heat
// at level 1, and the five-series setting turns level 3's 4 heats into 5. Level 2 stays at 2 heats
// with both settings on.
TEST_F(ManageSkicrossTest, HeatCountByLevel) {
    struct Case {
        int level;
        const char* smallFinal;
        const char* fiveSeries;
        int heats;
    };
    const Case cases[] = {
        {0, "0", "0", 1},
        {1, "0", "0", 1},
        {1, "1", "0", 2},
        {2, "1", "1", 2},
        {3, "0", "0", 4},
        {3, "0", "1", 5},
        {4, "0", "1", 8},
        {5, "0", "0", 16},
        {9, "0", "0", 256},
        // Held to the nine rounds a manager keeps: no wrapped count.
        {14, "0", "0", 256},
        {40, "0", "0", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Both keys are written in each case, so a value from the case before does not carry over.
        Set({{"SKICROSS_SMALL_FINAL", c.smallFinal}, {"SKICROSS_FORCE_5_SERIES", c.fiveSeries}});
        MakeRound(c.level, {});
        EXPECT_EQ(manager->GetHeatCount(), c.heats);
    }
}

// With four per heat, bibs 1 to 4 make heat 1 and bibs 5, 6, 7 and an empty line make heat 2.
TEST_F(ManageSkicrossTest, HeatsPlacesAndStatuses) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "4"}});
    //        heat 1           heat 2
    MakeRound(2, {1, 2, 3, 4, 5, 6, 7, 0});
    // Heat 1: bib 1 place 2, bib 2 value 12 (status 2, no place), bib 3 place 1, bib 4 no result
    // (0).
    WriteHeat(1, {2, 12, 1, 0});
    // Heat 2 has results for three lanes only; its fourth line is empty.
    WriteHeat(2, {3, 1, 2});
    EXPECT_EQ(manager->GetHeatOf(7), 2);
    EXPECT_EQ(manager->GetBibAt(2, 3), 7);
    EXPECT_EQ(manager->GetHeatOf(99), 0);

    struct Case {
        int bib;
        int place, status;
        const char16_t* text;
    };
    const Case cases[] = {
        {1, 2, 0, u"2"}, {2, 0, 2, u"Abandon"}, {3, 1, 0, u"1"}, {4, 0, 0, u""},
        {7, 2, 0, u"2"}, {99, 0, 0, u""},       {0, 0, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bib);
        EXPECT_EQ(manager->GetPlace(c.bib), c.place);
        EXPECT_EQ(manager->GetStatus(c.bib), c.status);
        EXPECT_EQ(manager->GetResultText(c.bib), c.text);
    }

    // GetBibAtPlace(heat, place) finds the lane holding that place within the heat.
    EXPECT_EQ(manager->GetBibAtPlace(1, 1), 3);
    EXPECT_EQ(manager->GetBibAtPlace(2, 2), 7);
    EXPECT_EQ(manager->GetBibAtPlace(1, 0), 4); // the first lane without a result
    // No lane of heat 1 holds place 3, so no bib.
    EXPECT_EQ(manager->GetBibAtPlace(1, 3), 0);
    EXPECT_EQ(manager->GetBibAtPlace(1, 5), 0); // beyond the heat
    EXPECT_EQ(manager->GetBibAtPlace(0, 1), 0);
    // Heat 0, lane 0, lane 5 past four per heat, heat 3 past the two heats, and heat 2's lane 4
    // (an empty line) all give 0.
    for (auto [heat, lane] : {std::pair{0, 1}, {1, 0}, {1, 5}, {3, 1}, {2, 4}})
        EXPECT_EQ(manager->GetBibAt(heat, lane), 0) << heat << "/" << lane;
}

// Each heat keeps its places up to half its size, rounded down. With four per heat, heat 1's
// places 1 and 2 are bibs 2 and 4; heat 2 has bib 7 first, bib 5 second, bib 6 out (11). With
// five, half is 2: bibs 2 and 4.
TEST_F(ManageSkicrossTest, QualifiedAreTheBetterHalfOfEachHeat) {
    struct Case {
        const char* perHeat;
        std::vector<int> bibs;
        std::vector<std::vector<int>> heats;
        std::vector<int> qualified;
    };
    const Case cases[] = {
        {"4", {1, 2, 3, 4, 5, 6, 7, 8}, {{4, 1, 3, 2}, {2, 11, 1, 3}}, {2, 4, 5, 7}},
        {"5", {1, 2, 3, 4, 5}, {{3, 1, 5, 2, 4}}, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perHeat);
        Set({{"SKICROSS_NUMBER_BY_SERIE", c.perHeat}});
        MakeRound(2, c.bibs);
        for (size_t heat = 0; heat < c.heats.size(); ++heat)
            WriteHeat(static_cast<int>(heat) + 1, c.heats[heat]);
        TQXList2<int> qualified;
        // The 99 added first is not in the result: GetQualified empties the list before filling
        // it.
        qualified.Add(99);
        manager->GetQualified(qualified);
        EXPECT_EQ(Items(qualified), c.qualified);
    }
}

// Lanes past the eighth have no result column.
TEST_F(ManageSkicrossTest, LanesBeyondTheResultColumnsHaveNoResult) {
    // Ten lanes per heat but only eight result columns are written and read.
    Set({{"SKICROSS_NUMBER_BY_SERIE", "10"}});
    MakeRound(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    WriteHeat(1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(manager->GetPlace(8), 8);
    EXPECT_EQ(manager->GetPlace(9), 0);
    EXPECT_EQ(manager->GetStatus(9), 0);
    // Bib 9 has no result, so it is the first lane without one.
    EXPECT_EQ(manager->GetBibAtPlace(1, 0), 9);
}

// Without a heat size the round has no heats; nothing divides by it.
TEST_F(ManageSkicrossTest, NoHeatSizeAnswersNothing) {
    // A negative heat size is treated like zero.
    for (const char* perHeat : {"0", "-2"}) {
        SCOPED_TRACE(perHeat);
        Set({{"SKICROSS_NUMBER_BY_SERIE", perHeat}, {"SKICROSS_USE_COLOR", "1"}});
        MakeRound(2, {1, 2, 3, 4});
        WriteHeat(1, {1, 2});
        EXPECT_EQ(manager->GetHeatOf(1), 0);
        EXPECT_EQ(manager->GetBibAt(1, 1), 0);
        EXPECT_EQ(manager->GetPlace(1), 0);
        EXPECT_EQ(manager->GetStatus(1), 0);
        EXPECT_EQ(manager->GetBibAtPlace(1, 0), 0);
        EXPECT_EQ(manager->GetResultText(1), u"");
        EXPECT_EQ(manager->GetBibOrderInHeat(1), 0);
        EXPECT_EQ(manager->GetSeedOrderInHeat(1), 0);
        // Even with colours on, a round without heats gives white.
        EXPECT_EQ(manager->GetColor(1), MakeColor(255, 255, 255));
        TQXList2<int> qualified;
        manager->GetQualified(qualified);
        EXPECT_EQ(qualified.Count(), 0);
    }
}

// Colours are written in the $00BBGGRR form, so $000000FF is red and $00FF0000 blue.
TEST_F(ManageSkicrossTest, ColoursByBibOrderAndBySeed) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "4"},
         {"SKICROSS_USE_COLOR", "1"},
         {"SKICROSS_COLOR1", "$000000FF"},
         {"SKICROSS_COLOR2", "$0000FF00"},
         {"SKICROSS_COLOR3", "$00FF0000"},
         {"SKICROSS_COLOR4", "$00000000"},
         {"SKICROSS_TEXT_COLOR1", "red"},
         {"SKICROSS_TEXT_COLOR2", "green"},
         {"SKICROSS_TEXT_COLOR3", "blue"}});
    const TColor red = MakeColor(255, 0, 0), green = MakeColor(0, 255, 0),
                 blue = MakeColor(0, 0, 255), black = MakeColor(0, 0, 0);

    Set({{"SKICROSS_COLOR_MODE", "0"}});
    // Mode 0 orders bibs within a heat: heat 1 holds 34, 12, 27 and an empty line, so 12 is first
    // (red), 27 second (green) and 34 third (blue); heat 2 holds 50 and 51.
    MakeRound(2, {34, 12, 27, 0, 50, 51});
    EXPECT_EQ(manager->GetBibOrderInHeat(12), 1);
    EXPECT_EQ(manager->GetColor(12), red);
    EXPECT_EQ(manager->GetColor(27), green);
    EXPECT_EQ(manager->GetColor(34), blue);
    EXPECT_EQ(manager->GetTextColor(34), "blue");
    EXPECT_EQ(manager->GetColor(51), green); // second of its own heat
    EXPECT_EQ(manager->GetColor(99), MakeColor(255, 255, 255));
    EXPECT_EQ(manager->GetTextColor(99), "");

    // Seeds 8, none, 3 and 5 in lane order.
    Set({{"SKICROSS_COLOR_MODE", "1"}});
    // Mode 1 orders by seed: bib 3 (seed 3) first, bib 4 (5) second, bib 1 (8) third, bib 2
    // without a seed last. The seed of bib 77, not on the list, changes nothing.
    MakeRound(2, {1, 2, 3, 4}, {{1, 8}, {3, 3}, {4, 5}, {77, 1}});
    const std::vector<int> indexes = {
        manager->GetSeedOrderInHeat(1), manager->GetSeedOrderInHeat(2),
        manager->GetSeedOrderInHeat(3), manager->GetSeedOrderInHeat(4)};
    EXPECT_EQ(indexes, (std::vector<int>{3, 4, 1, 2}));
    // Bib 2's order 4 takes SKICROSS_COLOR4, which is black.
    EXPECT_EQ(manager->GetColor(2), black);
    EXPECT_EQ(manager->GetTextColor(2), ""); // no fourth text colour
    EXPECT_EQ(manager->GetTextColor(3), "red");

    // An unknown colour mode gives white.
    Set({{"SKICROSS_COLOR_MODE", "2"}}); // no such mode
    MakeRound(2, {1, 2, 3, 4});
    EXPECT_EQ(manager->GetColor(1), MakeColor(255, 255, 255));

    // With colours off, the colour keys set earlier are ignored.
    Set({{"SKICROSS_COLOR_MODE", "0"}, {"SKICROSS_USE_COLOR", "0"}});
    MakeRound(2, {1, 2, 3, 4});
    EXPECT_FALSE(manager->GetUseColor());
    EXPECT_EQ(manager->GetColor(1), MakeColor(255, 255, 255));
    EXPECT_EQ(manager->GetTextColor(1), "");
}

// Four preset texts for eight lanes: lane 5 and on have no text colour.
TEST_F(ManageSkicrossTest, ColourIndexBeyondTheColoursIsWhite) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "8"}, {"SKICROSS_USE_COLOR", "1"}});
    TQXList2<WideString> preset;
    for (const char16_t* text : {u"a", u"b", u"c", u"d"})
        preset.Add(text);
    MakeRound(1, {1, 2, 3, 4, 5, 6, 7, 8}, {}, preset);
    EXPECT_EQ(manager->GetTextColor(4), "d");
    EXPECT_EQ(manager->GetTextColor(5), "");
    // Lane 6 has no colour key written, and reads clWhite, the same value as the white returned
    // for lane 7.
    EXPECT_EQ(manager->GetColor(6), clWhite); // SKICROSS_COLOR6 unset
    EXPECT_EQ(manager->GetColor(7), MakeColor(255, 255, 255));
}

// A preset list replaces the text-colour keys entirely: bib 2 gets no text although
// SKICROSS_TEXT_COLOR2 is set.
TEST_F(ManageSkicrossTest, PresetTextColoursReplaceTheKeys) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "2"},
         {"SKICROSS_USE_COLOR", "1"},
         {"SKICROSS_TEXT_COLOR1", "red"},
         {"SKICROSS_TEXT_COLOR2", "green"}});
    TQXList2<WideString> preset;
    preset.Add(u"white");
    MakeRound(1, {1, 2}, {}, preset);
    EXPECT_EQ(manager->GetTextColor(1), "white");
    EXPECT_EQ(manager->GetTextColor(2), "");
    MakeRound(1, {1, 2}); // nothing preset: the keys
    EXPECT_EQ(manager->GetTextColor(2), "green");
}

// Level 3 with five series forced gives 5 heats of 4, so the editor gets groups of 4 and a limit
// of 20 places.
TEST_F(ManageSkicrossTest, StartListEditorInHeats) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "4"}, {"SKICROSS_FORCE_5_SERIES", "1"}});
    MakeRound(3, {});
    int group = -1, limit = -1;
    const THeatStartListEditor previous =
        SetHeatStartListEditor([&](TQXDbStartList* list, TQXDbCompetitors*, int g, int l) {
            EXPECT_EQ(list, startList.get());
            group = g;
            limit = l;
            return 2;
        });
    // The editor's answer, 2, is passed through, and the previous editor is put back before any
    // check.
    EXPECT_EQ(manager->EditStartList(), 2);
    SetHeatStartListEditor(previous);
    EXPECT_EQ(group, 4);
    EXPECT_EQ(limit, 20);
}

// Owned tables passed with true are deleted by the manager, including an owned result table
// replaced by another.
TEST_F(ManageSkicrossTest, OwnedTablesGoWithTheManager) {
    Set({{"SKICROSS_NUMBER_BY_SERIE", "2"}});
    MakeRound(1, {});
    manager->SetStartList(MakeStartList({1, 2}, "TSTARTLIST_OWNED").release(), true);
    manager->SetTimeInfos(MakeTimeInfos("TTIMEINFOS_OWNED").release(), true);
    // Reads from the newly set owned start list, not the round's borrowed one.
    EXPECT_EQ(manager->GetBibAt(1, 2), 2);
    manager->SetTimeInfos(MakeTimeInfos("TTIMEINFOS_OWNED2").release(), true);
    manager.reset(); // the sanitizers see a table deleted twice or never
}

} // namespace
