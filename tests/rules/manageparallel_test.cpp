// The parallel round manager over real tables: duels read from a start list
// and run tables of an event file, the settings from its parameters table.

#include "rules/manageparallel.h"

#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "rules/startlisteditor.h"
#include "tests/support/knockout_round.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

class ManageParallelTest : public KnockoutRoundTest {
protected:
    // A round of the level on a start list of the bibs, with run tables 1
    // to 3 owned by the manager (as the factory hands them over). Each round
    // of a test gets tables of its own.
    void MakeRound(int level, const std::vector<int>& bibs) {
        const std::string round = std::to_string(++rounds_);
        manager = std::make_unique<TQXManageParallel>();
        startList = MakeStartList(bibs, "TSTARTLIST_KO" + round);
        manager->SetLevel(level);
        manager->SetDbParameters(&params);
        manager->SetStartList(startList.get(), false);
        for (int run = 1; run <= 3; ++run) {
            runs[run] =
                MakeTimeInfos("TTIMEINFOS_KO" + round + "_RUN" + std::to_string(run)).release();
            manager->SetRunTimeInfos(run, runs[run], true);
        }
        manager->LoadParameters();
    }

    // The manager goes before the start list it borrows.
    std::unique_ptr<TQXDbStartList> startList;
    std::unique_ptr<TQXManageParallel> manager;
    std::array<TQXDbTimeInfos*, 4> runs{};

private:
    int rounds_ = 0;
};

constexpr int A = 11;
constexpr int B = 12;

// One duel between A (lane 1) and B (lane 2) over the rows of each run.
struct DuelCase {
    const char* name;
    const char* runNumber;
    std::vector<std::vector<KnockoutRunRow>> runs; // runs 1, 2, 3
    int resultA, resultB;
    const char16_t* textA;
    const char16_t* textB;
    int gapA, gapB;
};

TEST_F(ManageParallelTest, DuelResultsTextsAndGaps) {
    const char16_t* win = u"Vainqueur";
    const std::vector<DuelCase> cases = {
        {"two runs summed",
         "2",
         {{{A, 0, 30000}, {B, 0, 31000}}, {{A, 0, 30500}, {B, 0, 30200}}},
         1,
         2,
         win,
         u"+0.700",
         0,
         700},
        // The gap adds every time, unlike the result.
        {"a run with one time does not count",
         "2",
         {{{A, 0, 30000}, {B, 0, 31000}}, {{A, 0, 0}, {B, 0, 29000}}},
         1,
         2,
         win,
         u"+1.000",
         0,
         30000},
        {"one run", "1", {{{A, 0, 42000}, {B, 0, 41990}}}, 2, 1, u"+0.010", win, 10, 0},
        {"equal totals", "1", {{{A, 0, 30000}, {B, 0, 30000}}}, 0, 0, u"", u"", 0, 0},
        {"both out", "1", {{{A, 2, 0}, {B, 2, 0}}}, 0, 0, u"", u"", 0, 0},
        {"opponent out", "1", {{{A, 0, 30000}, {B, 2, 0}}}, 1, 2, win, u"Abandon", 0, 0},
        {"data value 1 without times",
         "1",
         {{{A, 0, 0, 0}, {B, 0, 0, 250}}},
         1,
         2,
         win,
         u"+0.250",
         0,
         250},
        {"no run counted", "0", {{{A, 0, 30000}, {B, 0, 31000}}}, 0, 0, u"", u"", 0, 0},
        // Three tables exist: a larger run count reads those three.
        {"run count above the tables",
         "5",
         {{{A, 0, 30000}, {B, 0, 30000}},
          {{A, 0, 30000}, {B, 0, 30000}},
          {{A, 0, 30000}, {B, 0, 29000}}},
         2,
         1,
         u"+1.000",
         win,
         1000,
         0},
    };
    for (const DuelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Set({{"PARALLEL_RUN_NUMBER", c.runNumber}});
        MakeRound(1, {A, B});
        for (size_t run = 0; run < c.runs.size(); ++run)
            WriteRows(*runs[run + 1], c.runs[run]);
        EXPECT_EQ(manager->GetDuelResult(A), c.resultA);
        EXPECT_EQ(manager->GetDuelResult(B), c.resultB);
        EXPECT_EQ(manager->GetResultText(A), c.textA);
        EXPECT_EQ(manager->GetResultText(B), c.textB);
        EXPECT_EQ(manager->GetGap(A), c.gapA);
        EXPECT_EQ(manager->GetGap(B), c.gapB);
    }
}

TEST_F(ManageParallelTest, BibWithoutOpponentWins) {
    Set({{"PARALLEL_RUN_NUMBER", "1"}});
    MakeRound(2, {A, 0, 0, B});
    for (int bib : {A, B, 99}) { // alone on lane 1, alone on lane 2, not listed
        SCOPED_TRACE(bib);
        EXPECT_EQ(manager->GetOpponent(bib), 0);
        EXPECT_EQ(manager->GetDuelResult(bib), 1);
        EXPECT_EQ(manager->GetResultText(bib), u"Vainqueur");
        EXPECT_EQ(manager->GetGap(bib), 0);
    }
    EXPECT_EQ(manager->GetDuelResult(0), 0);
    EXPECT_EQ(manager->GetResultText(0), u"");
}

TEST_F(ManageParallelTest, DuelsAndLanesFromTheStartList) {
    MakeRound(2, {1, 2, 3, 0});
    EXPECT_EQ(manager->GetDuelOf(3), 2);
    EXPECT_EQ(manager->GetDuelOf(2), 1);
    EXPECT_EQ(manager->GetDuelOf(99), 0);
    EXPECT_EQ(manager->GetBibAt(2, 1), 3);
    for (auto [duel, lane] : {std::pair{2, 2}, {0, 1}, {-1, 2}, {1, 0}, {1, 3}, {3, 1}})
        EXPECT_EQ(manager->GetBibAt(duel, lane), 0) << duel << "/" << lane;
    EXPECT_EQ(manager->GetOpponent(1), 2);
    EXPECT_EQ(manager->GetOpponent(2), 1);
}

TEST_F(ManageParallelTest, DuelCountByLevel) {
    struct Case {
        int level;
        const char* smallFinal;
        int duels;
        int storedLevel;
    };
    const Case cases[] = {
        {0, "0", 0, 0},
        {1, "0", 1, 1},
        {1, "1", 2, 1},
        {2, "1", 2, 2},
        {3, "0", 4, 3},
        {4, "0", 8, 4},
        {9, "0", 256, 9},
        // Levels past the nine rounds a manager keeps are held to nine, so
        // the duel count neither wraps nor exceeds the round table.
        {12, "0", 256, 9},
        {40, "0", 256, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Set({{"PARALLEL_SMALL_FINAL", c.smallFinal}});
        MakeRound(c.level, {});
        EXPECT_EQ(manager->GetDuelCount(), c.duels);
        EXPECT_EQ(manager->GetLevel(), c.storedLevel);
    }
}

TEST_F(ManageParallelTest, SettingsAndLaneColours) {
    Set({{"PARALLEL_RUN_NUMBER", "2"}, {"PARALLEL_MAX_GAP_RUN_1", "1500"}});
    MakeRound(1, {});
    EXPECT_EQ(manager->GetRunNumber(), 2);
    EXPECT_EQ(manager->GetMaxGapRun1(), 1500);
    EXPECT_EQ(manager->GetLaneCount(), 2);
    EXPECT_EQ(manager->GetLane1Color(), MakeColor(255, 0, 0));
    EXPECT_EQ(manager->GetLane2Color(), MakeColor(0, 120, 255));

    Set({{"PARALLEL_TRACKS_COLOR", "1"}});
    MakeRound(1, {});
    EXPECT_EQ(manager->GetLane1Color(), MakeColor(0, 120, 255));
    EXPECT_EQ(manager->GetLane2Color(), MakeColor(255, 0, 0));
}

TEST_F(ManageParallelTest, RunReadersAndTotalTime) {
    Set({{"PARALLEL_RUN_NUMBER", "2"}});
    MakeRound(1, {A, B});
    WriteRows(*runs[1], {{A, 0, 30000, 7}, {B, 0, 31000}});
    WriteRows(*runs[2], {{A, 0, 0}, {B, 0, 30500}});
    runs[1]->SetData(A, 2, 9);
    runs[1]->SetInter(A, 3, 12000);
    runs[1]->SetSpeed(A, 1, 45000);
    EXPECT_EQ(manager->GetRunTime(A, 1), 30000);
    EXPECT_EQ(manager->GetRunData1(A, 1), 7);
    EXPECT_EQ(manager->GetRunData2(A, 1), 9);
    EXPECT_EQ(manager->GetRunInter(A, 1, 3), 12000);
    EXPECT_EQ(manager->GetRunSpeed(A, 1, 1), 45000);
    for (int run : {0, 4, 10}) // no table, or no such run
        EXPECT_EQ(manager->GetRunTime(A, run), 0) << run;
    EXPECT_EQ(manager->GetRunTimeInfos(10), nullptr);
    EXPECT_EQ(manager->GetRunTime(0, 1), 0);

    EXPECT_EQ(manager->GetTotalTime(B, 2), 61500);
    EXPECT_EQ(manager->GetTotalTime(A, 1), 30000);
    EXPECT_EQ(manager->GetTotalTime(A, 2), 0); // run 2 without a time
    EXPECT_EQ(manager->GetTotalTime(B, 3), 0); // run 3 without a row

    // Beyond the three counted runs nothing is read: with five runs the
    // total is that of the three, as the duel's result counts them.
    WriteRows(*runs[2], {{A, 0, 30500}});
    WriteRows(*runs[3], {{A, 0, 31000}, {B, 0, 29000}});
    EXPECT_EQ(manager->GetTotalTime(A, 3), 91500);
    for (int count : {4, 5, 9})
        EXPECT_EQ(manager->GetTotalTime(A, count), 91500) << count;
    EXPECT_EQ(manager->GetTotalTime(B, 5), 90500);
}

TEST_F(ManageParallelTest, WinnersAndDuelBibsByResult) {
    Set({{"PARALLEL_RUN_NUMBER", "1"}});
    MakeRound(2, {1, 2, 3, 4, 5, 0});
    WriteRows(*runs[1], {{1, 0, 31000}, {2, 0, 30000}, {3, 0, 30000}, {4, 0, 30000}});
    TQXList2<int> winners;
    winners.Add(77);
    manager->GetWinners(winners);
    EXPECT_EQ(Items(winners), (std::vector<int>{2, 5}));
    EXPECT_EQ(manager->GetDuelBibWithResult(1, 1), 2);
    EXPECT_EQ(manager->GetDuelBibWithResult(1, 2), 1);
    EXPECT_EQ(manager->GetDuelBibWithResult(2, 0), 3);
    EXPECT_EQ(manager->GetDuelBibWithResult(0, 0), 0);
}

// The lines a start list holds, read back from its table.
std::vector<int> StoredBibs(TQXDb& db, const AnsiString& table) {
    TQXDbStartList list(true, table);
    list.SetDb(&db);
    list.Load();
    std::vector<int> bibs;
    for (int line = 1; line <= list.Count(); ++line)
        bibs.push_back(list.NumberAt(line));
    return bibs;
}

TEST_F(ManageParallelTest, PlacingABibBeyondTheEndAppendsEmptyPlaces) {
    MakeRound(3, {4, 5});
    manager->SetBibAt(3, 2, 17);
    EXPECT_EQ(StoredBibs(db, "TSTARTLIST_KO1"), (std::vector<int>{4, 5, 0, 0, 0, 17}));
    EXPECT_EQ(manager->GetBibAt(3, 2), 17);
    manager->SetBibAt(1, 1, 8); // on an existing line
    EXPECT_EQ(manager->GetBibAt(1, 1), 8);
    // A lane outside the duel would write another duel's place.
    manager->SetBibAt(1, 3, 9);
    manager->SetBibAt(0, 2, 9);
    EXPECT_EQ(StoredBibs(db, "TSTARTLIST_KO1"), (std::vector<int>{8, 5, 0, 0, 0, 17}));
}

TEST_F(ManageParallelTest, AFailedPlacingLeavesTheListAsItWas) {
    MakeRound(3, {4, 5});
    // The second appended line finds the file full.
    FailTableWritesFrom(db, "TSTARTLIST_KO1", startList->LastUpdateValue() + 2);
    manager->SetBibAt(3, 2, 17);
    StopFailingWrites(db);
    EXPECT_EQ(StoredBibs(db, "TSTARTLIST_KO1"), (std::vector<int>{4, 5}));
    EXPECT_EQ(startList->Count(), 2);
    EXPECT_EQ(manager->GetBibAt(2, 1), 0);
}

TEST_F(ManageParallelTest, SwappingLanes) {
    Set({{"PARALLEL_RUN_NUMBER", "1"}});
    MakeRound(2, {1, 2, 3, 4});
    manager->SwapLanes(2);
    EXPECT_EQ(StoredBibs(db, "TSTARTLIST_KO1"), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(manager->GetBibAt(2, 1), 4);
    EXPECT_EQ(manager->GetOpponent(3), 4);
    manager->SwapLanes(0);
    manager->SwapLanes(5); // beyond the list
    EXPECT_EQ(StoredBibs(db, "TSTARTLIST_KO1"), (std::vector<int>{1, 2, 4, 3}));
}

// A start-list editor that records what it was asked for.
struct ScriptedEditor {
    ScriptedEditor() {
        previous = SetHeatStartListEditor(
            [this](TQXDbStartList* list, TQXDbCompetitors*, int groupSize, int placeLimit) {
                seenList = list;
                seenGroup = groupSize;
                seenLimit = placeLimit;
                return 1;
            });
    }
    ~ScriptedEditor() { SetHeatStartListEditor(previous); }
    THeatStartListEditor previous;
    TQXDbStartList* seenList = nullptr;
    int seenGroup = -1;
    int seenLimit = -1;
};

TEST_F(ManageParallelTest, StartListEditorInPairs) {
    MakeRound(3, {});
    EXPECT_EQ(manager->EditStartList(), 0); // no editor registered
    ScriptedEditor editor;
    EXPECT_EQ(manager->EditStartList(), 1);
    EXPECT_EQ(editor.seenList, startList.get());
    EXPECT_EQ(editor.seenGroup, 2);
    EXPECT_EQ(editor.seenLimit, 8);
    MakeRound(0, {}); // no duel count: no limit
    manager->EditStartList();
    EXPECT_EQ(editor.seenLimit, 0);
}

TEST_F(ManageParallelTest, RankedModeAnswersRanks) {
    Set({{"PARALLEL_RUN_NUMBER", "2"}});
    MakeRound(1, {A, B, 13, 0});
    WriteRows(*runs[1], {{A, 0, 30000}, {B, 0, 30700}, {13, 2, 0}});
    TQXClassification ranking;
    ranking.SetTimeInfos(runs[1]);
    ranking.Refresh();
    manager->SetClassification(&ranking);
    manager->LoadParameters();
    EXPECT_EQ(manager->GetRunNumber(), 1);
    EXPECT_EQ(manager->GetDuelCount(), 0);
    EXPECT_EQ(manager->GetLevel(), 0);
    EXPECT_EQ(manager->GetDuelResult(A), 1);
    EXPECT_EQ(manager->GetDuelResult(B), 2);
    EXPECT_EQ(manager->GetResultText(A), u"(1)");
    EXPECT_EQ(manager->GetResultText(B), u"+0.700 (2)");
    EXPECT_EQ(manager->GetResultText(13), u"Abandon");
    EXPECT_EQ(manager->GetGap(B), 0);
    EXPECT_EQ(manager->GetRunData1(A, 1), 0);
    EXPECT_EQ(manager->GetDuelBibWithResult(1, 1), 0);
    TQXList2<int> winners;
    manager->GetWinners(winners);
    EXPECT_EQ(winners.Count(), 0);
}

TEST_F(ManageParallelTest, OwnedTablesAreReplacedAndBorrowedOnesKept) {
    MakeRound(1, {});
    auto borrowed = MakeTimeInfos("TTIMEINFOS_BORROWED");
    manager->SetRunTimeInfos(1, borrowed.get(), false); // deletes the owned run 1
    manager->SetRunTimeInfos(0, borrowed.get(), false); // ignored
    manager->SetRunTimeInfos(10, borrowed.get(), false);
    EXPECT_EQ(manager->GetRunTimeInfos(1), borrowed.get());
    EXPECT_EQ(manager->GetRunTimeInfos(0), nullptr);
    auto owned = MakeStartList({}, "TSTARTLIST_OWNED");
    manager->SetStartList(owned.release(), true);
    manager.reset(); // the sanitizers see a table deleted twice or never
}

} // namespace
