// The data cells of the ranking, start-list and live grids on a sample race:
// which competitor a row shows (pages, filter groups, lists counted from the
// bottom), what each content code shows, and the colours the cells choose.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dbcompetitors.h"
#include "event/parameters.h"
#include "tests/display/cells/cells_fixture.h"

using platform::fsBold;

namespace {
constexpr int Ranking = TMediator::GridRanking;
constexpr int Finished = TMediator::GridLastFinished;
constexpr int Running = TMediator::GridRunning;
constexpr int AtStart = TMediator::GridAtStart;
constexpr int StartList = TMediator::GridStartList;
} // namespace

TEST_F(CellsTest, NothingBeforeAnEventIsLoaded) {
    BuildRace("Race", TSampleEventOptions());
    M().SetEventDirectoryAndServer(WidePath("Race"), u"");
    ASSERT_FALSE(M().IsEventLoaded());
    platform::TRecordingCanvas canvas;
    EXPECT_EQ(C().GetGridCellText(Ranking, 1, 1, {0, 0, 80, 20}, canvas), u"");
    EXPECT_EQ(Text(Ranking, cfNumber, 1), u"");
}

// Rows of a paged ranking: row r of page p is position (p - 1) x lines + r;
// rows before the first or past the last have no competitor.
TEST_F(CellsTest, ARankingRowShowsThePositionOfItsPage) {
    ShowHeatRanking();
    RankOnly(25); // bib i timed 60 s + 10 (i - 1) ms: position i
    M().SetGridRowsPerPage(Ranking, 10);
    M().Tick();
    M().SetGridRowsPerPage(Ranking, 10);
    M().HandleKey(TMediator::KeyPageDown);
    M().HandleKey(TMediator::KeyPageDown);
    ASSERT_EQ(M().GetCurrentPage(), 3);

    struct Case {
        int row;
        int code;
        WideString text;
    };
    const std::vector<Case> cases = {
        {1, cfNumber, u"21"}, {1, 101, u"21"},
        {5, 101, u"25"},      {1, cfLastName, race.Competitor(21)->lastName},
        {1, 102, u"1:00.20"}, {1, 141, u"1:00"},
        {5, 103, u"+0.24"},   {5, 142, u"+0"}, // under a second in whole seconds
        {6, cfNumber, u""},   {0, cfNumber, u""},
        {-2, 101, u""},       {1, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " code " << c.code);
        EXPECT_EQ(Text(Ranking, c.code, c.row), c.text);
    }
    // The grid's zones name the codes.
    WriteTiming(
        {{"PANOVIS_ZONE_COUNT", 2}, {"PANOVIS_ZONE1", cfLastName}, {"PANOVIS_ZONE2", cfNumber}});
    clock.Advance(TMediator::EventPollMs);
    M().Tick();
    platform::TRecordingCanvas canvas;
    EXPECT_EQ(C().GetGridCellText(Ranking, 1, 5, {0, 0, 80, 20}, canvas),
              race.Competitor(25)->lastName);
    EXPECT_EQ(C().GetGridCellText(Ranking, 2, 5, {0, 0, 80, 20}, canvas), u"25");
}

// Competitors level with the leader share its rank and show no gap; a
// penalty counts in the time.
TEST_F(CellsTest, ALeadersOwnGapAndAnEqualTimeShowNothing) {
    ShowHeatRanking();
    Line("START_I");
    Line("I;1;0;60000");
    Line("I;2;0;60000");
    Line("I;3;0;61000;500"); // half a second of penalty
    M().Tick();
    EXPECT_EQ(Column(Ranking, 101, 3), (std::vector<WideString>{u"1", u"1", u"3"}));
    EXPECT_EQ(Column(Ranking, 103, 3), (std::vector<WideString>{u"", u"", u"+1.50"}));
    // The time with the penalty, the penalty, the ski time without it.
    EXPECT_EQ(Text(Ranking, 102, 3), u"1:01.50");
    EXPECT_EQ(Text(Ranking, 104, 3), u"0.50");
    EXPECT_EQ(Text(Ranking, 121, 3), u"1:01.00");
    EXPECT_EQ(Text(Ranking, 104, 1), u"");
    EXPECT_EQ(Text(Ranking, 122, 3), u""); // no shooting in this program
    // Outside the running grid the colours are the row's.
    const Drawn third = Cell(Ranking, 103, 3);
    EXPECT_EQ(third.font, RowFont);
    EXPECT_EQ(third.brush, RowBrush);
}

// Two filters: each group is led by its title (code 38 only, bold and two
// points larger), its competitors ranked within the group.
TEST_F(CellsTest, FilterGroupsFollowEachOtherWithTheirTitles) {
    ShowHeatRanking();
    RankOnly(10);
    dialog->AddNumberFilter(u"Under 4", 1, 3);
    dialog->AddNumberFilter(u"Four and five", 4, 5);
    M().LoadClassificationSettings();
    M().Tick();
    M().SetGridRowsPerPage(Ranking, 20);

    using V = std::vector<WideString>;
    EXPECT_EQ(Column(Ranking, cfNumber, 8), (V{u"", u"1", u"2", u"3", u"", u"4", u"5", u""}));
    EXPECT_EQ(Column(Ranking, 101, 8), (V{u"", u"1", u"2", u"3", u"", u"1", u"2", u""}));
    // Gaps within the group: bib 4 leads its group.
    EXPECT_EQ(Column(Ranking, 103, 8), (V{u"", u"", u"+0.01", u"+0.02", u"", u"", u"+0.01", u""}));

    const Drawn title1 = Cell(Ranking, TMediatorCells::FilterTitleCode, 1);
    EXPECT_EQ(title1.text, u"Under 4");
    EXPECT_TRUE(title1.style & fsBold);
    EXPECT_EQ(title1.size, RowFontSize + 2);
    EXPECT_EQ(Text(Ranking, TMediatorCells::FilterTitleCode, 5), u"Four and five");
    const Drawn otherTitleCell = Cell(Ranking, 101, 5);
    EXPECT_EQ(otherTitleCell.text, u"");
    EXPECT_FALSE(otherTitleCell.style & fsBold);
    // Past the last group no filter stays applied.
    EXPECT_EQ(Text(Ranking, cfNumber, 9), u"");
    EXPECT_FALSE(M().GetRanking()->IsFilterOn());

    // The groups follow the ranking: emptied, then one competitor more in
    // the first group than before.
    Line("START_I");
    M().Tick();
    EXPECT_EQ(Column(Ranking, TMediatorCells::FilterTitleCode, 3),
              (V{u"Under 4", u"Four and five", u""}));
    RankOnly(10);
    Line("I;11;0;50000");
    dialog->list.Clear();
    dialog->owned.clear();
    dialog->AddNumberFilter(u"Under 4", 1, 3);
    dialog->AddNumberFilter(u"Four and more", 4, 11);
    M().LoadClassificationSettings();
    M().Tick();
    EXPECT_EQ(Column(Ranking, cfNumber, 6), (V{u"", u"1", u"2", u"3", u"", u"11"}));
    EXPECT_EQ(Text(Ranking, TMediatorCells::FilterTitleCode, 5), u"Four and more");
}

// The running and at-start grids fill from their bottom row up; the
// finished grid from the top.
TEST_F(CellsTest, LiveListsAreCountedAsTheGridsShowThem) {
    ShowRace();
    M().SetGridRowsPerPage(Running, 5);
    M().SetGridRowsPerPage(AtStart, 4);
    Line("R;20;35990000;21;35995000;22;35999000");
    Line("S;30;31");
    Line("F;15;35900000;16;35950000");
    M().Tick();
    ASSERT_EQ(Items(M().GetRunningList()), (std::vector<int>{20, 21, 22}));

    using V = std::vector<WideString>;
    EXPECT_EQ(Column(Running, cfNumber, 6), (V{u"", u"", u"22", u"21", u"20", u""}));
    EXPECT_EQ(Column(AtStart, cfNumber, 4), (V{u"", u"", u"31", u"30"}));
    EXPECT_EQ(Column(Finished, cfNumber, 3), (V{u"15", u"16", u""}));
    EXPECT_EQ(Text(Running, cfNumber, 0), u"");
}

// A status wins over any time; the running time is the race clock's time
// of day less the start, only in the running grid and only once the clock
// is synchronised.
TEST_F(CellsTest, StatusesAndRunningTimes) {
    ShowHeatRanking();
    M().SetGridRowsPerPage(Running, 3);
    Line("START_I");
    Line("I;12;0;60000");
    Line("I;14;2"); // DNF, no time
    Line("R;14;35950000;20;35950000");
    M().Tick();
    ASSERT_EQ(Items(M().GetRunningList()), (std::vector<int>{14, 20}));
    // Not synchronised: no running time.
    EXPECT_EQ(Text(Running, 102, 2), u"");

    Line("SYNC;36000000");
    clock.Advance(2345);
    M().Tick();
    EXPECT_EQ(Text(Running, 102, 3), u"DNF");
    EXPECT_EQ(Text(Running, 102, 2), u"52.3 ");
    EXPECT_EQ(Text(Running, 141, 2), u"52");
    // Other grids show the status too, and no running time.
    M().SetGridRowsPerPage(Running, 0);
    Line("F;14;36000000;20;36000000");
    M().Tick();
    EXPECT_EQ(Text(Finished, 102, 1), u"DNF");
    EXPECT_EQ(Text(Finished, 102, 2), u"");
}

// In the running grid the finishers of the finish window are coloured: the
// leader green with its advance, the others light red with their gap.
TEST_F(CellsTest, FreshFinishersShowLeaderAndGapColours) {
    ShowHeatRanking();
    M().SetGridRowsPerPage(Running, 2);
    Line("START_I");
    Line("I;12;0;60000");
    Line("I;13;0;61500");
    Line("SYNC;36000000");
    Line("F;12;35999000;13;36000000");
    M().Tick();
    ASSERT_EQ(Items(M().GetRunningList()), (std::vector<int>{13, 12}));

    struct Case {
        int row;
        int code;
        WideString text;
        TColor font;
    };
    const std::vector<Case> cases = {
        {1, 102, u"1:00.00", TMediatorCells::Green},
        {1, 103, u"-1.50", TMediatorCells::Green},
        {2, 102, u"1:01.50", TMediatorCells::LightRed},
        {2, 103, u"+1.50", TMediatorCells::LightRed},
        {2, 142, u"+1", TMediatorCells::LightRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " code " << c.code);
        const Drawn drawn = Cell(Running, c.code, c.row);
        EXPECT_EQ(drawn.text, c.text);
        EXPECT_EQ(drawn.font, c.font);
    }
}

// A competitor on course is compared with the leader at the last
// intermediate both passed.
TEST_F(CellsTest, GapsOnCourseAreTakenAtTheLastCommonIntermediate) {
    ShowHeatRanking();
    M().SetGridRowsPerPage(Running, 1);
    M().SetGridRowsPerPage(AtStart, 1);
    Line("START_I");
    Line("I;1;0;60000;0;20000;40000");
    Line("R;7;35990000");
    Line("S;8");
    M().Tick();

    struct Case {
        const char* inters; // the on-course line's fields after the bib
        WideString text;
        TColor font;
    };
    const std::vector<Case> cases = {
        {"0;0;0;19500", u"(-0.50)", TMediatorCells::Green},
        {"0;0;0;20000;41250", u"(+1.25)", TMediatorCells::LightRed},
        {"0;0;0;20000", u"", RowFont},
        {"0;0;0;0;38000", u"", RowFont}, // intermediate 1 missed: no common one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inters);
        Line(std::string("I;7;") + c.inters);
        M().Tick();
        const Drawn drawn = Cell(Running, 103, 1);
        EXPECT_EQ(drawn.text, c.text);
        EXPECT_EQ(drawn.font, c.font);
    }
    // At the start, without intermediates: level with the leader.
    EXPECT_EQ(Text(AtStart, 103, 1), u"");
    EXPECT_EQ(Text(AtStart, cfNumber, 1), u"8");
}

// Intermediate and sector times; in the running grid green when as fast as
// the leader there.
TEST_F(CellsTest, IntermediatesAndSectors) {
    ShowHeatRanking();
    M().SetGridRowsPerPage(Running, 1);
    Line("START_I");
    Line("I;1;0;60000;0;20000;40000");
    Line("I;2;0;61000;0;21000;39000");
    Line("F;2;0");
    Line("SYNC;36000000");
    M().Tick();
    // Bib 2 is second in the ranking.
    struct Case {
        int code;
        WideString text;
    };
    const std::vector<Case> ranking = {
        {201, u"21.00"}, {202, u"39.00"}, {203, u""}, // only two intermediates
        {401, u"21.00"}, {402, u"18.00"}, {403, u"22.00"}, {404, u""},
    };
    for (const Case& c : ranking) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Text(Ranking, c.code, 2), c.text);
    }
    Line("R;2;35900000");
    Line("F;");
    M().Tick();
    ASSERT_EQ(Items(M().GetRunningList()), (std::vector<int>{2}));
    const std::vector<std::pair<int, TColor>> colours = {
        {201, TMediatorCells::LightRed}, {202, TMediatorCells::Green},
        {401, TMediatorCells::LightRed}, {402, TMediatorCells::Green},
        {403, TMediatorCells::LightRed},
    };
    for (const auto& [code, colour] : colours) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Cell(Running, code, 1).font, colour);
    }
}

// The start-list grid: the line in the rank column, a ranked competitor's
// time followed by its rank.
TEST_F(CellsTest, AStartListShowsLinesAndRankedTimes) {
    ShowHeatRanking();
    M().SetGridRowsPerPage(StartList, 10);
    TQXDbStartList& list = *M().GetStartList();
    ASSERT_GE(list.Count(), 3);
    const int bib = list.NumberAt(3);
    Line("START_I");
    Line("I;" + std::to_string(bib) + ";0;59000");
    Line("I;" + std::to_string(list.NumberAt(1)) + ";0;58000");
    M().Tick();
    EXPECT_EQ(Text(StartList, cfNumber, 3), W(bib));
    EXPECT_EQ(Text(StartList, 101, 3), u"3");
    EXPECT_EQ(Text(StartList, 102, 3), u"59.00 (2)");
    EXPECT_EQ(Text(StartList, 141, 3), u"59 (2)");
    EXPECT_EQ(Text(StartList, 102, 2), u"");
}

// Medals: the base time plus each medal's points in hundredths of a percent.
TEST_F(CellsTest, MedalsByTheirLimitsOverTheBaseTime) {
    BuildRace("Race", TSampleEventOptions());
    {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(WidePath("Race/Online.qxdb"), u"", u"", false));
        TQXDbParameters online(false, "TPARAMETERS", "Parameters");
        online.SetDb(&db);
        online.WriteWideString("MEDALS1", u"Gold");
        online.WriteInteger("POINTS1", 1000);
        online.WriteWideString("MEDALS2", u"Silver");
        online.WriteInteger("POINTS2", 2500);
        online.WriteWideString("MEDALS3", u""); // skipped though it has points
        online.WriteInteger("POINTS3", 3000);
    }
    Show("Race");
    dialog->choice = 1;
    M().LoadClassificationSettings();
    GetParameters()->GetDbParameters()->WriteInteger(
        "HEADER_ESF_BASE_TIME" + std::to_string(M().GetHeat()), 60000);

    struct Case {
        int time;
        WideString medal;
    };
    const std::vector<Case> cases = {
        {60000, u"Gold"}, {66000, u"Gold"}, {66010, u"Silver"}, {75000, u"Silver"}, {75010, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Line("START_I");
        Line("I;5;0;" + std::to_string(c.time));
        M().Tick();
        EXPECT_EQ(Text(Ranking, 131, 1), c.medal);
    }
}

// The event ranking: the result of each counted heat.
TEST_F(CellsTest, HeatResultsOfTheEventRanking) {
    ShowRace();
    dialog->choice = 2;
    M().LoadClassificationSettings();
    M().Tick();
    const TSampleHeat& first = race.heats[0];
    int checked = 0;
    for (const TSampleStart& line : first.lines) {
        const int row = M().GetRanking()->IndexOf(line.bib);
        if (line.bib == 0 || row == 0 || line.status != 0 || line.time == 0 || !line.written)
            continue;
        M().SetGridRowsPerPage(Ranking, row);
        SCOPED_TRACE(line.bib);
        EXPECT_EQ(Text(Ranking, cfNumber, row), W(line.bib));
        EXPECT_EQ(Text(Ranking, 901, row), FormatCellTime(line.time, RaceTimeFormatName(4, false)));
        if (++checked == 3)
            break;
    }
    EXPECT_EQ(checked, 3);
}

// Ranks within the category and the sex, in a smaller font.
TEST_F(CellsTest, CategoryAndSexRanks) {
    ShowHeatRanking();
    RankOnly(20);
    M().Tick();
    M().SetGridRowsPerPage(Ranking, 20);
    const Drawn first = Cell(Ranking, 161, 1);
    EXPECT_EQ(first.text, u"1");
    EXPECT_EQ(first.size, RowFontSize - 2);
    EXPECT_EQ(Text(Ranking, 162, 1), u"1");
    // The first of the other sex is ranked 1 among them.
    const int sex = race.Competitor(1)->sex;
    for (int bib = 2; bib <= 20; ++bib)
        if (race.Competitor(bib)->sex != sex) {
            EXPECT_EQ(Text(Ranking, 162, bib), u"1");
            break;
        }
}

// The bib searched with F3 is highlighted in the bib column.
TEST_F(CellsTest, TheSearchedBibIsHighlighted) {
    ShowHeatRanking();
    RankOnly(5);
    M().Tick();
    popupAnswer = 3;
    M().SetSpeakerMode(true);
    M().HandleKey(TMediator::KeyF3);
    ASSERT_EQ(M().GetSearchedBib(), 3);
    EXPECT_EQ(Cell(Ranking, cfNumber, 3).brush, TMediatorCells::SearchedBibBrush);
    EXPECT_EQ(Cell(Ranking, cfNumber, 2).brush, RowBrush);
    EXPECT_EQ(Cell(Ranking, cfLastName, 3).brush, RowBrush);
}
