// The 100 ms pass on injected time: the finish window, the page turns, the
// keys; and the live link read through a real loopback connection.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "event/parameters.h"
#include "rules/eventclassification.h"
#include "rules/heatclassification.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"

using nettest::LoopbackTcpServer;
using nettest::WaitUntil;

class MediatorTickTest : public MediatorTest {
protected:
    // The heat's ranking of `ranked` competitors in a ranking grid of
    // `lines` rows, paged without a limit from page 1.
    void ShowPagedRanking(int ranked, int lines, int page1Ms = 1000, int pageMs = 1000) {
        ShowHeatRanking();
        RankOnly(ranked);
        M().Tick();
        M().SetGridRowsPerPage(TMediator::GridRanking, lines);
        M().SetPaging(0, page1Ms, pageMs);
    }
    // Pages shown by the next `turns` page turns, durations of 1 s.
    std::vector<int> Pages(int turns) {
        std::vector<int> pages;
        for (int i = 0; i < turns; ++i) {
            clock.Advance(1001);
            M().Tick();
            pages.push_back(M().GetCurrentPage());
        }
        return pages;
    }
};

TEST_F(MediatorTickTest, PagesTurnWithinTheRankingAndThePageLimit) {
    struct Case {
        int maxPage;
        int ranked;
        std::vector<int> pages;
    };
    const std::vector<Case> cases = {
        {3, 45, {2, 3, 1, 2}}, {0, 45, {2, 3, 4, 5, 1, 2}}, // page 5 holds rows 41 to 45
        {0, 40, {2, 3, 4, 1}}, {0, 0, {1, 1}},
        {1, 45, {1, 1}},
    };
    ShowHeatRanking();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPage << " pages, " << c.ranked << " ranked");
        RankOnly(c.ranked);
        M().Tick();
        ASSERT_EQ(M().GetClassificationRowCount(), c.ranked);
        M().SetGridRowsPerPage(TMediator::GridRanking, 10);
        M().SetPaging(c.maxPage, 1000, 1000);
        EXPECT_EQ(Pages(static_cast<int>(c.pages.size())), c.pages);
    }
}

TEST_F(MediatorTickTest, PageOneAndTheOtherPagesHaveTheirOwnDurations) {
    ShowPagedRanking(30, 10, 5000, 2000);
    clock.Advance(4900);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 1);
    clock.Advance(200);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 2);
    clock.Advance(2100);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 3);
}

// Deadlines are on the 64-bit tick count: a page change due just past the
// 32-bit wrap (49.7 days after boot) neither comes at once nor never.
TEST_F(MediatorTickTest, APageDeadlineAcrossThe32BitWrap) {
    clock.SetTickCount((uint64_t{1} << 32) - 500);
    ShowPagedRanking(30, 10);
    clock.Advance(100);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 1);
    clock.Advance(1000);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 2);
}

TEST_F(MediatorTickTest, SpeakerModeHoldsPageOneButTheKeysStillMove) {
    ShowPagedRanking(45, 10);
    M().SetSpeakerMode(true);
    EXPECT_EQ(Pages(3), (std::vector<int>{1, 1, 1}));
    M().HandleKey(TMediator::KeyPageDown);
    M().HandleKey(TMediator::KeyPageDown);
    EXPECT_EQ(M().GetCurrentPage(), 3);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 1);
}

TEST_F(MediatorTickTest, PageKeysStayWithinTheRanking) {
    ShowPagedRanking(20, 10);
    const int version = M().GetContentVersion(0);
    M().HandleKey(TMediator::KeyPageUp);
    EXPECT_EQ(M().GetCurrentPage(), 1);
    for (int i = 0; i < 4; ++i)
        M().HandleKey(TMediator::KeyPageDown);
    EXPECT_EQ(M().GetCurrentPage(), 3); // 20 / 10 + 1: an empty page
    EXPECT_EQ(M().GetContentVersion(0), version + 5);
    EXPECT_EQ(Pages(1), std::vector<int>{1});
}

// A grid too small for a row still pages one row at a time.
TEST_F(MediatorTickTest, LinesPerPageNeverFallBelowOne) {
    ShowPagedRanking(3, 0);
    EXPECT_EQ(M().GetLinesPerPage(), 1);
    EXPECT_EQ(Pages(4), (std::vector<int>{2, 3, 1, 2}));
    M().HandleKey(TMediator::KeyPageDown);
    EXPECT_EQ(M().GetCurrentPage(), 3);
}

// A start-list grid pages over the list it shows, ranked or not: the heat's
// start list before anyone is ranked, a ski-cross event's qualification
// list (longer than the heat's). The page turns and page down both reach
// its last line.
TEST_F(MediatorTickTest, AStartListGridPagesOverTheListItShows) {
    const struct {
        const char* name;
        TSampleEventOptions race;
    } cases[] = {
        {"timed, nobody ranked", TSampleEventOptions()},
        {"ski-cross qualification", KnockoutRace(142)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteMediator();
        ShowRace(c.race);
        dialog->choice = 1;
        M().LoadClassificationSettings();
        RankOnly(0);
        M().Tick();
        const bool cross = M().IsSkicrossMode();
        if (!cross) {
            ASSERT_EQ(M().GetRanking()->Count(), 0);
        }
        TQXDbStartList* shown = cross ? M().GetQualifStartList() : M().GetStartList();
        ASSERT_NE(shown, nullptr);
        const int count = shown->Count();
        if (cross) {
            ASSERT_GT(count, M().GetStartList()->Count());
        }
        const int lines = count > 20 ? 10 : 3;
        ASSERT_GT(count, 2 * lines);
        M().SetGridRowsPerPage(TMediator::GridStartList, lines);
        M().SetPaging(0, 1000, 1000);
        const int last = (count + lines - 1) / lines;
        std::vector<int> expected;
        for (int page = 2; page <= last; ++page)
            expected.push_back(page);
        expected.push_back(1);
        EXPECT_EQ(Pages(static_cast<int>(expected.size())), expected);

        // Page down: the list's count / lines + 1, an empty page when the
        // lines fill the last one.
        for (int i = 0; i < last + 3; ++i)
            M().HandleKey(TMediator::KeyPageDown);
        EXPECT_EQ(M().GetCurrentPage(), count / lines + 1);
    }
}

// Several filters are drawn as groups, each led by a title row: the pages
// run to the last row drawn, not to the number of competitors.
TEST_F(MediatorTickTest, FilterGroupsPageToTheirLastRow) {
    ShowRace();
    dialog->choice = 1;
    dialog->AddNumberFilter(u"1-10", 1, 10);
    dialog->AddNumberFilter(u"11-20", 11, 20);
    RankOnly(20);
    M().LoadClassificationSettings();
    ASSERT_EQ(M().GetFilters().Count(), 2);
    EXPECT_EQ(M().GetClassificationRowCount(), 20);
    EXPECT_EQ(M().GetClassificationRowsDrawn(), 22);
    M().SetGridRowsPerPage(TMediator::GridRanking, 10);
    M().SetPaging(0, 1000, 1000);
    EXPECT_EQ(Pages(4), (std::vector<int>{2, 3, 1, 2}));
    M().HandleKey(TMediator::KeyPageDown);
    M().HandleKey(TMediator::KeyPageDown);
    EXPECT_EQ(M().GetCurrentPage(), 3);
}

// A ranking that shrinks below the page shown (the results sent again from
// the start, fewer in a filter group) falls back to its last page with rows
// in the pass that sees it, not at the next page turn. A page that still has
// rows stays, and a page that was empty before (page down one past the last
// row) waits for its turn.
TEST_F(MediatorTickTest, ARankingShrinkingBelowThePageShownFallsBackToItsLastPageWithRows) {
    struct Case {
        const char* name;
        int ranked;
        bool groups; // filters of bibs 1-10 and 11-20, each group led by a title row
        int page;
        int left;
        int expected;
    };
    const std::vector<Case> cases = {
        {"three pages to one, page 3 shown", 30, false, 3, 1, 1},
        {"five pages to two, page 5 shown", 45, false, 5, 12, 2},
        {"emptied", 30, false, 3, 0, 1},
        {"the page shown keeps a row", 45, false, 5, 41, 5},
        {"three groups' pages to two", 20, true, 3, 12, 2}, // 22 rows drawn, then 14
        {"an empty page from page down, no shrink", 20, false, 3, 20, 3},
        {"an empty page from page down, shrunk", 20, false, 3, 15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteMediator();
        ShowRace();
        dialog->choice = 1;
        if (c.groups) {
            dialog->AddNumberFilter(u"1-10", 1, 10);
            dialog->AddNumberFilter(u"11-20", 11, 20);
        }
        M().LoadClassificationSettings();
        RankOnly(c.ranked);
        M().Tick();
        M().SetGridRowsPerPage(TMediator::GridRanking, 10);
        M().SetPaging(0, 5000, 5000);
        for (int i = 1; i < c.page; ++i)
            M().HandleKey(TMediator::KeyPageDown);
        M().Tick();
        ASSERT_EQ(M().GetCurrentPage(), c.page);

        clock.Advance(100);
        RankOnly(c.left);
        const int version = M().GetContentVersion(TMediator::GridRanking);
        M().Tick();
        EXPECT_EQ(M().GetCurrentPage(), c.expected);
        if (c.expected != c.page) {
            // The grid repaints the page it now shows.
            EXPECT_GT(M().GetContentVersion(TMediator::GridRanking), version);
        }
    }
}

// The page a shrink falls back to is shown for its whole time, as after a
// page key; a shrink met by a page turn leaves the turn to go on to page 1
// after the last page, as it does when the ranking has not shrunk.
TEST_F(MediatorTickTest, TheFallbackPageHasItsWholeTimeAndAPageTurnGoesOnAsBefore) {
    ShowPagedRanking(50, 10, 5000, 2000);
    for (int i = 0; i < 4; ++i)
        M().HandleKey(TMediator::KeyPageDown);
    ASSERT_EQ(M().GetCurrentPage(), 5); // until 2 s from now
    clock.Advance(1500);
    RankOnly(12);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 2);
    clock.Advance(1900); // past page 5's time, within page 2's
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 2);
    clock.Advance(200);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 1); // page 3 has no row

    // Five pages to three while page 4 is shown, the turn due.
    RankOnly(50);
    M().Tick();
    for (int i = 0; i < 3; ++i)
        M().HandleKey(TMediator::KeyPageDown);
    ASSERT_EQ(M().GetCurrentPage(), 4);
    clock.Advance(2001);
    RankOnly(25);
    M().Tick();
    EXPECT_EQ(M().GetCurrentPage(), 1);
}

// A start-list grid falls back the same way when the timing program cuts
// its start list down, in the event poll that reads it.
TEST_F(MediatorTickTest, AStartListCutDownBelowThePageShownFallsBack) {
    ShowRace();
    TQXDbStartList& shown = *M().GetStartList();
    ASSERT_GT(shown.Count(), 30);
    M().SetGridRowsPerPage(TMediator::GridStartList, 10);
    M().SetPaging(0, 100000, 100000);
    for (int i = 0; i < 3; ++i)
        M().HandleKey(TMediator::KeyPageDown);
    M().Tick();
    ASSERT_EQ(M().GetCurrentPage(), 4);
    {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(shown.GetDb()->FileName(), u"", u"", false));
        TQXDbStartList list(false, shown.TableName());
        list.SetDb(&db);
        ASSERT_TRUE(list.Load());
        const std::vector<int> kept = {list.NumberAt(1), list.NumberAt(2), list.NumberAt(3)};
        list.DeleteAll();
        for (const int bib : kept)
            list.Add(bib, 0);
    }
    clock.Advance(TMediator::EventPollMs);
    M().Tick();
    ASSERT_EQ(shown.Count(), 3);
    EXPECT_EQ(M().GetCurrentPage(), 1);
}

// Finishers stay at the head of the running list for 5.5 s by the race
// clock, unless they have a status; two moved in one tick come in reverse.
TEST_F(MediatorTickTest, TheFinishWindowKeepsFreshFinishersRunning) {
    ShowRace();
    M().SetGridRowsPerPage(TMediator::GridRunning, 5);
    Line("START_I");
    Line("I;12;0;60000");
    Line("I;13;0;61000");
    Line("I;14;2"); // DNF
    Line("SYNC;36000000");
    Line("R;20;35990000");
    // 12 finished 5 s ago, 13 and 14 just now, 15 six seconds ago.
    Line("F;15;35994000;12;35995000;13;36000000;14;36000000");
    M().Tick();
    using V = std::vector<int>;
    EXPECT_EQ(Items(M().GetRunningList()), (V{13, 12, 20}));
    EXPECT_EQ(Items(M().GetFinishedList()), (V{15, 14}));

    const int finishedVersion = M().GetContentVersion(1);
    const int runningVersion = M().GetContentVersion(2);
    clock.Advance(1000);
    M().Tick();
    EXPECT_EQ(Items(M().GetRunningList()), (V{13, 20}));
    EXPECT_EQ(Items(M().GetFinishedList()), (V{15, 12, 14}));
    EXPECT_EQ(M().GetContentVersion(1), finishedVersion + 1);
    EXPECT_EQ(M().GetContentVersion(2), runningVersion + 1);

    // Nothing moved: the finished list is the same, the running grid still
    // repaints.
    M().Tick();
    EXPECT_EQ(M().GetContentVersion(1), finishedVersion + 1);
    EXPECT_EQ(M().GetContentVersion(2), runningVersion + 2);
}

TEST_F(MediatorTickTest, NoFinishWindowWithoutRunningGridOrClock) {
    using V = std::vector<int>;
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "unsynchronised clock" : "no running grid");
        DeleteMediator();
        if (!grid)
            BuildRace("Race", TSampleEventOptions());
        Show("Race");
        M().SetGridRowsPerPage(TMediator::GridRunning, grid ? 5 : 0);
        M().Tick(); // the ranking of the event just loaded
        if (!grid)
            Line("SYNC;36000000");
        Line("F;12;36000000");
        const int runningVersion = M().GetContentVersion(2);
        M().Tick();
        EXPECT_EQ(Items(M().GetRunningList()), V{});
        EXPECT_EQ(Items(M().GetFinishedList()), V{12});
        EXPECT_EQ(M().GetContentVersion(2), runningVersion + (grid ? 1 : 0));
    }
}

TEST_F(MediatorTickTest, AFinishedListThatOnlyChangesOrderIsNewContent) {
    ShowRace();
    Line("F;1;0;2;0");
    M().Tick();
    const int version = M().GetContentVersion(1);
    Line("F;2;0;1;0");
    M().Tick();
    EXPECT_EQ(M().GetContentVersion(1), version + 1);
}

// The latest finishers, those on course and those at the start show ranks,
// gaps and statuses: a change of the ranking (a finisher disqualified) is
// new content for their grids in the same tick, though their lists stay
// as they were; a tick that changes nothing is none.
TEST_F(MediatorTickTest, TheListGridsFollowTheRanking) {
    ShowHeatRanking();
    RankOnly(3);
    Line("F;1;36000000;2;36001000");
    M().Tick();
    ASSERT_EQ(M().GetRanking()->RankOf(1), 1);
    const auto versions = [&] {
        std::vector<int> v;
        for (const int kind : {1, 2, 3})
            v.push_back(M().GetContentVersion(kind));
        return v;
    };
    const std::vector<int> before = versions();
    M().Tick();
    EXPECT_EQ(versions(), before);

    Line("I;1;3");
    M().Tick();
    EXPECT_EQ(M().GetRanking()->RankOf(1), 0);
    EXPECT_EQ(Items(M().GetFinishedList()), (std::vector<int>{1, 2}));
    const std::vector<int> after = versions();
    for (size_t k = 0; k < after.size(); ++k)
        EXPECT_GT(after[k], before[k]) << "kind " << k + 1;
}

// A line that empties the results empties the ranking, and the grid that
// shows it must learn so through the ranking's counter, the only thing it
// watches before repainting.
TEST_F(MediatorTickTest, EmptyingTheResultsIsNewRankingContent) {
    for (const char* emptying : {"START_I", "START_P"}) {
        SCOPED_TRACE(emptying);
        DeleteMediator();
        ShowHeatRanking();
        RankOnly(3);
        M().Tick();
        ASSERT_EQ(M().GetRanking()->Count(), 3);
        const int version = M().GetContentVersion(TMediator::GridRanking);
        Line(emptying);
        M().Tick();
        EXPECT_EQ(M().GetRanking()->Count(), 0);
        EXPECT_GT(M().GetContentVersion(TMediator::GridRanking), version);
    }
}

// ------------------------------------------------------------ live link

// The lines reach the mediator over TCP: one "T" line per tick, the other
// lines up to it in the same tick.
TEST_F(MediatorTickTest, OneTimedLinePerTick) {
    LoopbackTcpServer server;
    server.ScriptConnection("S;15\nT;12;36000000;20000;59000\nS;16\nT;13;36010000;21000;60000\n");
    ShowRace(TSampleEventOptions(), u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);

    M().Tick();
    EXPECT_EQ(M().GetStartTime(12), 36000000);
    EXPECT_EQ(M().GetStartTime(13), 0);
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{15});
    M().Tick();
    EXPECT_EQ(M().GetStartTime(13), 36010000);
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{16});
}

// The timing computer goes away in the middle of a line and comes back: the
// mediator opens the link again by itself, and the piece of line never joins
// the next connection's first line.
TEST_F(MediatorTickTest, ReconnectsAfterAPeerClosesMidLine) {
    LoopbackTcpServer server;
    server.ScriptConnection("S;5;1\nS;9;9", true);
    server.ScriptConnection("S;6\n");
    ShowRace(TSampleEventOptions(), u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil(
        [&] { return server.AcceptedCount() == 1 && !link.IsConnected() && !link.IsConnecting(); },
        20000));
    M().Tick();
    EXPECT_EQ(Items(M().GetAtStartList()), (std::vector<int>{5, 1}));

    // Not before the retry period.
    M().Tick();
    nettest::RunEventsFor(200);
    EXPECT_EQ(server.AcceptedCount(), 1u);

    clock.Advance(TMediator::ReconnectMs);
    M().Tick();
    ASSERT_TRUE(WaitUntil([&] { return link.HasPendingInput(); }, 20000));
    M().Tick();
    EXPECT_EQ(server.AcceptedCount(), 2u);
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{6});
}

// A write of the timing program to "Online.qxdb" reloads the event and
// opens the link again: the complete lines waiting in the link are not
// lost but read at the next tick (one "T" line per tick, as ever); the
// piece of a line goes with the old connection.
TEST_F(MediatorTickTest, AReloadKeepsTheWaitingLinesForTheNextTick) {
    LoopbackTcpServer server;
    server.ScriptConnection("");
    server.ScriptConnection("S;6\n");
    ShowRace(TSampleEventOptions(), u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && server.OpenCount() == 1; }, 20000));
    ASSERT_TRUE(server.Send("S;5;1\nT;12;36000000;20000;59000\nR;12;36000000\nS;9;9"));
    ASSERT_TRUE(WaitUntil([&] { return link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);

    WriteAsTimingProgram(*M().GetEventParameters(), {{"TITLE", u"reload"}});
    clock.Advance(TMediator::DatabasePollMs);
    M().Tick(); // the reload: no line read
    EXPECT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{});
    ASSERT_TRUE(
        WaitUntil([&] { return server.AcceptedCount() == 2 && link.HasPendingInput(); }, 20000));

    M().Tick();
    EXPECT_EQ(Items(M().GetAtStartList()), (std::vector<int>{5, 1}));
    EXPECT_EQ(M().GetStartTime(12), 36000000);
    EXPECT_EQ(M().GetTimeInfos()->TimeOf(12), 59000);
    EXPECT_EQ(Items(M().GetRunningFeed()), std::vector<int>{});
    M().Tick();
    EXPECT_EQ(Items(M().GetRunningFeed()), std::vector<int>{12});
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{6});
}

// Another events folder is another race: the lines that waited for the old
// one, held over a reload or still in the link, never reach it.
TEST_F(MediatorTickTest, ANewEventsFolderDropsTheLinesOfTheOldRace) {
    LoopbackTcpServer server;
    server.ScriptConnection("");
    server.ScriptConnection("");
    server.ScriptConnection("");
    BuildRace("Other", TSampleEventOptions());
    ShowRace(TSampleEventOptions(), u"127.0.0.1", server.Port());
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && server.OpenCount() == 1; }, 20000));
    ASSERT_TRUE(server.Send("S;5;1\n"));
    ASSERT_TRUE(WaitUntil([&] { return link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);
    WriteAsTimingProgram(*M().GetEventParameters(), {{"TITLE", u"reload"}});
    clock.Advance(TMediator::DatabasePollMs);
    M().Tick(); // the reload holds the line for the next tick
    ASSERT_TRUE(
        WaitUntil([&] { return server.AcceptedCount() == 2 && link.IsConnected(); }, 20000));
    ASSERT_TRUE(server.Send("S;7;8\n"));
    ASSERT_TRUE(WaitUntil([&] { return link.HasPendingInput(); }, 20000));
    nettest::RunEventsFor(100);

    M().SetEventDirectoryAndServer(WidePath("Other"), u"127.0.0.1");
    clock.Advance(TMediator::DatabasePollMs);
    M().Tick(); // the new folder's event loads
    for (int i = 0; i < 3; ++i) {
        clock.Advance(100);
        M().Tick();
    }
    ASSERT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{});
}

// With no host set the link is never opened.
TEST_F(MediatorTickTest, NoHostNoLink) {
    ShowRace();
    clock.Advance(TMediator::ReconnectMs * 2);
    M().Tick();
    EXPECT_FALSE(M().GetLiveSocket()->IsConnecting());
    EXPECT_FALSE(M().GetLiveSocket()->IsConnected());
}

// The tick places the few bibs a burst changed instead of refreshing the
// whole ranking: the order, the ranks and the filtered view are those a
// ranking built afresh on the same times gives, for the heat's ranking and
// the event's over both heats.
TEST_F(MediatorTickTest, PlacingTheChangedBibsGivesTheOrderOfARefresh) {
    ShowRace();
    for (const int choice : {1, 2}) {
        SCOPED_TRACE(choice == 1 ? "heat ranking" : "event ranking");
        dialog->choice = choice;
        M().LoadClassificationSettings();
        M().Tick();
        // Times that tie, overtake, fall back, leave the ranking and enter it.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 12; ++i) {
                const int bib = 1 + (i * 7 + round * 5) % 60;
                const int status = (i + round) % 6 == 0 ? 2 : 0;
                const int time = 60000 + 1000 * ((i * 13 + round) % 7);
                Line("I;" + std::to_string(bib) + ";" + std::to_string(status) + ";" +
                     std::to_string(time));
            }
            Line("T;" + std::to_string(40 + round) + ";0;30000;61000");
            clock.Advance(100);
            M().Tick();

            TParameters& context = *GetParameters();
            std::unique_ptr<THeatClassification> heat(
                context.CreateHeatClassification(M().GetHeat()));
            heat->SetTimeInfos(M().GetTimeInfos());
            heat->Refresh();
            std::unique_ptr<TEventClassification> event;
            TQXClassification* fresh = heat.get();
            if (choice == 2) {
                event.reset(context.CreateEventClassification(M().GetHeat() - 1));
                ASSERT_NE(event, nullptr);
                event->AddCurrentHeat(heat.get());
                event->Refresh();
                fresh = event.get();
            }
            TQXClassification& shown = *M().GetRanking();
            ASSERT_EQ(shown.Count(), fresh->Count());
            for (int p = 1; p <= fresh->Count(); ++p) {
                ASSERT_EQ(shown.Item(p), fresh->Item(p)) << "position " << p;
                ASSERT_EQ(shown.Rank(p), fresh->Rank(p)) << "position " << p;
            }
        }
    }
}
