// What the display modules read besides the cells: the live texts of text
// and shape modules, and the grids' kinds, speaker-mode rows, rank and bib
// columns and headers, on a sample race the mediator loaded.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/parameters.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "tests/mediator/mediator_fixture.h"

#include <set>

namespace {

class MediatorContentTest : public MediatorTest {
protected:
    // The event's titles as the timing program writes them; the mediator
    // reads them from its cached copy, reloaded here as its poll would.
    void WriteTitles(const WideString& title1, const WideString& title2) {
        TQXDbParameters& event = *Context().GetDbParameters();
        WriteAsTimingProgram(event, {{"TITLE1", title1}, {"TITLE2", title2}});
        event.Reload();
    }
    // Writes the zones (content codes, from zone 1) and lets the event poll
    // read them.
    void WriteZones(std::initializer_list<int> codes) {
        int zone = 0;
        for (const int code : codes) {
            ++zone;
            WriteAsTimingProgram(*M().GetHeatParameters(),
                                 {{"PANOVIS_ZONE" + std::to_string(zone), Number(code)}});
        }
        WriteAsTimingProgram(*M().GetHeatParameters(), {{"PANOVIS_ZONE_COUNT", Number(zone)}});
        clock.Advance(TMediator::EventPollMs);
        M().Tick();
    }
    // The bibs' live results, then a tick that ranks them.
    void Results(const std::vector<std::pair<int, int>>& statusByBib) {
        Line("START_I");
        int time = 60000;
        for (const auto& [bib, status] : statusByBib)
            Line("I;" + std::to_string(bib) + ";" + std::to_string(status) + ";" +
                 std::to_string(status == 0 ? time += 10 : 0));
        clock.Advance(100);
        M().Tick();
    }
    void RankAndTick(int count) {
        RankOnly(count);
        clock.Advance(100);
        M().Tick();
    }
    static WideString Number(int n) { return platform::AsciiToWide(std::to_string(n)); }
    WideString Text(int key) { return M().GetTextContentValue(key); }
};

TEST_F(MediatorContentTest, TheModuleDialogsAreOfferedEveryKeyAndKind) {
    // GetTextContentKeys fills a map that already holds entries: it replaces the caption of key 13
    // but leaves 5000 alone. A total of 20 therefore means the mediator supplies nineteen keys, 13
    // among them, and keeps the one it does not know.
    std::map<int, WideString> keys{{13, u"old caption"}, {5000, u"the module's own"}};
    M().GetTextContentKeys(keys);
    EXPECT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys[13], u"LABEL : TITLE");
    EXPECT_EQ(keys[1], u"LABEL : PC CLOCK");
    EXPECT_EQ(keys[114], u"VALUE : DSQ");
    EXPECT_EQ(keys[5000], u"the module's own");
    for (const auto& [key, caption] : keys)
        EXPECT_FALSE(caption.empty()) << key;

    // Grid kinds follow the same merge. Kind 0 is overwritten, kinds 1 to 4 are added, and kind
    // 11, which the mediator does not offer, keeps its caption.
    std::map<int, WideString> kinds{{0, u"old"}, {11, u"kept"}};
    M().GetGridContentKeys(kinds);
    EXPECT_EQ(kinds, (std::map<int, WideString>{{0, u"GRID : CLASSIFICATION"},
                                                {1, u"GRID : LAST FINISHED"},
                                                {2, u"GRID : RUNNING TIMES"},
                                                {3, u"GRID : AT START"},
                                                {4, u"GRID : START LIST"},
                                                {11, u"kept"}}));

    // No picture content is offered at all. The key list stays empty, the version is 0 and any key
    // reads as an empty text.
    std::map<int, WideString> pictures;
    M().GetBitmapContentKeys(pictures);
    EXPECT_TRUE(pictures.empty());
    EXPECT_EQ(M().GetBitmapContentVersion(), 0);
    EXPECT_EQ(M().GetBitmapContentValue(1), u"");
}

// Before an event is loaded the display shows its fixed labels but no value,
// no column and no header.
TEST_F(MediatorContentTest, BeforeAnEventIsLoadedOnlyTheFixedLabelsShow) {
    // The race exists on disk and the directory is set, but no event is loaded. Keys 95, 97 and
    // 102 are fixed labels, while every value, header and rank reads empty or zero.
    BuildRace("Race", TSampleEventOptions());
    M().SetEventDirectoryAndServer(WidePath("Race"), u"");
    ASSERT_FALSE(M().IsEventLoaded());
    const struct {
        int key;
        const char16_t* text;
    } cases[] = {{13, u""},           {14, u""},  {91, u""},  {95, u"En course"}, {97, u"Départ"},
                 {102, u"Absents :"}, {112, u""}, {119, u""}, {120, u""},         {7, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.key), c.text) << c.key;
    EXPECT_EQ(M().GetGridHeaderText(TMediator::GridRanking, 1), u"");
    EXPECT_EQ(M().GetZoneHeaderText(TMediator::GridRanking, 101), u"");
    EXPECT_FALSE(M().IsBibZone(TMediator::GridRanking, 1));
    // Speaker mode alone adds no rows. The title row counted in the later tests only appears once
    // an event is loaded.
    M().SetSpeakerMode(true);
    EXPECT_EQ(M().GetGridRowCount(TMediator::GridRanking), 0);
    EXPECT_EQ(M().GetCategoryRank(1), 0);
}

// Key 13 joins both titles with " - " and keeps only the first line of each. Keys 14 and 15 keep
// every line, joined by " / ". A single filter adds its name in brackets to keys 13 and 14; two
// filters add nothing.
TEST_F(MediatorContentTest, TitlesTakeTheirLinesAndTheFilterApplied) {
    ShowHeatRanking();
    RankAndTick(20);
    const struct {
        const char16_t* title1;
        const char16_t* title2;
        int filters;
        const char16_t* title; // key 13
        const char16_t* line1; // key 14
        const char16_t* line2; // key 15
    } cases[] = {
        {u"Coupe des Alpes", u"", 0, u"Coupe des Alpes", u"Coupe des Alpes", u""},
        {u"", u"Géant", 0, u"Géant", u"", u"Géant"},
        {u"Coupe des Alpes", u"Géant", 0, u"Coupe des Alpes - Géant", u"Coupe des Alpes", u"Géant"},
        {u"Coupe\r\ndes Alpes", u"Géant\r\nManche 2", 0, u"Coupe - Géant", u"Coupe / des Alpes",
         u"Géant / Manche 2"},
        {u"Coupe", u"", 1, u"Coupe [first ten]", u"Coupe [first ten]", u""},
        {u"Coupe", u"Géant", 1, u"Coupe - Géant [first ten]", u"Coupe [first ten]", u"Géant"},
        {u"Coupe", u"Géant", 2, u"Coupe - Géant", u"Coupe", u"Géant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.title));
        WriteTitles(c.title1, c.title2);
        // The filters are deleted on each pass so that the cases do not pile up.
        // LoadClassificationSettings then makes the mediator take the dialog's new filters before
        // the texts are read.
        dialog->DeleteFilters();
        if (c.filters >= 1)
            dialog->AddNumberFilter(u"first ten", 1, 10);
        if (c.filters >= 2)
            dialog->AddNumberFilter(u"next ten", 11, 20);
        M().LoadClassificationSettings();
        EXPECT_EQ(Text(13), c.title);
        EXPECT_EQ(Text(14), c.line1);
        EXPECT_EQ(Text(15), c.line2);
    }
}

// The clock text drops the milliseconds rather than rounding them: 07:04:09.999 still shows
// 07:04:09.
TEST_F(MediatorContentTest, TheClockIsThePCsTimeOfDay) {
    const struct {
        int hour, minute, second, ms;
        const char16_t* text;
    } cases[] = {
        {7, 4, 9, 999, u"07:04:09"}, {0, 0, 0, 0, u"00:00:00"}, {23, 59, 59, 0, u"23:59:59"}};
    for (const auto& c : cases) {
        clock.SetNow({2026, 1, 15, c.hour, c.minute, c.second, c.ms});
        EXPECT_EQ(Text(1), c.text);
    }
}

// Key 112 counts status 1 (2 bibs) and key 113 counts status 2 (1 bib). Key 114 counts statuses 3
// and 4 together, 1 + 2 = 3, and key 119 counts the four with status 0. Keys 0 and 1000 stand for
// no content and read empty.
TEST_F(MediatorContentTest, LabelsAndStatusCounts) {
    ShowHeatRanking();
    // Four ranked, two absent, one out, one disqualified and two out of
    // competition.
    Results({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {10, 4}});
    const struct {
        int key;
        const char16_t* text;
    } cases[] = {{91, u"Classement"},
                 {95, u"En course"},
                 {97, u"Départ"},
                 {101, u"Arrivée"},
                 {111, u"Liste de départ"},
                 {102, u"Absents :"},
                 {103, u"Abandons :"},
                 {104, u"Disqualifiés :"},
                 {109, u"Classés :"},
                 {110, u"Liste :"},
                 {112, u"2"},
                 {113, u"1"},
                 {114, u"3"},
                 {119, u"4"},
                 {0, u""},
                 {1000, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.key), c.text) << c.key;
    // Key 120 counts the whole start list, not only the bibs that got a result. The check after it
    // guards against both sides being zero.
    EXPECT_EQ(Text(120), Number(M().GetStartList()->Count()));
    EXPECT_GT(M().GetStartList()->Count(), 0);

    // Several filters: the classified count is the sum of the groups.
    dialog->AddNumberFilter(u"A", 1, 3);
    dialog->AddNumberFilter(u"B", 2, 4);
    M().LoadClassificationSettings();
    EXPECT_EQ(Text(119), u"6");
}

// A knock-out event names the round instead of the ranking and shows no
// status label or count.
TEST_F(MediatorContentTest, AKnockoutEventShowsTheRoundAndNoStatus) {
    // Each discipline builds its own folder. The mediator and parameters are freed at the end of
    // each pass so the next discipline loads from scratch. The assert accepts either knock-out
    // mode, since the shared checks do not depend on which one it is.
    for (const int discipline : {15, 142}) {
        SCOPED_TRACE(discipline);
        TSampleEventOptions options;
        options.discipline = discipline;
        options.competitors = 16;
        const std::string folderName = "Race" + std::to_string(discipline);
        BuildRace(folderName, options);
        Show(folderName);
        ASSERT_TRUE(M().IsParallelMode() || M().IsSkicrossMode());
        EXPECT_EQ(Text(91), Context().GetHeatName(M().GetHeat(), false));
        EXPECT_NE(Text(91), u"Classement");
        for (const int key : {95, 97, 102, 109, 112, 114, 119, 120})
            EXPECT_EQ(Text(key), u"") << key;
        EXPECT_FALSE(Text(13).empty());
        EXPECT_FALSE(Text(1).empty());
        if (M().IsSkicrossMode()) {
            // The ranking grid holds the round table: per heat a title row,
            // its competitors and an empty row.
            M().SetSpeakerMode(true);
            // The row count is per heat: a title row, GetNumberBySerie competitors and an empty
            // row. Four heats of four would give 4 × (4 + 2) = 24 rows.
            TQXManageSkicross& round = *M().GetSkicrossManager();
            ASSERT_GT(round.GetHeatCount(), 0);
            EXPECT_EQ(M().GetGridRowCount(TMediator::GridRanking),
                      round.GetHeatCount() * (round.GetNumberBySerie() + 2));
            ASSERT_NE(M().GetQualifStartList(), nullptr);
            // The start list grid has at least 20 rows, else one more than the qualification's
            // starters for its title row.
            EXPECT_EQ(M().GetGridRowCount(TMediator::GridStartList),
                      std::max(20, M().GetQualifStartList()->Count() + 1));
            // Its start lists are the qualification's.
            EXPECT_EQ(M().GetZoneHeaderText(TMediator::GridStartList, 101), u"Qualification");
            EXPECT_EQ(M().GetZoneHeaderText(10, 101), u"Qualification");
            EXPECT_EQ(M().GetZoneHeaderText(TMediator::GridRanking, 101), u"Clt");
        }
        DeleteMediator();
        FreeParameters();
    }
}

// Header codes are checked on a race with two inters. Code 202 is named and 203 is empty, sectors
// 401 and 403 are named and 404 is empty, and heats 901 and 909 are named and 910 is empty. The
// same code 101 reads "Ordre" in the start list grid and "Clt" in the others.
TEST_F(MediatorContentTest, HeadersOfTheContentCodes) {
    ShowRace();
    ASSERT_EQ(M().GetInterCount(), 2);
    TParameters& context = Context();
    const int ranking = TMediator::GridRanking, startList = TMediator::GridStartList;
    const int number = M().GetCompetitorTable()->NumberField();
    const struct {
        int kind, code;
        WideString header;
    } cases[] = {
        {ranking, 0, u""},
        {ranking, number, M().GetCompetitorTable()->Caption(number)},
        {ranking, 101, u"Clt"},
        {startList, 101, u"Ordre"},
        {10, 101, u"Clt"},
        {TMediator::GridRunning, 101, u"Clt"},
        {ranking, 102, u"Temps"},
        {startList, 141, u"Temps"},
        {ranking, 103, u"Ecart"},
        {ranking, 142, u"Ecart"},
        {ranking, 104, u"Pénalité"},
        {ranking, 121, u"Temps Ski"},
        {ranking, 122, u"Tirs"},
        {ranking, 131, u"Médaille"},
        {ranking, 161, u"[Clt]"},
        {startList, 162, u"[Clt]"},
        {ranking, 201, context.GetInterName(1)},
        {ranking, 202, context.GetInterName(2)},
        {ranking, 203, u""},
        {ranking, 401, context.GetSectorName(1)},
        {ranking, 403, context.GetSectorName(3)},
        {ranking, 404, u""},
        {ranking, 601, u"Vitesse 1"},
        {ranking, 602, u"Vitesse 2"},
        {ranking, 603, u""},
        {ranking, 901, context.GetHeatName(1, false)},
        {ranking, 909, context.GetHeatName(9, false)},
        {ranking, 910, u""},
        {ranking, 99, u""},
        {ranking, 150, u""},
        {ranking, -1, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M().GetZoneHeaderText(c.kind, c.code), c.header)
            << "kind " << c.kind << " code " << c.code;
    EXPECT_FALSE(context.GetInterName(1).empty());
    EXPECT_NE(context.GetSectorName(3), u"");

    // The shots header comes from the event's own parameter once one is written. The reload is
    // needed for the mediator's cached copy to show it.
    TQXDbParameters& event = *context.GetDbParameters();
    WriteAsTimingProgram(event, {{"BIATHLON_SHOTS_TITLE", u"Tir couché"}});
    event.Reload();
    EXPECT_EQ(M().GetZoneHeaderText(ranking, 122), u"Tir couché");
}

// A zone code of 0 still takes zone 3: its header is empty and it is neither a rank nor a bib
// zone. Code 101 is a rank zone in the ranking grid, but not in the start list grid, where it is
// the order.
TEST_F(MediatorContentTest, ColumnHeadersFollowTheZones) {
    ShowRace();
    const int number = M().GetCompetitorTable()->NumberField();
    WriteZones({101, number, 0, 102});
    EXPECT_EQ(M().GetZoneCount(TMediator::GridRanking), 4);
    const struct {
        int kind, zone;
        WideString header;
        bool rank, bib;
    } cases[] = {
        {TMediator::GridRanking, 1, u"Clt", true, false},
        {TMediator::GridStartList, 1, u"Ordre", false, false},
        {TMediator::GridRanking, 2, M().GetCompetitorTable()->Caption(number), false, true},
        {TMediator::GridAtStart, 2, M().GetCompetitorTable()->Caption(number), false, true},
        {TMediator::GridRanking, 3, u"", false, false},
        {TMediator::GridLastFinished, 4, u"Temps", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.zone);
        EXPECT_EQ(M().GetGridHeaderText(c.kind, c.zone), c.header);
        EXPECT_EQ(M().IsRankZone(c.kind, c.zone), c.rank);
        EXPECT_EQ(M().IsBibZone(c.kind, c.zone), c.bib);
    }

    // Ranks by category and sex are framed in every grid.
    WriteZones({161, 162, 101});
    for (const int kind : {0, 1, 2, 3, 4}) {
        EXPECT_TRUE(M().IsRankZone(kind, 1)) << kind;
        EXPECT_TRUE(M().IsRankZone(kind, 2)) << kind;
        EXPECT_EQ(M().IsRankZone(kind, 3), kind != TMediator::GridStartList) << kind;
    }
}

// A parallel round heads the codes its own way. Codes that a normal race heads, such as 102 for
// "Temps" or 601 for "Vitesse 1", read empty here, and so do codes past those the round uses.
TEST_F(MediatorContentTest, AParallelEventHasItsOwnHeadersAndNoRankColumn) {
    TSampleEventOptions options;
    options.discipline = 15;
    options.competitors = 16;
    ShowRace(options);
    ASSERT_TRUE(M().IsParallelMode());
    TParameters& context = Context();
    const struct {
        int code;
        WideString header;
    } cases[] = {
        {101, u"Résultat"},
        {122, u"Manche 2"},
        {123, u"Manche 3"},
        {124, u""},
        {131, u"Manche 1"},
        {133, u"Manche 3"},
        {191, u""},
        {211, context.GetInterName(1)},
        {233, context.GetInterName(3)},
        {214, u""},
        {210, u""},
        {241, u""},
        {412, context.GetSectorName(2)},
        {419, u""},
        {102, u""},
        {601, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M().GetZoneHeaderText(TMediator::GridRanking, c.code), c.header) << c.code;

    // The time column of a single run is headed as the time.
    TQXManageParallel& round = *M().GetParallelManager();
    TQXDbParameters& event = *context.GetDbParameters();
    // With one run, code 121 is headed "Temps"; with two, it is "Manche 1". LoadParameters makes
    // the round take the reloaded run count, which the ASSERT checks before the header is read.
    for (const auto& [runs, header] : {std::pair{1, u"Temps"}, {2, u"Manche 1"}}) {
        WriteAsTimingProgram(event, {{"PARALLEL_RUN_NUMBER", Number(runs)}});
        event.Reload();
        round.LoadParameters();
        ASSERT_EQ(round.GetRunNumber(), runs);
        EXPECT_EQ(M().GetZoneHeaderText(TMediator::GridRanking, 121), header);
    }

    // In speaker mode the ranking grid holds the round table: per duel a
    // title row, two lanes and an empty row.
    M().SetSpeakerMode(true);
    // Sixteen competitors make 4 duels, and each duel gives a title row, two lanes and an empty
    // row: 4 × 4 = 16 rows. The start list stays at its minimum of 20.
    ASSERT_EQ(round.GetDuelCount(), 4);
    EXPECT_EQ(M().GetGridRowCount(TMediator::GridRanking), 16);
    EXPECT_EQ(M().GetGridRowCount(TMediator::GridStartList), 20);

    // Neither 101 nor 161 is a rank zone in a parallel round, so nothing in the ranking grid is
    // framed as a rank.
    WriteZones({101, 161});
    EXPECT_FALSE(M().IsRankZone(TMediator::GridRanking, 1));
    EXPECT_FALSE(M().IsRankZone(TMediator::GridRanking, 2));
}

// Only kinds 0 and 4 scroll, and only in speaker mode. Grid visibility and horizontal scrolling do
// not change across the loop.
TEST_F(MediatorContentTest, OnlyRankingAndStartListGridsScroll) {
    for (const bool speaker : {false, true}) {
        M().SetSpeakerMode(speaker);
        for (const int kind : {0, 1, 2, 3, 4, 10})
            EXPECT_EQ(M().IsGridScrolled(kind), speaker && (kind == 0 || kind == 4))
                << kind << " " << speaker;
    }
    EXPECT_TRUE(M().IsGridVisible());
    EXPECT_FALSE(M().IsGridScrolledHorizontally());
}

// The grid counts its title row among the rows it is given: every count
// holds it besides the rows drawn, or the last competitor is never shown.
TEST_F(MediatorContentTest, SpeakerModeRowCounts) {
    // Each count is the title row, plus one row per group title, plus each group's competitors,
    // with a floor of 20. For example, 1 + 30 = 31; 1 + 2 + 20 + 20 = 43 for the overlapping
    // groups; 1 + 2 + 10 = 13, raised to 20; and 1 + 2 + 19 = 22.
    ShowHeatRanking();
    M().SetSpeakerMode(true);
    const struct {
        int ranked;
        std::vector<std::pair<int, int>> filters; // bib ranges
        int rows;
    } cases[] = {
        {5, {}, 20},
        {30, {}, 31},
        {5, {{1, 5}}, 20},
        // The title row, three group titles and 25 competitors.
        {25, {{1, 10}, {11, 20}, {21, 25}}, 29},
        // Groups that share competitors or leave some out are counted as
        // the cells show them.
        {30, {{1, 20}, {11, 30}}, 43},
        {30, {{1, 5}, {6, 10}}, 20},
        {30, {{1, 9}, {10, 19}}, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        dialog->DeleteFilters();
        for (const auto& [from, to] : c.filters)
            dialog->AddNumberFilter(u"group", from, to);
        RankOnly(c.ranked);
        M().LoadClassificationSettings();
        EXPECT_EQ(M().GetGridRowCount(TMediator::GridRanking), c.rows);
        // With more than one group, the ranking's own filter is off, and the groups are drawn by
        // the mediator instead.
        if (c.filters.size() > 1) {
            EXPECT_FALSE(M().GetRanking()->IsFilterOn());
        }
    }
    // The start list keeps its floor of 20, or starters + 1 for the title row. Kinds 1, 2, 3 and
    // 10 have no speaker-mode rows at all.
    const int starters = M().GetStartList()->Count();
    EXPECT_EQ(M().GetGridRowCount(TMediator::GridStartList), std::max(20, starters + 1));
    for (const int kind : {1, 2, 3, 10})
        EXPECT_EQ(M().GetGridRowCount(kind), 0) << kind;
}

// Ranks within the category and the sex, checked against the order in which
// the bibs were timed.
TEST_F(MediatorContentTest, RanksWithinCategoryAndSex) {
    // Expected ranks are built by counting, per category and per sex, the bibs in the order 1 to
    // 12 in which they were timed. Bib 13 has no result and bib 999 does not exist, so both rank
    // 0. The size check makes sure the race has more than one category, so the ranks really differ
    // from the overall order.
    ShowHeatRanking();
    RankAndTick(12);
    std::map<WideString, int> byCategory;
    std::map<int, int> bySex;
    for (int bib = 1; bib <= 12; ++bib) {
        const TSampleCompetitor& competitor = *race.Competitor(bib);
        EXPECT_EQ(M().GetCategoryRank(bib), ++byCategory[competitor.category]) << bib;
        EXPECT_EQ(M().GetSexRank(bib), ++bySex[competitor.sex]) << bib;
    }
    EXPECT_GT(byCategory.size(), 1u);
    EXPECT_EQ(M().GetCategoryRank(13), 0);
    EXPECT_EQ(M().GetSexRank(999), 0);
}

} // namespace
