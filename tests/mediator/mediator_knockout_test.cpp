// The knock-out events: a parallel and a ski-cross race get their round
// managers on the heat's own tables and the ski-cross race its qualifying
// ranking; the final ranking is asked with record keys; the "P" lines reach
// the runs of a parallel round over a real connection; the ten-second reload
// reads the timing program's writes without losing the live values; and
// the pages follow the round table.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"
#include "event/parameters.h"
#include "rules/eventparallelclassification.h"
#include "rules/externqualifclassification.h"
#include "rules/manageparallel.h"
#include "rules/manageskicross.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"

#include <algorithm>

using nettest::LoopbackTcpServer;
using nettest::WaitUntil;

namespace {

constexpr int kParallel = 15;
constexpr int kCross = 142;

} // namespace

class MediatorKnockoutTest : public MediatorTest {
protected:
    void ShowKnockout(int discipline, int currentHeat = 0, const WideString& host = u"",
                      int port = 0) {
        const std::string name =
            "Race" + std::to_string(discipline) + "_" + std::to_string(currentHeat);
        BuildRace(name, KnockoutRace(discipline, currentHeat));
        Show(name, host, port);
        // No page turns unless a test asks for them.
        M().SetPaging(0, 9999999, 9999999);
    }
    // The round shown.
    const TSampleHeat& Round() { return race.heats[static_cast<size_t>(M().GetHeat() - 1)]; }

    // A bib of the round shown whose result the timing program has not
    // written yet (the `n`-th of them).
    int UnwrittenBib(int n = 0) {
        for (const TSampleStart& line : Round().lines)
            if (!line.written && line.bib != 0 && n-- == 0)
                return line.bib;
        ADD_FAILURE() << "no unwritten bib";
        return 0;
    }

    // The timing program writes a time-info table of the event on a
    // connection of its own.
    void TimingProgramWrites(const TQXDbCustomTimeInfos& shown,
                             const std::function<void(TQXDbTimeInfos&)>& writes) {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(shown.GetDb()->FileName(), u"", u"", false));
        TQXDbTimeInfos table(false, shown.TableName());
        table.SetDb(&db);
        table.Load();
        writes(table);
    }

    // Runs the tick of a time-info reload; answers the steps of the ranking
    // grids' content counter.
    int AfterReload() {
        const int before = M().GetContentVersion(TMediator::GridRanking);
        clock.Advance(TMediator::TimeInfosReloadMs);
        M().Tick();
        return M().GetContentVersion(TMediator::GridRanking) - before;
    }
};

// ------------------------------------------------------------ event load

TEST_F(MediatorKnockoutTest, AParallelRoundIsManagedOnTheHeatsStartList) {
    ShowKnockout(kParallel);
    ASSERT_TRUE(M().IsParallelMode());
    TQXManageParallel* manager = M().GetParallelManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(M().GetSkicrossManager(), nullptr);
    EXPECT_EQ(M().GetQualifRanking(), nullptr);

    // Round 2 of four: the quarter-finals, four duels of two lanes.
    EXPECT_EQ(manager->GetLevel(), 3);
    EXPECT_EQ(manager->GetDuelCount(), 4);
    EXPECT_EQ(manager->GetStartList(), M().GetStartList());
    EXPECT_EQ(M().GetKnockoutRowCount(), 16);
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int duel = static_cast<int>(i) / 2 + 1, lane = static_cast<int>(i) % 2 + 1;
        EXPECT_EQ(manager->GetBibAt(duel, lane), lines[i].bib) << "line " << i + 1;
        if (lines[i].written) {
            EXPECT_EQ(
                manager->GetRunTimeInfos(1)->ValueInt(lines[i].bib, TQXDbTimeInfos::FieldTime),
                lines[i].time)
                << "line " << i + 1;
        }
    }

    // A reload builds the round again on the new tables.
    M().OpenEventDatabase();
    ASSERT_NE(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetParallelManager()->GetStartList(), M().GetStartList());
    EXPECT_EQ(M().GetParallelManager()->GetBibAt(1, 1), lines[0].bib);
}

TEST_F(MediatorKnockoutTest, ASkicrossRoundIsSeededFromTheMediatorsQualifyingRanking) {
    ShowKnockout(kCross);
    ASSERT_TRUE(M().IsSkicrossMode());
    TQXManageSkicross* manager = M().GetSkicrossManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(M().GetParallelManager(), nullptr);
    TExternQualifClassification* qualifying = M().GetQualifRanking();
    ASSERT_NE(qualifying, nullptr);
    ASSERT_GT(qualifying->GetCount(), 0);

    // Round 2 of three: the semi-finals, two heats of four on the
    // mediator's start list and result table.
    EXPECT_EQ(manager->GetLevel(), 2);
    EXPECT_EQ(manager->GetHeatCount(), 2);
    EXPECT_EQ(manager->GetNumberBySerie(), 4);
    EXPECT_EQ(manager->GetStartList(), M().GetStartList());
    EXPECT_EQ(manager->GetTimeInfos(), M().GetTimeInfos());
    EXPECT_EQ(M().GetKnockoutRowCount(), 12);

    std::map<int, int> seeds;
    for (int p = 1; p <= qualifying->GetCount(); ++p)
        seeds[qualifying->GetBibAt(p)] = p;
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_EQ(lines.size(), 8u);
    bool seedsReorder = false;
    for (int heat = 1; heat <= 2; ++heat) {
        std::vector<std::pair<int, int>> bySeed; // seed, lane
        for (int lane = 1; lane <= 4; ++lane) {
            const TSampleStart& line = lines[static_cast<size_t>((heat - 1) * 4 + lane - 1)];
            EXPECT_EQ(manager->GetBibAt(heat, lane), line.bib);
            if (line.written) {
                EXPECT_EQ(manager->GetPlace(line.bib), line.status == 0 ? line.place : 0);
            }
            ASSERT_EQ(seeds.count(line.bib), 1u) << line.bib;
            bySeed.push_back({seeds[line.bib], lane});
        }
        std::sort(bySeed.begin(), bySeed.end());
        for (size_t order = 0; order < bySeed.size(); ++order) {
            const int lane = bySeed[order].second;
            const int bib = manager->GetBibAt(heat, lane);
            EXPECT_EQ(manager->GetSeedOrderInHeat(bib), static_cast<int>(order) + 1) << bib;
            seedsReorder |= lane != static_cast<int>(order) + 1;
        }
    }
    // Without seeds the order would be the lanes': the race must tell them
    // apart.
    EXPECT_TRUE(seedsReorder);
}

TEST_F(MediatorKnockoutTest, ATimedEventHasNoRounds) {
    ShowRace();
    EXPECT_EQ(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetSkicrossManager(), nullptr);
    EXPECT_EQ(M().GetQualifRanking(), nullptr);
    EXPECT_EQ(M().GetKnockoutRowCount(), 0);
    EXPECT_EQ(M().GetRankingEntry(12), 12);
}

// ------------------------------------------------------------ final ranking

// The knock-out ranking holds record keys: a filter of bibs, the search of
// F3 and the live lines reach it through the keys of their bibs.
TEST_F(MediatorKnockoutTest, TheFinalRankingIsAskedWithRecordKeys) {
    ShowKnockout(kParallel);
    dialog->choice = 2;
    M().LoadClassificationSettings();
    TQXClassification& ranking = *M().GetRanking();
    ASSERT_TRUE(ranking.HoldsRecordKeys());
    ASSERT_GT(ranking.Count(), 8);

    std::vector<int> bibsUpTo8;
    for (int i = 1; i <= ranking.Count(); ++i) {
        const int bib = M().GetRankingBib(ranking.Item(i));
        ASSERT_NE(bib, 0);
        EXPECT_EQ(M().GetRankingEntry(bib), ranking.Item(i));
        EXPECT_NE(ranking.Item(i), bib) << "record keys must differ from bibs here";
        if (bib <= 8)
            bibsUpTo8.push_back(bib);
    }
    ASSERT_FALSE(bibsUpTo8.empty());

    dialog->AddNumberFilter(u"Top 8", 1, 8);
    M().LoadClassificationSettings();
    ASSERT_TRUE(ranking.IsFilterOn());
    std::vector<int> shown;
    for (int i = 1; i <= ranking.Count(); ++i)
        shown.push_back(M().GetRankingBib(ranking.Item(i)));
    EXPECT_EQ(shown, bibsUpTo8);
    EXPECT_EQ(M().GetClassificationRowCount(), static_cast<int>(bibsUpTo8.size()));

    // F3 centres the ranking grids on the row of the bib searched.
    M().SetSpeakerMode(true);
    display.modules = {{u"GRID : CLASSIFICATION", true}};
    popupAnswer = bibsUpTo8.back();
    M().HandleKey(TMediator::KeyF3);
    EXPECT_EQ(display.centred,
              (std::vector<std::pair<int, int>>{{1, static_cast<int>(bibsUpTo8.size())}}));

    // A live line of a bib leaves the ranking whole.
    AnsiString line = "P;1;" + std::to_string(bibsUpTo8.front()) + ";0;24000\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, true);
    M().Tick();
    EXPECT_EQ(ranking.Count(), static_cast<int>(bibsUpTo8.size()));
}

// ------------------------------------------------------------ live lines

// "P" lines reach the runs of the parallel round over the live link;
// "START_P" empties the runs the round races, up to its run count.
TEST_F(MediatorKnockoutTest, RunLinesReachTheParallelRoundOverTheLink) {
    BuildRace("Race", KnockoutRace(kParallel));
    const int first = race.heats[1].lines[0].bib;
    const int second = race.heats[1].lines[1].bib;
    const std::string a = std::to_string(first), b = std::to_string(second);
    LoopbackTcpServer server;
    server.ScriptConnection("P;1;" + a + ";0;25500\nP;2;" + a + ";0;26000\nP;4;" + a +
                            ";0;1\nP;1;0;0;5\nSTART_P\nP;1;" + b + ";0;27000\nP;3;" + b + ";2\n");
    Show("Race", u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);
    TQXManageParallel& manager = *M().GetParallelManager();
    ASSERT_EQ(manager.GetRunNumber(), 1);
    const int version = M().GetContentVersion(TMediator::GridRanking);

    M().Tick();
    EXPECT_GE(M().GetContentVersion(TMediator::GridRanking) - version, 4);
    TQXList2<int> run1;
    manager.GetRunTimeInfos(1)->FillBibs(run1);
    EXPECT_EQ(Items(run1), std::vector<int>{second}); // emptied, then 27000 for the second
    EXPECT_EQ(manager.GetRunTime(second, 1), 27000);
    EXPECT_EQ(manager.GetRunTime(first, 1), 0);
    EXPECT_EQ(manager.GetRunTime(first, 2), 26000); // beyond the run count: kept
    EXPECT_EQ(manager.GetRunTimeInfos(3)->StatusOf(second), 2);
    EXPECT_EQ(manager.GetRunTimeInfos(4), nullptr);

    // The timing program's own tables are untouched.
    std::unique_ptr<TDbTimeInfos> stored(GetParameters()->OpenTimeInfos(M().GetHeat(), 1));
    EXPECT_EQ(stored->ValueInt(second, TQXDbTimeInfos::FieldTime), race.heats[1].lines[1].time);
}

// ------------------------------------------------------------ reload

// Every ten seconds the round's tables are read again when the timing
// program wrote them; what the live lines brought and the database does not
// hold yet stays, and a value the database caught up with follows the
// database again.
TEST_F(MediatorKnockoutTest, TheReloadOfAParallelRoundKeepsTheLiveValues) {
    ShowKnockout(kParallel);
    TQXManageParallel& manager = *M().GetParallelManager();
    TQXDbTimeInfos& run1 = *manager.GetRunTimeInfos(1);
    const int live = UnwrittenBib(0), written = UnwrittenBib(1);
    AnsiString line = "P;1;" + std::to_string(live) + ";0;25500\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, false);
    M().Tick();
    ASSERT_EQ(manager.GetRunTime(live, 1), 25500);

    // Nothing written: nothing read, the live value stays.
    EXPECT_EQ(AfterReload(), 0);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25500);

    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) {
        table.AddRow(written);
        table.SetTime(written, 26100);
    });
    EXPECT_EQ(AfterReload(), 1);
    EXPECT_EQ(manager.GetRunTime(written, 1), 26100);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25500);

    // The timing program writes what the line said, then corrects it
    // without a line: the display shows the correction.
    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) {
        table.AddRow(live);
        table.SetTime(live, 25500);
    });
    EXPECT_EQ(AfterReload(), 1);
    TimingProgramWrites(run1, [&](TQXDbTimeInfos& table) { table.SetTime(live, 25400); });
    EXPECT_EQ(AfterReload(), 1);
    EXPECT_EQ(manager.GetRunTime(live, 1), 25400);
    EXPECT_EQ(manager.GetRunTime(written, 1), 26100);
}

// The result table of a ski-cross round: heats, not bibs, with the places
// of their lanes in the data columns.
TEST_F(MediatorKnockoutTest, TheReloadOfASkicrossRoundKeepsTheLiveValues) {
    ShowKnockout(kCross);
    TQXManageSkicross& manager = *M().GetSkicrossManager();
    const std::vector<TSampleStart>& lines = Round().lines;
    ASSERT_TRUE(lines[0].written);
    ASSERT_FALSE(lines[4].written);
    // Heat 2 arrives live: the places 2, 1, 4 and 3 of its lanes (data 1 to
    // 4 are the values 22 to 25 of the line).
    std::string places = "I;2";
    for (int value = 1; value <= 21; ++value)
        places += ";0";
    places += ";2;1;4;3";
    AnsiString line = places + "\n";
    bool stop = false;
    M().ParseLiveLine(line, stop, false);
    M().Tick();
    ASSERT_EQ(manager.GetPlace(lines[4].bib), 2);

    // The timing program writes heat 1 again with the places reversed.
    TimingProgramWrites(*M().GetTimeInfos(), [&](TQXDbTimeInfos& table) {
        for (int lane = 1; lane <= 4; ++lane)
            table.SetData(1, lane, 5 - lane);
    });
    EXPECT_EQ(AfterReload(), 1);
    const std::vector<int> livePlaces{2, 1, 4, 3};
    for (int lane = 1; lane <= 4; ++lane) {
        EXPECT_EQ(manager.GetPlace(lines[static_cast<size_t>(lane - 1)].bib), 5 - lane);
        EXPECT_EQ(manager.GetPlace(lines[static_cast<size_t>(lane + 3)].bib),
                  livePlaces[static_cast<size_t>(lane - 1)]);
    }
}

// ------------------------------------------------------------ pages

// The pages of a knock-out event's ranking grid follow its round table:
// blocks of a title row, the lanes and an empty row, the last empty row
// starting no page.
TEST_F(MediatorKnockoutTest, PagesFollowTheRoundTable) {
    struct Case {
        int discipline;
        int heat; // 0: round 2
        int lines;
        std::vector<int> pages;
        int lastByKey; // the ranking's bound of page down: rows / lines + 1
    };
    const std::vector<Case> cases = {
        {kParallel, 0, 10, {2, 1, 2}, 2},   // four duels: 16 rows
        {kParallel, 0, 4, {2, 3, 4, 1}, 4}, // rows 13 to 15 on page 4
        {kParallel, 0, 5, {2, 3, 1}, 4},    // row 16 is the empty row
        {kParallel, 4, 3, {2, 3, 1}, 3},    // final and small final: 8 rows
        {kCross, 0, 3, {2, 3, 4, 1}, 4},    // two heats of four: 12 rows
        {kCross, 0, 11, {1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.discipline << ", heat " << c.heat << ", " << c.lines << " lines");
        if (&c == &cases.front() || c.discipline != (&c - 1)->discipline ||
            c.heat != (&c - 1)->heat) {
            DeleteMediator();
            ShowKnockout(c.discipline, c.heat);
        }
        M().SetGridRowsPerPage(TMediator::GridRanking, c.lines);
        M().SetPaging(0, 1000, 1000);
        std::vector<int> pages;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            clock.Advance(1001);
            M().Tick();
            pages.push_back(M().GetCurrentPage());
        }
        EXPECT_EQ(pages, c.pages);

        // Page down stops after the table's rows too.
        for (int i = 0; i < 6; ++i)
            M().HandleKey(TMediator::KeyPageDown);
        EXPECT_EQ(M().GetCurrentPage(), c.lastByKey);
    }
}
