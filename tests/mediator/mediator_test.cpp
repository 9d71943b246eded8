// The mediator's core: loading the event named by "Online.qxdb", following
// the timing program's writes and a change of folder, the ranking choice
// with its filters, the zones, and the keys that reach the display.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "event/dbcompetitors.h"
#include "event/parameters.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/net/loopback_tcp_server.h"

// Drives the mediator with the fixture's manual clock and single ticks, checking how it loads the
// event named in a folder's "Online.qxdb", reloads it after the timing program's writes or a
// change of folder, and follows the ranking choice, filters, zones, paging and keys. Most tests
// build a sample race through the shared fixture, point the mediator at its folder, then advance
// the clock and call Tick so that database and event polls fall due at exact moments. AfterPoll
// pairs one advance with one tick, which lets a test stop one millisecond short of a poll and
// check that nothing has changed yet. Tests that loop over cases call DeleteMediator first, so no
// state from one case reaches the next.
class MediatorCoreTest : public MediatorTest {
protected:
    // Runs the ticks of a poll period.
    void AfterPoll(uint64_t periodMs) {
        clock.Advance(periodMs);
        // One tick only, so the test sees the state after the single poll that fell due in the
        // period and nothing later.
        M().Tick();
    }
};

TEST_F(MediatorCoreTest, TheFirstTickLoadsTheEventTheFolderOpened) {
    BuildRace("Race", TSampleEventOptions());
    // Pointing at the folder only stores it; nothing is loaded until a tick runs.
    M().SetEventDirectoryAndServer(WidePath("Race"), u"");
    EXPECT_FALSE(M().IsEventLoaded());
    EXPECT_EQ(M().GetZoneCount(TMediator::GridRanking), 0);
    // The stored folder ends with a slash although it was given without one.
    EXPECT_EQ(GetParameters()->GetSettings()->ReadWideString("EVENT_DIRECTORY"), WidePath("Race/"));
    M().Tick();
    ASSERT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(GetParameters()->GetEventNumber(), 1);
    EXPECT_EQ(M().GetHeat(), race.currentHeat);
    // The sample race has two intermediates, and the zone count shows the ranking grid's layout
    // was read with the event.
    EXPECT_EQ(M().GetInterCount(), 2);
    EXPECT_GT(M().GetZoneCount(TMediator::GridRanking), 0);
    EXPECT_NE(M().GetRanking(), nullptr);
    EXPECT_GT(M().GetLayoutVersion(), 0);
}

TEST_F(MediatorCoreTest, OnlyTheTimingProgramsOwnEditionIsLoaded) {
    struct Case {
        const char* software;
        const char* event;
        bool loaded;
    };
    // Only the exact software string loads: a trailing space, other letter case or another version
    // is refused, as are event 0 and event 5, whose file the folder lacks.
    const std::vector<Case> cases = {
        {"NIVORA PRO 2.0", "1", true},  {"NIVORA PRO 2.0 ", "1", false},
        {"Nivora Pro 2.0", "1", false}, {"NIVORA PRO 1.9", "1", false},
        {"NIVORA PRO 2.0", "0", false}, {"NIVORA PRO 2.0", "5", false}, // no such event file
    };
    BuildRace("Race", TSampleEventOptions());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.software << "' event " << c.event);
        // A fresh mediator per case, so an event loaded in one case cannot still count as loaded
        // in the next.
        DeleteMediator();
        WriteOnline("Race", {{"SOFTWARE", c.software}, {"EVENT", c.event}});
        M().SetEventDirectoryAndServer(WidePath("Race"), u"");
        M().Tick();
        EXPECT_EQ(M().IsEventLoaded(), c.loaded);
    }
}

TEST_F(MediatorCoreTest, AFolderWithoutOnlineFileIsTriedAgainAtEachPoll) {
    M().SetEventDirectoryAndServer(WidePath("Later"), u"");
    M().Tick();
    EXPECT_FALSE(M().IsEventLoaded());
    // Polling a folder without the Online file never creates it; it is only looked for again.
    EXPECT_FALSE(Exists("Later/Online.qxdb")); // never created
    BuildRace("Later", TSampleEventOptions());
    // Once the race is built, the first poll opens the Online file and only the second loads the
    // event.
    AfterPoll(TMediator::DatabasePollMs); // opens it
    AfterPoll(TMediator::DatabasePollMs); // loads the event
    EXPECT_TRUE(M().IsEventLoaded());
}

// A write of the timing program to "Online.qxdb" (here the heat on course)
// reloads the whole event at the next database poll.
TEST_F(MediatorCoreTest, ANewHeatOnCourseReloadsTheEvent) {
    ShowRace();
    ASSERT_EQ(M().GetHeat(), 2);
    // Any write to "Online.qxdb" flags a reload; here the heat on course changes from 2 to 1.
    WriteOnline("Race", {{"HEAT", "1"}});
    // One millisecond short of the database poll: the reload has not run and heat 2 is still
    // shown.
    AfterPoll(TMediator::DatabasePollMs - 1);
    EXPECT_EQ(M().GetHeat(), 2);
    // The last millisecond makes the poll due, and the whole event reloads with heat 1.
    AfterPoll(1);
    EXPECT_EQ(M().GetHeat(), 1);
    EXPECT_TRUE(M().IsEventLoaded());
}

// The display is pointed at another events folder: the event shown is the
// new folder's, not the one of the database left open.
TEST_F(MediatorCoreTest, AChangeOfFolderShowsTheNewFoldersEvent) {
    TSampleEventOptions second;
    second.event = 2;
    second.heats = 1;
    // A second event, number 2 with a single heat, in another folder, so its number and heat tell
    // it apart from the first race.
    BuildRace("Other", second);
    ShowRace();
    ASSERT_EQ(GetParameters()->GetEventNumber(), 1);

    M().SetEventDirectoryAndServer(WidePath("Other"), u"");
    // A new folder drops the loaded event at once; the new folder's event comes at the next
    // database poll.
    EXPECT_FALSE(M().IsEventLoaded());
    AfterPoll(TMediator::DatabasePollMs);
    ASSERT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(GetParameters()->GetEventNumber(), 2);
    EXPECT_EQ(M().GetHeat(), 1);

    // The same folder again, with a new host: the event is reloaded from the
    // database already open.
    M().SetLivePort(nettest::RefusingPort());
    // "Other/" names the same folder as "Other", so the event stays loaded without waiting for a
    // poll and only the host changes; the refusing port keeps the live link from reaching a
    // server.
    M().SetEventDirectoryAndServer(WidePath("Other/"), u"127.0.0.1");
    EXPECT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(GetParameters()->GetEventNumber(), 2);
    EXPECT_EQ(M().GetServerHost(), u"127.0.0.1");
}

// The ranking and its filters follow the timing program's timing
// parameters at the next event poll.
TEST_F(MediatorCoreTest, TheTimingProgramsChoiceAndFilters) {
    ShowRace();
    // The timing parameters choose ranking 1 with one filter; the filter itself is written below.
    WriteTiming({{"TIMING_CURRENT_CLASSIFICATION", 1}, {"TIMING_FILTERS_COUNT", 1}});
    {
        TQXCompetitorsFilter filter;
        filter.SetName(u"Leaders");
        filter.AddCondition(1, cfoEqual, u"1|5");
        // A separate connection, as the timing program would have, writes the filter's text into
        // the heat parameters' table.
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(M().GetHeatParameters()->GetDb()->FileName(), u"", u"", false));
        TQXDbParameters table(false, M().GetHeatParameters()->TableName(), "");
        table.SetDb(&db);
        table.WriteLines("TIMING_FILTER_INDEX1", filter.SaveToText());
    }
    // Nothing changes until the event poll reads the timing parameters.
    AfterPoll(TMediator::EventPollMs);
    EXPECT_EQ(M().GetCurrentClassification(), 1);
    ASSERT_EQ(M().GetFilters().Count(), 1);
    EXPECT_EQ(M().GetFilterTitle(), u"Leaders");
    TQXClassification& ranking = *M().GetRanking();
    EXPECT_TRUE(ranking.IsFilterOn());
    // Under the filter every ranked bib is 5 or less.
    for (int i = 1; i <= ranking.Count(); ++i)
        EXPECT_LE(ranking.Item(i), 5);
    // Kept to compare with the first filter group once there are two filters.
    const int leaders = ranking.Count();

    // Two filters: no single filter is chosen; the pass counts the groups
    // in turn for its page, the first group's the leaders'.
    WriteTiming({{"TIMING_FILTERS_COUNT", 2}});
    AfterPoll(TMediator::EventPollMs);
    EXPECT_EQ(M().GetFilters().Count(), 2);
    EXPECT_TRUE(M().GetFilterTitle().empty());
    // With two filters each group is counted in turn; the first group is the same filter, so its
    // count equals the single-filter ranking's.
    const std::vector<int>& groups = M().GetFilterGroupCounts();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], leaders);
}

// The filter-list editor deletes the dialog's filters while the display
// keeps ranking: the mediator ranks with copies of its own.
TEST_F(MediatorCoreTest, TheFiltersOutliveTheEditorsDeletion) {
    ShowHeatRanking();
    RankOnly(30);
    dialog->AddNumberFilter(u"first ten", 1, 10);
    dialog->AddNumberFilter(u"next five", 11, 15);
    M().LoadClassificationSettings();
    ASSERT_EQ(M().GetFilterTitle(), u"first ten");
    ASSERT_EQ(M().GetClassificationRowCount(), 15);

    // The dialog's filter objects are gone, but the mediator's copies keep the paging through the
    // groups going.
    dialog->DeleteFilters();
    for (int i = 0; i < 3; ++i) {
        clock.Advance(100);
        M().Tick();
    }
    EXPECT_EQ(M().GetClassificationRowCount(), 15);
    // Three ticks 100 ms apart move the shown filter on from "first ten" to "next five" while the
    // row count stays 15.
    EXPECT_EQ(M().GetFilterTitle(), u"next five");

    // The next reload sees the emptied list.
    M().LoadClassificationSettings();
    EXPECT_EQ(M().GetFilters().Count(), 0);
    EXPECT_EQ(M().GetClassificationRowCount(), 30);
}

// A filter's selection is kept between ticks but follows the competitors:
// a competitor the timing program moves out of the filter leaves its group
// once the event poll has read the change; in filter groups too, whose
// counts are kept between changes of the ranking.
TEST_F(MediatorCoreTest, AFilterFollowsTheCompetitorTable) {
    // One round with the nation filter alone, one with a second group covering bibs 1 to 10.
    for (const int groups : {1, 2}) {
        SCOPED_TRACE(groups);
        DeleteMediator();
        ShowHeatRanking();
        RankOnly(10);
        dialog->DeleteFilters();
        {
            auto filter = std::make_unique<TQXCompetitorsFilter>();
            filter->SetName(u"nation");
            // The filter selects bib 1's nation, so bib 1 is inside it until the change below.
            filter->AddCondition(cfNation, cfoEqual, race.Competitor(1)->nation);
            dialog->list.Add(filter.get());
            dialog->owned.push_back(std::move(filter));
        }
        if (groups == 2)
            dialog->AddNumberFilter(u"all", 1, 10);
        M().LoadClassificationSettings();
        M().Tick(); // the first event poll
        const int before = M().GetClassificationRowCount();
        // With two groups the "all" group alone brings 10 rows, so at least 11 means the nation
        // group holds at least one competitor.
        ASSERT_GE(before, groups == 2 ? 11 : 1);

        // The timing program gives bib 1 another nation.
        TQXDbCompetitors& table = *M().GetCompetitorTable();
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(table.GetDb()->FileName(), u"", u"", false));
        const std::string nation = groups == 1 ? "'ZZZ'" : "'YYY'";
        ForeignWrite(db, table.TableName(),
                     {"UPDATE " + table.TableName() + " SET " + table.ColumnName(cfNation) + "=" +
                      nation + " WHERE " + table.ColumnName(table.NumberField()) + "=1"});
        // A tick with no clock advance keeps the selection made at the last event poll.
        M().Tick(); // the selection is kept between polls
        EXPECT_EQ(M().GetClassificationRowCount(), before);
        AfterPoll(TMediator::EventPollMs);
        // The event poll reads the new nation and bib 1 leaves the nation group, one row fewer.
        EXPECT_EQ(M().GetClassificationRowCount(), before - 1);
        if (groups == 2) {
            // The nation group loses bib 1 while "all" keeps its 10: before 14 gives counts {3,
            // 10}.
            EXPECT_EQ(M().GetFilterGroupCounts(), (std::vector<int>{before - 11, 10}));
        }
    }
}

TEST_F(MediatorCoreTest, RankingChoicesBuildTheirRankings) {
    ShowRace();
    for (const int choice : {1, 2, 3, 4}) {
        SCOPED_TRACE(choice);
        dialog->choice = choice;
        M().LoadClassificationSettings();
        EXPECT_EQ(M().GetCurrentClassification(), choice);
        ASSERT_NE(M().GetRanking(), nullptr);
        // Only choice 2 has a heat ranking of its own; every choice ranks with the mediator's time
        // infos.
        EXPECT_EQ(M().GetHeatRanking() != nullptr, choice == 2);
        EXPECT_EQ(M().GetRanking()->GetTimeInfos(), M().GetTimeInfos());
    }
}

TEST_F(MediatorCoreTest, F5OffersTheChoicesAndRestartsThePaging) {
    ShowHeatRanking();
    RankOnly(40);
    M().SetGridRowsPerPage(TMediator::GridRanking, 10);
    M().SetPaging(0, 1000, 1000);
    dialog->AddNumberFilter(u"A", 1, 20);
    dialog->AddNumberFilter(u"B", 21, 40);
    // Page down then Tab moves to page 2 and the second filter, so the F5 check below can see both
    // restart.
    M().HandleKey(TMediator::KeyPageDown);
    M().HandleKey(TMediator::KeyTab);
    ASSERT_EQ(M().GetFilterIndex(), 2);
    ASSERT_EQ(M().GetCurrentPage(), 2);
    // The scripted dialog answers with choice 2 when it is shown.
    dialog->onShow = [](ScriptedRankingDialog& d) { d.choice = 2; };
    M().HandleKey(TMediator::KeyF5);
    EXPECT_EQ(dialog->shown, 1);
    // Five choices: the product's ranking, heat, event and one per intermediate.
    EXPECT_EQ(dialog->choices.size(), 5u); // product, heat, event, 2 intermediates
    EXPECT_EQ(dialog->choices[0], u"= Nivora Pro");
    EXPECT_EQ(dialog->choices[4], u"Inter 2");
    EXPECT_EQ(dialog->caption, u"Classement (F5)");
    EXPECT_EQ(dialog->competitors, M().GetCompetitorTable());
    // Choosing a ranking through F5 returns paging to the first page and the first filter.
    EXPECT_EQ(M().GetCurrentPage(), 1);
    EXPECT_EQ(M().GetFilterIndex(), 1);
    EXPECT_EQ(M().GetCurrentClassification(), 2);
}

TEST_F(MediatorCoreTest, F5BeforeAnEventOpensNothing) {
    M().HandleKey(TMediator::KeyF5);
    ASSERT_NE(dialog, nullptr);
    // With no event loaded F5 shows no dialog at all.
    EXPECT_EQ(dialog->shown, 0);
}

TEST_F(MediatorCoreTest, TabCyclesThroughTheDialogsFilters) {
    ShowHeatRanking();
    RankOnly(20);
    M().HandleKey(TMediator::KeyTab);
    // Tab with no filter in the dialog leaves the index at 1.
    EXPECT_EQ(M().GetFilterIndex(), 1); // no filter: stays
    dialog->AddNumberFilter(u"A", 1, 5);
    dialog->AddNumberFilter(u"B", 6, 20);
    std::vector<std::pair<int, WideString>> seen;
    for (int i = 0; i < 3; ++i) {
        M().HandleKey(TMediator::KeyTab);
        seen.push_back({M().GetFilterIndex(), M().GetFilterTitle()});
    }
    // Tab wraps after the last filter: from 1 it goes to 2, then 1, then 2.
    const std::vector<std::pair<int, WideString>> expected = {{2, u"B"}, {1, u"A"}, {2, u"B"}};
    EXPECT_EQ(seen, expected);
    // Ending on "B", bibs 6 to 20, the ranking holds 15 competitors.
    EXPECT_EQ(M().GetRanking()->Count(), 15);
}

TEST_F(MediatorCoreTest, F3CentresTheClassificationGridsOnTheSearchedBib) {
    ShowHeatRanking();
    RankOnly(20);
    M().Tick();
    // Modules 1 and 4 are switched-on classification grids; 2 is a start list and 3 is switched
    // off.
    display.modules = {{u"GRID : CLASSIFICATION", true},
                       {u"GRID : START LIST", true},
                       {u"GRID : CLASSIFICATION", false},
                       {u"GRID : CLASSIFICATION", true}};
    popupAnswer = 7;

    // Outside speaker mode F3 asks nothing and centres nothing.
    M().HandleKey(TMediator::KeyF3); // speaker mode off: nothing
    EXPECT_TRUE(popupCaptions.empty());

    M().SetSpeakerMode(true);
    const int version = M().GetContentVersion(0);
    M().HandleKey(TMediator::KeyF3);
    EXPECT_EQ(popupCaptions, std::vector<WideString>{u"N° :"});
    EXPECT_EQ(M().GetSearchedBib(), 7);
    const int row = M().GetRanking()->IndexOf(7);
    // Only the switched-on classification grids, 1 and 4, are centred, each on the row of bib 7.
    EXPECT_EQ(display.centred, (std::vector<std::pair<int, int>>{{1, row}, {4, row}}));
    EXPECT_EQ(M().GetContentVersion(0), version + 1);

    // A cancelled popup keeps the previous searched bib and does not bump the content version.
    popupAnswer = -1; // Cancel
    M().HandleKey(TMediator::KeyF3);
    EXPECT_EQ(M().GetSearchedBib(), 7);
    EXPECT_EQ(M().GetContentVersion(0), version + 1);
}

TEST_F(MediatorCoreTest, F1StoresAChangedFlagsFolderOnOk) {
    struct Case {
        int result;
        const char16_t* typed;
        const char16_t* stored;
    };
    // Only result 1 with a typed folder stores it, with a trailing slash; result 2 or an empty
    // entry keeps the stored folder.
    const std::vector<Case> cases = {
        {1, u"/data/flags", u"/data/flags/"},
        {2, u"/data/other", u"/data/flags/"},
        {1, u"", u"/data/flags/"}, // the dialog left the folder as it was
    };
    int clears = 0;
    for (const Case& c : cases) {
        display.dialogResult = c.result;
        display.newFlagsDirectory = c.typed;
        const int version = M().GetContentVersion(0);
        M().ShowParametersDialog();
        EXPECT_EQ(M().GetFlagsDirectory(), c.stored);
        EXPECT_EQ(GetParameters()->GetSettings()->ReadWideString("FLAGS_DIRECTORY"), c.stored);
        // Each closing of the dialog clears the flag cache and bumps the content version, whatever
        // was stored.
        EXPECT_EQ(display.flagCacheClears, ++clears);
        EXPECT_EQ(M().GetContentVersion(0), version + 1);
    }
    EXPECT_EQ(display.dialogTitle, u"Display-Nivora-Pro (version 2.0.00) - Paramètres (F1)");
}

TEST_F(MediatorCoreTest, TheWidestZoneIsTheFirstOfTheLargestWidth) {
    ShowRace();
    // Zones 2 and 3 share the largest width, 30; the widest zone is the first of them, content 38.
    WriteTiming({{"PANOVIS_ZONE_COUNT", 4},
                 {"PANOVIS_ZONE1", 101},
                 {"PANOVIS_ZONE_WIDTH1", 5},
                 {"PANOVIS_ZONE2", 38},
                 {"PANOVIS_ZONE_WIDTH2", 30},
                 {"PANOVIS_ZONE3", 102},
                 {"PANOVIS_ZONE_WIDTH3", 30},
                 {"PANOVIS_ZONE_ALIGN3", 2},
                 {"PANOVIS_ZONE4", 103},
                 {"PANOVIS_ZONE_WIDTH4", 0}});
    const int layout = M().GetLayoutVersion();
    AfterPoll(TMediator::EventPollMs);
    EXPECT_EQ(M().GetLayoutVersion(), layout + 1);
    EXPECT_EQ(M().GetZoneCount(TMediator::GridLastFinished), 4);
    EXPECT_EQ(M().GetZoneContent(TMediator::GridRanking, 3), 102);
    EXPECT_EQ(M().GetZoneAlign(TMediator::GridRanking, 3), 2);
    // A zone number beyond the count gives width 0.
    EXPECT_EQ(M().GetZoneWidth(TMediator::GridRanking, 99), 0);
    EXPECT_EQ(M().GetWidestZoneContent(), 38);

    // No zone of a positive width: the column chosen before stays.
    WriteTiming(
        {{"PANOVIS_ZONE_WIDTH1", 0}, {"PANOVIS_ZONE_WIDTH2", -5}, {"PANOVIS_ZONE_WIDTH3", 0}});
    AfterPoll(TMediator::EventPollMs);
    EXPECT_EQ(M().GetLayoutVersion(), layout + 2);
    EXPECT_EQ(M().GetWidestZoneContent(), 38);
}

TEST_F(MediatorCoreTest, PagingSettingsAndTheProgramsIdentity) {
    const int version = M().GetContentVersion(3);
    // Storing the paging values sends the shown page back to 1 and bumps content version 3.
    M().SetPaging(0, 25000, 20000);
    int maxPage = -1, page1 = -1, page = -1;
    M().GetPaging(maxPage, page1, page);
    EXPECT_EQ(std::vector<int>({maxPage, page1, page}), std::vector<int>({0, 25000, 20000}));
    EXPECT_EQ(M().GetCurrentPage(), 1);
    EXPECT_EQ(M().GetContentVersion(3), version + 1);
    EXPECT_EQ(M().GetContentVersion(TMediator::GridStartList), M().GetContentVersion(0));
    // A content version that was never bumped reads 0.
    EXPECT_EQ(M().GetContentVersion(7), 0);

    EXPECT_EQ(M().GetDefaultEventDirectory(), CurrentDirectory() + u"Events/");
    EXPECT_EQ(M().GetBuildDate(), EncodeDateDays(2014, 12, 22));
    EXPECT_EQ(M().GetProgramName(), u"Display-Nivora-Pro");
    EXPECT_EQ(M().GetLivePort(), TMediator::LivePort);
}

TEST_F(MediatorCoreTest, TheGridsReportTheirRows) {
    M().SetGridRowsPerPage(TMediator::GridRunning, 4);
    M().SetGridRowsPerPage(TMediator::GridAtStart, 3);
    M().SetGridRowsPerPage(TMediator::GridLastFinished, 9);
    EXPECT_EQ(M().GetRunningRows(), 4);
    EXPECT_EQ(M().GetAtStartRows(), 3);
    // The last-finished grid was given 9 rows, yet the lines per page read 10.
    EXPECT_EQ(M().GetLinesPerPage(), 10);
    // Clearing the display cache zeroes the running and at-start rows and clears the flag cache
    // once.
    M().ClearDisplayCache();
    EXPECT_EQ(M().GetRunningRows(), 0);
    EXPECT_EQ(M().GetAtStartRows(), 0);
    EXPECT_EQ(display.flagCacheClears, 1);
}
