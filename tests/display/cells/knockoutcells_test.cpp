// The knock-out round tables of the ranking grid in parallel and ski-cross
// events, on sample races shown by the mediator: blocks of a title row, the
// lanes and an empty row across pages, the titles of the final round, the
// result colours, the run columns, and which grids show a table.

#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "event/dbcompetitors.h"
#include "event/parameters.h"
#include "rules/externqualifclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "tests/display/cells/cells_fixture.h"
#include "tests/support/db_fixtures.h"

namespace {

constexpr int Ranking = TMediator::GridRanking;
constexpr int kParallel = 15;
constexpr int kCross = 142;

} // namespace

class KnockoutCellsTest : public CellsTest {
protected:
    // The round of the race shown, the table paged by 10 rows, the name
    // column the widest (it carries the block titles).
    void ShowKnockout(int discipline, int currentHeat = 0) {
        const std::string name =
            "Race" + std::to_string(discipline) + "_" + std::to_string(currentHeat);
        BuildRace(name, KnockoutRace(discipline, currentHeat));
        Show(name);
        M().SetPaging(0, 9999999, 9999999);
        WriteTiming({{"PANOVIS_ZONE_COUNT", 3},
                     {"PANOVIS_ZONE1", cfNumber},
                     {"PANOVIS_ZONE_WIDTH1", 5},
                     {"PANOVIS_ZONE2", cfLastName},
                     {"PANOVIS_ZONE_WIDTH2", 30},
                     {"PANOVIS_ZONE3", 101},
                     {"PANOVIS_ZONE_WIDTH3", 10}});
        clock.Advance(TMediator::EventPollMs);
        M().Tick();
        ASSERT_EQ(M().GetWidestZoneContent(), cfLastName);
        M().SetGridRowsPerPage(Ranking, 10);
    }
    const TSampleHeat& Round() { return race.heats[static_cast<size_t>(M().GetHeat() - 1)]; }
    WideString BibText(size_t line) {
        const int bib = Round().lines.at(line).bib;
        return bib != 0 ? W(bib) : WideString();
    }
    // The timing program writes the time of run 1 and the second data value
    // (the gap it computed, which may be negative) of a bib it timed; the
    // mediator reads them at its next reload.
    void WriteRun(int bib, int time, int gap) {
        TQXDbTimeInfos& run = *M().GetParallelManager()->GetRunTimeInfos(1);
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(run.GetDb()->FileName(), u"", u"", false));
        ForeignWrite(db, run.TableName(),
                     {"UPDATE " + run.TableName() + " SET " +
                      run.FieldName(TQXDbTimeInfos::FieldTime) + "=" + std::to_string(time) + ", " +
                      run.FieldName(TQXDbTimeInfos::FieldFirstData + 1) + "=" +
                      std::to_string(gap) + " WHERE C_NUM=" + std::to_string(bib)});
        clock.Advance(TMediator::TimeInfosReloadMs);
        M().Tick();
    }
};

// Four duels paged by 10 rows: page 1 holds duels 1 and 2 whole and the
// title and first lane of duel 3; page 2 starts with its second lane.
TEST_F(KnockoutCellsTest, ParallelDuelsRunAcrossPages) {
    ShowKnockout(kParallel);
    ASSERT_EQ(M().GetParallelManager()->GetDuelCount(), 4);
    ASSERT_LT(M().GetHeat(), GetParameters()->GetHeatNumber());

    using V = std::vector<WideString>;
    EXPECT_EQ(Column(Ranking, cfNumber, 10), (V{u"", BibText(0), BibText(1), u"", u"", BibText(2),
                                                BibText(3), u"", u"", BibText(4)}));
    const WideString serie = W("S\xC3\xA9rie ");
    EXPECT_EQ(Column(Ranking, cfLastName, 10),
              (V{serie + u"1", race.Competitor(Round().lines[0].bib)->lastName,
                 race.Competitor(Round().lines[1].bib)->lastName, u"", serie + u"2",
                 race.Competitor(Round().lines[2].bib)->lastName,
                 race.Competitor(Round().lines[3].bib)->lastName, u"", serie + u"3",
                 race.Competitor(Round().lines[4].bib)->lastName}));

    M().HandleKey(TMediator::KeyPageDown);
    ASSERT_EQ(M().GetCurrentPage(), 2);
    EXPECT_EQ(Column(Ranking, cfNumber, 8),
              (V{BibText(5), u"", u"", BibText(6), BibText(7), u"", u"", u""}));
    EXPECT_EQ(Text(Ranking, cfLastName, 3), serie + u"4");
    EXPECT_EQ(Text(Ranking, cfLastName, 7), u""); // past the last duel
}

// A title row is drawn inverted in every column; only the widest carries
// the text.
TEST_F(KnockoutCellsTest, TitleRowsAreInverted) {
    ShowKnockout(kParallel);
    for (const int code : {int{cfNumber}, int{cfLastName}, 101}) {
        SCOPED_TRACE(code);
        const Drawn title = Cell(Ranking, code, 5);
        EXPECT_EQ(title.font, InvertColor(RowFont));
        EXPECT_EQ(title.brush, InvertColor(RowBrush));
        const Drawn lane = Cell(Ranking, code, 6);
        EXPECT_EQ(lane.brush, RowBrush);
    }
}

// The last round: the final, then the small final.
TEST_F(KnockoutCellsTest, TheLastRoundHasAFinalAndASmallFinal) {
    ShowKnockout(kParallel, 4);
    ASSERT_EQ(M().GetHeat(), GetParameters()->GetHeatNumber());
    EXPECT_EQ(Text(Ranking, cfLastName, 1), u"Finale");
    EXPECT_EQ(Text(Ranking, cfLastName, 5), u"Petite Finale");
    EXPECT_EQ(Text(Ranking, cfNumber, 1), u"");
}

// A parallel event shows nothing in its other grids.
TEST_F(KnockoutCellsTest, OnlyTheRankingGridShowsAParallelRound) {
    ShowKnockout(kParallel);
    ASSERT_EQ(Text(Ranking, cfNumber, 2), BibText(0));
    for (const int kind : {1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Text(kind, cfNumber, 2), u"");
        EXPECT_EQ(Text(kind, cfLastName, 1), u"");
    }
}

// The result in green for the winner; the run time; the gap of a run with
// its sign.
TEST_F(KnockoutCellsTest, ParallelResultsAndRunColumns) {
    ShowKnockout(kParallel);
    TQXManageParallel& manager = *M().GetParallelManager();
    // Duel 1, rows 2 and 3, raced and written.
    ASSERT_TRUE(Round().lines[0].written && Round().lines[1].written);
    const int a = manager.GetBibAt(1, 1), b = manager.GetBibAt(1, 2);
    WriteRun(a, 25000, -1500);
    WriteRun(b, 26500, 1500);
    ASSERT_EQ(manager.GetDuelResult(a), 1);
    ASSERT_EQ(manager.GetDuelResult(b), 2);

    ASSERT_EQ(Text(Ranking, cfNumber, 2), W(a));
    const Drawn winner = Cell(Ranking, 101, 2);
    EXPECT_EQ(winner.font, TMediatorCells::Green);
    EXPECT_EQ(winner.text, manager.GetResultText(a));
    EXPECT_EQ(Cell(Ranking, 101, 3).font, RowFont);

    struct Case {
        int row;
        int code;
        WideString text;
    };
    const std::vector<Case> cases = {
        {2, 121, u"25.00"}, {3, 121, u"26.50"}, {2, 191, u"-1.50"}, {3, 191, u"+1.50"},
        {2, 122, u""},      {2, 411, u"25.00"}, // the only sector: start to finish
        {2, 211, u""},      {2, 141, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " code " << c.code);
        EXPECT_EQ(Text(Ranking, c.code, c.row), c.text);
    }
    WriteRun(a, 25000, 0);
    EXPECT_EQ(Text(Ranking, 191, 2), u"");
}

// Ski cross: heats of four, places 1 and 2 qualify in green; the table is
// in every live grid too; the start-list grid shows the qualification.
TEST_F(KnockoutCellsTest, SkicrossHeatsQualifyTheirBetterHalf) {
    ShowKnockout(kCross);
    TQXManageSkicross& manager = *M().GetSkicrossManager();
    const int per = manager.GetNumberBySerie();
    ASSERT_EQ(per, 4);
    M().SetGridRowsPerPage(Ranking, 6 * manager.GetHeatCount());

    int placed = 0;
    for (int heat = 1; heat <= manager.GetHeatCount(); ++heat)
        for (int lane = 1; lane <= per; ++lane) {
            const int bib = manager.GetBibAt(heat, lane);
            const int row = (heat - 1) * (per + 2) + lane + 1;
            SCOPED_TRACE(testing::Message() << "heat " << heat << " lane " << lane);
            ASSERT_EQ(Text(Ranking, cfNumber, row), bib ? W(bib) : WideString());
            if (bib == 0)
                continue;
            const int place = manager.GetPlace(bib);
            const Drawn result = Cell(Ranking, 101, row);
            EXPECT_EQ(result.text, manager.GetResultText(bib));
            EXPECT_EQ(result.font, place > 0 && place <= per / 2 ? TMediatorCells::Green : RowFont);
            placed += place > 0 ? 1 : 0;
        }
    EXPECT_GT(placed, 0);
    EXPECT_EQ(Text(Ranking, cfLastName, 1), W("S\xC3\xA9rie 1"));
    EXPECT_EQ(Text(Ranking, 102, 2), u""); // no other code from 100 up

    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Text(kind, cfNumber, 2), Text(Ranking, cfNumber, 2));
    }

    TQXDbStartList& qualification = *M().GetQualifStartList();
    ASSERT_GT(qualification.Count(), 0);
    const int first = qualification.NumberAt(1);
    EXPECT_EQ(Text(TMediator::GridStartList, cfNumber, 1), W(first));
    ASSERT_NE(M().GetQualifRanking(), nullptr);
    EXPECT_EQ(
        Text(TMediator::GridStartList, 101, 1),
        FormatCellTime(M().GetQualifRanking()->GetQualifTime(first), RaceTimeFormatName(4, false)));
}
