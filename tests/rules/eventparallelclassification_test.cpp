// The knock-out final ranking of parallel and cross events: places from the
// round reached, the deciding duel or heat, the status classes and the
// tie-break flags, then the competitors eliminated in the qualification;
// its entries are record keys. Also the round-manager factories.

#include "rules/eventparallelclassification.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "tests/rules/knockout_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class KnockOutRankingTest : public KnockOutTest {
protected:
    void TearDown() override {
        ranking.reset();
        KnockOutTest::TearDown();
    }

    // Event 3, a timed qualification of bibs 101 to 110 with codes C1 to
    // C10, the lower code the faster.
    void BuildQualification(Settings settings = {}) {
        std::vector<CodedCompetitor> competitors;
        std::vector<TestHeatRow> rows;
        for (int n = 1; n <= 10; ++n) {
            competitors.push_back({100 + n, u"C" + Dec(n)});
            rows.push_back(HeatRow(100 + n, 0, 40000 + 100 * n));
        }
        BuildQualifyingEvent(3, "14", competitors, rows, settings);
    }
    // Event 7's competitors: bib n with code Cn, bib 4's code unknown to
    // the qualification.
    void AddBracketCompetitors(int count) {
        std::vector<CodedCompetitor> competitors;
        for (int bib = 1; bib <= count; ++bib)
            competitors.push_back({bib, bib == 4 ? WideString(u"C4X") : u"C" + Dec(bib)});
        AddCodedCompetitors(competitors);
    }

    // The final ranking by the context's factory, refreshed.
    void MakeRanking() {
        std::unique_ptr<TEventClassification> made(Context().CreateEventClassification(0));
        ranking.reset(dynamic_cast<TEventParallelClassification*>(made.release()));
        ASSERT_NE(ranking, nullptr);
        ranking->Refresh();
    }
    // The bibs in ranked order, and their ranks.
    std::vector<int> Bibs() {
        std::vector<int> bibs;
        for (int p = 1; p <= ranking->Count(); ++p)
            bibs.push_back(ranking->BibOfKey(ranking->Item(p)));
        return bibs;
    }
    std::vector<int> Ranks() {
        std::vector<int> ranks;
        for (int p = 1; p <= ranking->Count(); ++p)
            ranks.push_back(ranking->Rank(p));
        return ranks;
    }

    std::unique_ptr<TEventParallelClassification> ranking;
};

// Quarter-finals, semi-finals, final and small final of eight, the
// qualifying event's ninth and tenth below them.
class ParallelBracketTest : public KnockOutRankingTest {
protected:
    void OpenBracket(Settings settings) {
        BuildQualification();
        OpenRace("15", {{"HEAT_NUMBER", "3"},
                        {"PARALLEL_SMALL_FINAL", "1"},
                        {"PARALLEL_RUN_NUMBER", "1"},
                        {"PARALLEL_EVENT_QUALIF", "3"},
                        {"PARALLEL_QUALIF_FIELD", "6"}});
        SetParameters(settings);
        Context().ClearCache();
        AddBracketCompetitors(10);
        WriteStartList(1, {1, 8, 4, 5, 2, 7, 3, 6});
        WriteStartList(2, {1, 5, 2, 6});
        WriteStartList(3, {1, 6, 5, 2});
        WriteRoundRows(2, 1,
                       {HeatRow(1, 0, 30000), HeatRow(5, 0, 30200), HeatRow(2, 0, 30300),
                        HeatRow(6, 0, 30100)});
    }
    // The quarter-finals, with the losers' rows given.
    void WriteQuarterFinals(const std::vector<TestHeatRow>& losers) {
        std::vector<TestHeatRow> rows{HeatRow(1, 0, 30000), HeatRow(5, 0, 30700),
                                      HeatRow(2, 0, 30100), HeatRow(6, 0, 30600)};
        rows.insert(rows.end(), losers.begin(), losers.end());
        WriteRoundRows(1, 1, rows);
    }
    void WriteFinals(bool decided) {
        if (decided)
            WriteRoundRows(3, 1,
                           {HeatRow(1, 0, 30500), HeatRow(6, 0, 30400), HeatRow(5, 0, 30900),
                            HeatRow(2, 0, 30800)});
        else
            WriteRoundRows(3, 1, {HeatRow(5, 0, 30900), HeatRow(2, 0, 30800)});
    }
    const std::vector<TestHeatRow> losersOnTime{HeatRow(8, 0, 31000), HeatRow(4, 0, 30800),
                                                HeatRow(7, 0, 30500), HeatRow(3, 2, 0)};
};

TEST_F(ParallelBracketTest, RoundsDuelsAndTieBreaksGiveTheFinalOrder) {
    struct Case {
        const char* name;
        const char* exaequo;
        bool finalDecided;
        std::vector<int> bibs;
        std::vector<int> ranks;
    };
    const Case cases[] = {
        // Losers of a round share a place, the higher bib listed first; the
        // qualification's ninth and tenth follow in its order.
        {"no tie-break",
         "0",
         true,
         {6, 1, 2, 5, 8, 7, 4, 3, 9, 10},
         {1, 2, 3, 4, 5, 5, 5, 5, 9, 10}},
        // By the total time, none last.
        {"total time", "1", true, {6, 1, 2, 5, 7, 4, 8, 3, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // By the qualifying rank; 4 has none, so it is ordered against the
        // others by the bib alone, and the passes settle where they stop.
        {"qualifying rank",
         "2",
         true,
         {6, 1, 2, 5, 7, 8, 4, 3, 9, 10},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // An undecided final: both finalists first.
        {"final undecided",
         "0",
         false,
         {6, 1, 2, 5, 8, 7, 4, 3, 9, 10},
         {1, 1, 3, 4, 5, 5, 5, 5, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBracket({{"PARALLEL_FINAL_RANKING_EXAEQUO", c.exaequo}});
        WriteQuarterFinals(losersOnTime);
        WriteFinals(c.finalDecided);
        MakeRanking();
        EXPECT_EQ(Bibs(), c.bibs);
        EXPECT_EQ(Ranks(), c.ranks);
        ranking.reset();
        ForgetEvent();
    }
}

TEST_F(ParallelBracketTest, StandingsAndAnswersAreByRecord) {
    OpenBracket({});
    WriteQuarterFinals(losersOnTime);
    WriteFinals(true);
    MakeRanking();
    EXPECT_TRUE(ranking->HoldsRecordKeys());
    EXPECT_EQ(ranking->GetRoundCount(), 3);
    ASSERT_NE(ranking->GetQualifying(), nullptr);
    for (int round = 1; round <= 3; ++round) {
        EXPECT_NE(ranking->GetManageParallel(round), nullptr);
        EXPECT_EQ(ranking->GetManageSkicross(round), nullptr);
    }
    EXPECT_EQ(ranking->GetManageParallel(4), nullptr);

    struct Case {
        int bib;
        int round;
        int finalClass;
        int totalTime;
    };
    for (const Case& c :
         {Case{6, 4, 1, 30400}, Case{1, 4, 2, 30500}, Case{2, 3, 1, 30800}, Case{5, 3, 2, 30900},
          Case{8, 1, 0, 31000}, Case{3, 1, 0, 0}, Case{9, 0, 0, 0}}) {
        SCOPED_TRACE(c.bib);
        const int key = KeyOf(c.bib);
        EXPECT_EQ(ranking->KeyOfBib(c.bib), key);
        EXPECT_EQ(ranking->GetRoundReached(key), c.round);
        EXPECT_EQ(ranking->GetFinalClass(key), c.finalClass);
        EXPECT_EQ(ranking->GetTotalTime(key), c.totalTime);
        EXPECT_TRUE(ranking->HasStarted(key));
    }
    // A bib is not an entry: callers map it to its record first.
    EXPECT_EQ(ranking->RankOf(KeyOf(5)), 4);
    EXPECT_EQ(ranking->CountFinishers(), 10);
    EXPECT_FALSE(ranking->IsHeatCounted(1, KeyOf(6)));

    // Restricted to records 8 and 3: they share the first place among them.
    TQXList2<int> selection;
    selection.Add(KeyOf(3));
    selection.Add(KeyOf(8));
    ranking->SetSelection(selection);
    EXPECT_EQ(Bibs(), (std::vector<int>{8, 3}));
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 1}));
    ranking->FilterOff();

    // Ranks within a group read each entry's own record: bibs 6 and 1
    // lead the "odd" and "even" groups by their parity of the record, not
    // of a competitor whose bib is the record key.
    TQXDbCompetitors& table = Competitors();
    for (int bib = 1; bib <= 10; ++bib)
        table.UpdateRecordChecked(KeyOf(bib), {{kTextField, bib % 2 ? u"odd" : u"even"}});
    EXPECT_EQ(GetRankInGroup(KeyOf(6), kTextField, &table, ranking.get()), 1);
    EXPECT_EQ(GetRankInGroup(KeyOf(1), kTextField, &table, ranking.get()), 1);
    EXPECT_EQ(GetRankInGroup(KeyOf(5), kTextField, &table, ranking.get()), 2);
    EXPECT_EQ(GetRankInGroup(KeyOf(2), kTextField, &table, ranking.get()), 2);
}

// The ranking follows its rounds: a write of the timing program to a
// round's table is read by ReloadRounds, and so is a changed setting; a
// round shared with the display is read through the display's manager,
// whose tables hold the live lines' values in memory only.
TEST_F(ParallelBracketTest, TheRankingFollowsItsRounds) {
    OpenBracket({});
    WriteQuarterFinals(losersOnTime);
    WriteFinals(false);
    MakeRanking();
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 1, 3, 4, 5, 5, 5, 5, 9, 10}));
    EXPECT_FALSE(ranking->ReloadRounds());

    WriteFinals(true);
    EXPECT_TRUE(ranking->ReloadRounds());
    ranking->Refresh();
    EXPECT_EQ(Bibs(), (std::vector<int>{6, 1, 2, 5, 8, 7, 4, 3, 9, 10}));
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 9, 10}));
    EXPECT_FALSE(ranking->ReloadRounds());

    SetParameters({{"PARALLEL_FINAL_RANKING_EXAEQUO", "1"}});
    EXPECT_TRUE(ranking->ReloadRounds());
    ranking->Refresh();
    EXPECT_EQ(Bibs(), (std::vector<int>{6, 1, 2, 5, 7, 4, 8, 3, 9, 10}));

    // The display's manager of the final, its run written live: 1 wins.
    std::unique_ptr<TQXManageParallel> shown(Context().CreateManageParallel(3, nullptr));
    TQXDbTimeInfos& run1 = *shown->GetRunTimeInfos(1);
    run1.SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    run1.SetTime(6, 31000);
    ranking->ShareRound(3, shown.get());
    EXPECT_EQ(ranking->GetManageParallel(3), shown.get());
    ranking->Refresh();
    EXPECT_EQ(Bibs(), (std::vector<int>{1, 6, 2, 5, 7, 4, 8, 3, 9, 10}));
    EXPECT_FALSE(ranking->ReloadRounds()); // the shared round is its owner's to reload

    ranking->ShareRound(3, static_cast<TQXManageParallel*>(nullptr));
    ranking->Refresh();
    EXPECT_EQ(Bibs(), (std::vector<int>{6, 1, 2, 5, 7, 4, 8, 3, 9, 10}));
}

// The status of a round's duel classes its competitor after the others of
// the round under PARALLEL_FINAL_RANKING_STATUS: 1 DNS; 2 DNF, then DSQ,
// then DNS.
TEST_F(ParallelBracketTest, StatusClassesOrderALostRound) {
    const std::vector<TestHeatRow> losers{HeatRow(8, 0, 31000), HeatRow(7, 1, 0), HeatRow(4, 3, 0),
                                          HeatRow(3, 2, 0)};
    struct Case {
        const char* mode;
        std::vector<int> bibs; // places 5 to 8
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {"0", {8, 7, 4, 3}, {5, 5, 5, 5}},
        {"1", {8, 4, 3, 7}, {5, 5, 5, 8}},
        {"2", {8, 3, 4, 7}, {5, 6, 7, 8}},
        {"3", {8, 7, 4, 3}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        OpenBracket({{"PARALLEL_FINAL_RANKING_STATUS", c.mode}});
        WriteQuarterFinals(losers);
        WriteFinals(true);
        MakeRanking();
        const std::vector<int> bibs = Bibs();
        const std::vector<int> ranks = Ranks();
        ASSERT_EQ(bibs.size(), 10u);
        EXPECT_EQ(std::vector<int>(bibs.begin(), bibs.begin() + 4), (std::vector<int>{6, 1, 2, 5}));
        EXPECT_EQ(std::vector<int>(bibs.begin() + 4, bibs.begin() + 8), c.bibs);
        EXPECT_EQ(std::vector<int>(ranks.begin() + 4, ranks.begin() + 8), c.ranks);
        ranking.reset();
        ForgetEvent();
    }
}

// Not ranked: a competitor of the event absent from every round and from
// the qualification's ranking; the qualification's DNF is listed by its
// status.
TEST_F(KnockOutRankingTest, BibsWithStatusListsTheQualificationsStatuses) {
    BuildQualifyingEvent(3, "14", {{101, u"C1"}, {102, u"C2"}, {103, u"C3"}},
                         {HeatRow(101, 0, 40000), HeatRow(102, 2, 0), HeatRow(103, 1, 0)});
    OpenRace(
        "15",
        {{"HEAT_NUMBER", "1"}, {"PARALLEL_EVENT_QUALIF", "3"}, {"PARALLEL_QUALIF_FIELD", "6"}});
    AddCodedCompetitors({{1, u"C1"}, {2, u"C2"}, {3, u"C3"}, {4, u"C4"}});
    MakeRanking();
    EXPECT_EQ(Bibs(), (std::vector<int>{1}));
    TQXList2<int> out;
    ranking->BibsWithStatus(2, out);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out.Get(1), KeyOf(2));
    EXPECT_TRUE(ranking->HasStarted(KeyOf(2)));  // DNF in the qualification
    EXPECT_FALSE(ranking->HasStarted(KeyOf(3))); // DNS
    EXPECT_FALSE(ranking->HasStarted(KeyOf(4)));
}

// Only the codex's competitors eliminated in the qualification are ranked:
// here the men's codex, without the qualification's women.
TEST_F(KnockOutRankingTest, TheQualificationsCompetitorsOutsideTheCodexAreNotRanked) {
    BuildQualification();
    OpenRace("15", {{"HEAT_NUMBER", "1"},
                    {"PARALLEL_RUN_NUMBER", "1"},
                    {"CODEX_SEX", "1"},
                    {"PARALLEL_EVENT_QUALIF", "3"},
                    {"PARALLEL_QUALIF_FIELD", "6"}});
    AddBracketCompetitors(6);
    TQXDbCompetitors& table = Competitors();
    for (int bib = 1; bib <= 6; ++bib)
        table.UpdateRecordChecked(KeyOf(bib), {{8, bib == 3 || bib == 6 ? u"2" : u"1"}});
    WriteStartList(1, {1, 6});
    WriteRoundRows(1, 1, {HeatRow(1, 0, 30000), HeatRow(6, 0, 30500)});
    MakeRanking();
    // Round: 1 beat 6 (a woman, ranked all the same by her round); then the
    // qualification's men in its order: 2 and 5 (4 has no qualifying match).
    EXPECT_EQ(Bibs(), (std::vector<int>{1, 6, 2, 5}));
    ASSERT_NE(ranking->GetQualifying(), nullptr);
    EXPECT_EQ(ranking->GetQualifying()->GetCount(), 3); // the men 1, 2 and 5
}

// A cross event: a first round of two heats of four, then the final.
class CrossRankingTest : public KnockOutRankingTest {
protected:
    void OpenCross(Settings settings) {
        BuildQualification();
        OpenRace("142", {{"HEAT_NUMBER", "2"},
                         {"SKICROSS_NUMBER_BY_SERIE", "4"},
                         {"SKICROSS_EVENT_QUALIF", "3"},
                         {"SKICROSS_QUALIF_FIELD", "6"}});
        SetParameters(settings);
        Context().ClearCache();
        AddBracketCompetitors(9);
    }
};

TEST_F(CrossRankingTest, PlacesDecideTheFinalAndWithTheSettingEveryRound) {
    struct Case {
        const char* usePlaces;
        std::vector<int> bibs;
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {"0", {6, 1, 8, 2, 7, 5, 4, 3, 9}, {1, 2, 3, 4, 5, 5, 5, 5, 9}},
        // All third places before all fourth places, shared across heats.
        {"1", {6, 1, 8, 2, 5, 3, 7, 4, 9}, {1, 2, 3, 4, 5, 5, 7, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usePlaces);
        OpenCross({{"SKICROSS_FINAL_RANKING_USEPLACES", c.usePlaces}});
        WriteStartList(1, {1, 2, 3, 4, 5, 6, 7, 8});
        WriteCrossResults(1, {{1, {1, 2, 3, 4}}, {2, {3, 1, 4, 2}}});
        WriteStartList(2, {1, 2, 6, 8});
        WriteCrossResults(2, {{1, {2, 4, 1, 3}}});
        MakeRanking();
        EXPECT_EQ(Bibs(), c.bibs);
        EXPECT_EQ(Ranks(), c.ranks);
        EXPECT_EQ(ranking->GetManageParallel(1), nullptr);
        ASSERT_NE(ranking->GetManageSkicross(1), nullptr);
        EXPECT_EQ(ranking->GetManageSkicross(1)->GetHeatCount(), 2);
        ranking.reset();
        ForgetEvent();
    }
}

// A competitor with a status in a duel or heat whose result decides (the
// final, the small final, and with SKICROSS_FINAL_RANKING_USEPLACES every
// cross round) ranks after every competitor placed there, whatever the
// status setting says; the setting only classes the statuses, which also
// puts a classed one after the others of a round that does not decide.
class StatusRankingTest : public KnockOutRankingTest {
protected:
    struct Kind {
        const char* name;
        const char* discipline;
        Settings settings;
        // The statuses the settings 1 and 2 class (DNS 1, DNF 2, DSQ 3, DIC 4).
        std::vector<int> classed1, classed2;
    };
    // Parallel: quarter-finals of 1 to 8, semi-finals, final and small
    // final. Cross: a first round of four heats of 1 to 16, semi-finals,
    // final and small final.
    void OpenKind(const Kind& kind) {
        OpenRace(kind.discipline, kind.settings);
        std::vector<CodedCompetitor> competitors;
        for (int bib = 1; bib <= 16; ++bib)
            competitors.push_back({bib, u"K" + Dec(bib)});
        AddCodedCompetitors(competitors);
        if (Parallel()) {
            WriteStartList(1, {1, 8, 4, 5, 2, 7, 3, 6});
            WriteStartList(2, {1, 4, 2, 3});
            WriteStartList(3, {1, 2, 4, 3});
            WriteRoundRows(2, 1,
                           {HeatRow(1, 0, 30000), HeatRow(4, 0, 30400), HeatRow(2, 0, 30100),
                            HeatRow(3, 0, 30300)});
        } else {
            std::vector<int> firstRound;
            for (int bib = 1; bib <= 16; ++bib)
                firstRound.push_back(bib);
            WriteStartList(1, firstRound);
            WriteStartList(2, {1, 2, 5, 6, 9, 10, 13, 14});
            WriteStartList(3, {1, 2, 9, 10, 5, 6, 13, 14});
            WriteCrossResults(2, {{1, {1, 2, 3, 4}}, {2, {1, 2, 3, 4}}});
        }
    }
    bool Parallel() { return Context().IsParallelDiscipline(Context().GetDiscipline()); }

    // The rounds' results with the status: parallel, on bib 5 in its
    // quarter-final, on the final's 2 and on the small final's 3; cross, on
    // bib 3 of the first heat, on the final's 9 and the small final's 6.
    void WriteResults(int status) {
        if (Parallel()) {
            WriteRoundRows(1, 1,
                           {HeatRow(1, 0, 30000), HeatRow(8, 0, 30900), HeatRow(4, 0, 30200),
                            HeatRow(5, status, 0), HeatRow(2, 0, 30100), HeatRow(7, 0, 30700),
                            HeatRow(3, 0, 30300), HeatRow(6, 0, 30600)});
            WriteRoundRows(3, 1,
                           {HeatRow(1, 0, 30000), HeatRow(2, status, 0), HeatRow(4, 0, 30200),
                            HeatRow(3, status, 0)});
        } else {
            WriteCrossResults(1, {{1, {1, 2, 10 + status, 3}},
                                  {2, {1, 2, 3, 4}},
                                  {3, {1, 2, 3, 4}},
                                  {4, {1, 2, 3, 4}}});
            WriteCrossResults(3, {{1, {1, 2, 10 + status, 3}}, {2, {1, 10 + status, 2, 3}}});
        }
    }
    int RankOfBib(int bib) { return ranking->RankOf(KeyOf(bib)); }
};

TEST_F(StatusRankingTest, AStatusRanksAfterThePlacedOfItsRound) {
    const Kind kinds[] = {
        {"parallel",
         "15",
         {{"HEAT_NUMBER", "3"},
          {"PARALLEL_SMALL_FINAL", "1"},
          {"PARALLEL_RUN_NUMBER", "1"},
          {"PARALLEL_EVENT_QUALIF", "9"}},
         {1},
         {1, 2, 3}},
        {"cross",
         "142",
         {{"HEAT_NUMBER", "3"},
          {"SKICROSS_NUMBER_BY_SERIE", "4"},
          {"SKICROSS_SMALL_FINAL", "1"},
          {"SKICROSS_EVENT_QUALIF", "9"}},
         {1},
         {1, 2, 3, 4}},
    };
    const char* statusNames[] = {"", "DNS", "DNF", "DSQ", "DIC"};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        OpenKind(kind);
        const bool parallel = Parallel();
        // Each status's round: the status, then those placed beside it.
        struct Group {
            int status;
            std::vector<int> placed;
            bool decides; // the round's results decide, whatever the setting
        };
        for (int status = 1; status <= 4; ++status) {
            WriteResults(status);
            MakeRanking();
            // The settings of each case are read again by the ranking kept.
            for (int setting = 0; setting <= 2; ++setting) {
                for (const char* usePlaces : {"0", "1"}) {
                    SCOPED_TRACE(testing::Message() << statusNames[status] << ", setting "
                                                    << setting << ", use places " << usePlaces);
                    const std::string mode = std::to_string(setting);
                    SetParameters({{"PARALLEL_FINAL_RANKING_STATUS", mode.c_str()},
                                   {"SKICROSS_FINAL_RANKING_STATUS", mode.c_str()},
                                   {"SKICROSS_FINAL_RANKING_USEPLACES", usePlaces}});
                    Context().ClearCache();
                    ranking->ReloadRounds();
                    ranking->Refresh();
                    const std::vector<int>& classed = setting == 1   ? kind.classed1
                                                      : setting == 2 ? kind.classed2
                                                                     : kind.classed1;
                    const bool isClassed = setting != 0 && std::find(classed.begin(), classed.end(),
                                                                     status) != classed.end();
                    const bool everyRoundDecides = !parallel && usePlaces[0] == '1';
                    const std::vector<Group> groups =
                        parallel
                            ? std::vector<Group>{{2, {1}, true},
                                                 {3, {4}, true},
                                                 {5, {8, 7, 6}, false}}
                            : std::vector<Group>{{9, {1, 2, 10}, true},
                                                 {6, {5, 13, 14}, true},
                                                 {3, {4, 7, 8, 11, 12, 15, 16}, everyRoundDecides}};
                    for (const Group& group : groups) {
                        SCOPED_TRACE(testing::Message() << "bib " << group.status);
                        const int rank = RankOfBib(group.status);
                        for (int placed : group.placed) {
                            if (group.decides || isClassed)
                                EXPECT_GT(rank, RankOfBib(placed)) << placed;
                            else
                                EXPECT_EQ(rank, RankOfBib(placed)) << placed;
                        }
                    }
                    // The finals keep their order above everything else.
                    const std::vector<int> bibs = Bibs();
                    const std::vector<int> head = parallel
                                                      ? std::vector<int>{1, 2, 4, 3}
                                                      : std::vector<int>{1, 2, 10, 9, 5, 13, 14, 6};
                    ASSERT_GE(bibs.size(), head.size());
                    EXPECT_EQ(std::vector<int>(bibs.begin(), bibs.begin() + head.size()), head);
                }
            }
            ranking.reset();
        }
        ForgetEvent();
    }
}

// Those eliminated in the qualifying event follow every round in the order
// of their qualifying rank, equal ranks sharing a place (the higher bib
// listed first); one without a qualifying rank is not ranked.
TEST_F(KnockOutRankingTest, TheQualificationsEliminatedFollowTheirQualifyingRank) {
    struct Case {
        const char* name;
        const char* discipline;
        Settings settings;
        std::vector<int> final;
        std::vector<int> bibs;
        std::vector<int> ranks;
    };
    const Case cases[] = {
        {"parallel",
         "15",
         {{"HEAT_NUMBER", "1"},
          {"PARALLEL_RUN_NUMBER", "1"},
          {"PARALLEL_EVENT_QUALIF", "3"},
          {"PARALLEL_QUALIF_FIELD", "6"}},
         {1, 2},
         {1, 2, 9, 7, 6, 5, 3, 8, 10},
         {1, 2, 3, 4, 4, 6, 7, 8, 9}},
        {"cross",
         "142",
         {{"HEAT_NUMBER", "1"},
          {"SKICROSS_NUMBER_BY_SERIE", "4"},
          {"SKICROSS_EVENT_QUALIF", "3"},
          {"SKICROSS_QUALIF_FIELD", "6"}},
         {1, 2, 3, 4},
         {1, 2, 3, 4, 9, 7, 6, 5, 8, 10},
         {1, 2, 3, 4, 5, 6, 6, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The qualification: C6 and C7 equal; C4X of event 7 is unknown there.
        const std::vector<std::pair<int, int>> times{{1, 40000}, {2, 40050}, {3, 40700},
                                                     {5, 40600}, {6, 40300}, {7, 40300},
                                                     {8, 40800}, {9, 40150}, {10, 40900}};
        std::vector<CodedCompetitor> qualified;
        std::vector<TestHeatRow> rows;
        for (const auto& [n, time] : times) {
            qualified.push_back({100 + n, u"C" + Dec(n)});
            rows.push_back(HeatRow(100 + n, 0, time));
        }
        BuildQualifyingEvent(3, "14", qualified, rows);
        OpenRace(c.discipline, c.settings);
        AddBracketCompetitors(10);
        WriteStartList(1, c.final);
        if (c.final.size() == 2)
            WriteRoundRows(1, 1, {HeatRow(1, 0, 30000), HeatRow(2, 0, 30500)});
        else
            WriteCrossResults(1, {{1, {1, 2, 3, 4}}});
        MakeRanking();
        EXPECT_EQ(Bibs(), c.bibs);
        EXPECT_EQ(Ranks(), c.ranks);
        ranking.reset();
        ForgetEvent();
    }
}

// With ten rounds or more the rounds read are the nine counted back from
// the final: the final decides, and the first rounds are not read.
TEST_F(KnockOutRankingTest, ManyRoundsAreCountedBackFromTheFinal) {
    OpenRace("15",
             {{"HEAT_NUMBER", "12"}, {"PARALLEL_RUN_NUMBER", "1"}, {"PARALLEL_EVENT_QUALIF", "9"}});
    AddBracketCompetitors(10);
    WriteStartList(3, {9, 10});
    WriteStartList(11, {1, 4, 2, 3});
    WriteStartList(12, {1, 2});
    WriteRoundRows(12, 1, {HeatRow(1, 0, 30500), HeatRow(2, 0, 30000)});
    MakeRanking();
    EXPECT_EQ(ranking->GetRoundCount(), 12);
    EXPECT_EQ(ranking->GetManageParallel(3), nullptr);
    ASSERT_NE(ranking->GetManageParallel(4), nullptr);
    ASSERT_NE(ranking->GetManageParallel(12), nullptr);
    EXPECT_EQ(ranking->GetManageParallel(12)->GetLevel(), 1);
    EXPECT_EQ(Bibs(), (std::vector<int>{2, 1, 4, 3}));
    EXPECT_EQ(Ranks(), (std::vector<int>{1, 2, 3, 3}));
}

// Load asks for the qualifying event once, however many rounds, and the
// round managers get its seeds.
TEST_F(CrossRankingTest, LoadAsksForTheQualificationOnceAndSeedsEveryRound) {
    struct Case {
        const char* name;
        std::vector<int> events;
        std::vector<int> fields;
        bool seeded;
    };
    const Case cases[] = {
        {"cancelled", {0}, {}, false},
        {"no field", {3}, {0}, false},
        {"chosen", {3}, {6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCross({{"HEAT_NUMBER", "3"}, {"SKICROSS_EVENT_QUALIF", nullptr}});
        WriteStartList(1, {4, 3, 2, 1});
        ScriptedListPicker events;
        ScriptedFieldPicker fields;
        events.answers.assign(c.events.begin(), c.events.end());
        fields.answers.assign(c.fields.begin(), c.fields.end());
        MakeRanking();
        EXPECT_EQ(events.offered.size(), 1u);
        EXPECT_EQ(fields.asked.size(), c.fields.size());
        EXPECT_EQ(ranking->GetQualifying() != nullptr, c.seeded);
        TQXManageSkicross* first = ranking->GetManageSkicross(1);
        ASSERT_NE(first, nullptr);
        // Bib 4 has no qualifying rank, bib 1 the best.
        EXPECT_EQ(first->GetSeedOrderInHeat(1), c.seeded ? 1 : 4);
        EXPECT_EQ(first->GetSeedOrderInHeat(4), c.seeded ? 4 : 1);
        // Following the rounds asks nothing again, even when their number
        // changes.
        SetParameters({{"HEAT_NUMBER", "2"}});
        Context().ClearCache();
        EXPECT_TRUE(ranking->ReloadRounds());
        EXPECT_EQ(ranking->GetRoundCount(), 2);
        ranking->Refresh();
        EXPECT_EQ(events.offered.size(), 1u);
        EXPECT_EQ(fields.asked.size(), c.fields.size());
        ranking.reset();
        ForgetEvent();
    }
}

// A qualification that is itself a knock-out event ranks its records; the
// qualifying ranking asks it by record, and asks nothing about its own
// qualification, which here names event 7 back.
TEST_F(KnockOutRankingTest, AKnockOutQualificationIsRankedByRecord) {
    const auto rounds = [](TParameters& context) {
        WriteStartList(context, 1, {101, 104, 102, 103});
        WriteStartList(context, 2, {101, 103});
        WriteRoundRows(context, 2, 1, {HeatRow(101, 0, 30000), HeatRow(103, 0, 30300)});
    };
    for (const char* back : {"7", "0"}) {
        SCOPED_TRACE(back);
        // Records 1 to 4 of event 3 are bibs 104 down to 101: a record key
        // read as a bib finds nobody.
        BuildQualifyingEvent(3, "15", {{104, u"D"}, {103, u"C"}, {102, u"B"}, {101, u"A"}}, {},
                             {{"HEAT_NUMBER", "2"},
                              {"PARALLEL_SMALL_FINAL", "0"},
                              {"PARALLEL_RUN_NUMBER", "1"},
                              {"PARALLEL_EVENT_QUALIF", back},
                              {"PARALLEL_QUALIF_FIELD", "6"}},
                             rounds);
        OpenRace("142", {{"HEAT_NUMBER", "1"},
                         {"SKICROSS_NUMBER_BY_SERIE", "4"},
                         {"SKICROSS_EVENT_QUALIF", "3"},
                         {"SKICROSS_QUALIF_FIELD", "6"}});
        AddCodedCompetitors({{1, u"A"}, {2, u"B"}, {3, u"C"}, {4, u"D"}});
        ScriptedListPicker events;
        qualifying.reset(Context().CreateExternQualifClassification());
        ASSERT_NE(qualifying, nullptr);
        EXPECT_TRUE(events.offered.empty());
        ASSERT_TRUE(qualifying->IsRankedByRecord());
        // The final of event 3: 101 beat 103; the semi-final losers 104
        // and 102 share third place.
        ASSERT_EQ(qualifying->GetCount(), 4);
        EXPECT_EQ(qualifying->GetBibAt(1), 1);
        EXPECT_EQ(qualifying->GetBibAt(2), 3);
        EXPECT_EQ(qualifying->GetBibAt(3), 4);
        EXPECT_EQ(qualifying->GetBibAt(4), 2);
        EXPECT_EQ(qualifying->GetQualifRank(KeyOf(1)), 1);
        EXPECT_EQ(qualifying->GetQualifRank(KeyOf(3)), 2);
        EXPECT_EQ(qualifying->GetQualifRank(KeyOf(4)), 3);
        EXPECT_EQ(qualifying->GetQualifRank(KeyOf(2)), 3);
        EXPECT_EQ(qualifying->MapBibToQualifBib(4), 104);
        EXPECT_EQ(qualifying->GetQualifStatus(KeyOf(2)), 0);
        auto* nested = dynamic_cast<TEventParallelClassification*>(qualifying->GetRanking());
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->GetQualifying(), nullptr);
        qualifying.reset();
        ForgetEvent();
    }
}

// The managers' factories: levels counted from the final, the heat's own
// tables unless given, the runs 1 to 3 of a parallel round.
TEST_F(KnockOutRankingTest, TheManagerFactoriesWireTheRoundsTables) {
    BuildQualification();
    OpenRace("15", {{"HEAT_NUMBER", "3"},
                    {"PARALLEL_RUN_NUMBER", "5"},
                    {"INTER_NUMBER", "2"},
                    {"PARALLEL_EVENT_QUALIF", "3"},
                    {"PARALLEL_QUALIF_FIELD", "6"}});
    WriteStartList(2, {11, 12});
    std::unique_ptr<TQXManageParallel> parallel(Context().CreateManageParallel(2, nullptr));
    EXPECT_EQ(parallel->GetLevel(), 2);
    EXPECT_EQ(parallel->GetInterNumber(), 2);
    EXPECT_EQ(parallel->GetDuelCount(), 2);
    EXPECT_EQ(parallel->GetBibAt(1, 2), 12);
    for (int run = 1; run <= 3; ++run)
        EXPECT_NE(parallel->GetRunTimeInfos(run), nullptr) << run;
    EXPECT_EQ(parallel->GetRunTimeInfos(4), nullptr);
    EXPECT_EQ(parallel->GetDbParameters(), Context().GetDbParameters());
    EXPECT_EQ(parallel->GetDbCompetitors(), Context().GetDbCompetitors());

    TQXDbStartList given(false, "TGIVEN");
    std::unique_ptr<TQXManageParallel> onGiven(Context().CreateManageParallel(3, &given));
    EXPECT_EQ(onGiven->GetStartList(), &given);
    EXPECT_EQ(onGiven->GetLevel(), 1);
    onGiven.reset(); // leaves the given list alone
    EXPECT_EQ(given.Count(), 0);
}

TEST_F(KnockOutRankingTest, ACrossManagerMadeAloneAsksForItsSeeds) {
    struct Case {
        const char* name;
        std::vector<int> events;
        std::vector<int> fields;
        bool seek;
        size_t eventQuestions;
        size_t fieldQuestions;
        bool seeded;
    };
    const Case cases[] = {
        {"cancelled", {3}, {0}, true, 1, 1, false},
        {"chosen", {3}, {6}, true, 1, 1, true},
        {"not sought", {3}, {6}, false, 0, 0, false},
    };
    BuildQualification();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRace("42", {{"HEAT_NUMBER", "2"}, {"SKICROSS_NUMBER_BY_SERIE", "4"}});
        AddBracketCompetitors(4);
        WriteStartList(1, {4, 3, 2, 1});
        ScriptedListPicker events;
        ScriptedFieldPicker fields;
        events.answers.assign(c.events.begin(), c.events.end());
        fields.answers.assign(c.fields.begin(), c.fields.end());
        std::unique_ptr<TQXManageSkicross> cross(
            Context().CreateManageSkicross(1, nullptr, nullptr, nullptr, c.seek));
        EXPECT_EQ(events.offered.size(), c.eventQuestions);
        EXPECT_EQ(fields.asked.size(), c.fieldQuestions);
        EXPECT_EQ(cross->GetLevel(), 2);
        EXPECT_EQ(cross->GetHeatCount(), 2);
        EXPECT_EQ(cross->GetSeedOrderInHeat(2), c.seeded ? 2 : 3);
        cross.reset();
        ForgetEvent();
    }
}

} // namespace
