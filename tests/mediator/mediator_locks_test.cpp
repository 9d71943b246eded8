// The display's event while the timing program holds its files: a reload
// that meets the lock keeps what the screen shows, holds no pass of the loop
// up for longer than the pass's wait budget, keeps the live lines going, and
// loads the event at the first pass after the lock; an event the display
// may only read is shown without a write; and a race replayed under random
// locks ends on the database's ranking with no setting changed and no table
// made.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "display/cells/mediatorcells.h"
#include "event/dbcompetitors.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "rules/heatclassification.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/files_rankings.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"
#include "tests/support/timing/race_replay.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/support/timing_lock.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

class MediatorLocksTest : public MediatorTest {
protected:
    void TearDown() override {
        lock.reset();
        MediatorTest::TearDown();
    }

    WideString EventFile(int kind) {
        return WidePath("Race/") + GetParameters()->GetEventFileName(race.options.event, kind);
    }
    // The lock on both event files; made before the program opens them.
    void HoldEventFiles() {
        lock.emplace();
        ASSERT_TRUE(lock->AddFile(EventFile(1)));
        ASSERT_TRUE(lock->AddFile(EventFile(2)));
    }
    // A write of the timing program to "Online.qxdb": the next database poll
    // reloads the event.
    void TouchOnline(const char* key = "TOUCHED") { WriteOnline(key, ++touches_); }
    std::vector<int> Ranked() {
        std::vector<int> bibs;
        if (TQXClassification* ranking = M().GetRanking())
            for (int i = 1; i <= ranking->Count(); ++i)
                bibs.push_back(ranking->Item(i));
        return bibs;
    }
    // What the ranking grid shows on its first rows, as its cells draw it:
    // each row's bib, name, rank and time.
    std::vector<std::string> Screen(int rows = 12) {
        TMediatorCells cells(M());
        M().SetGridRowsPerPage(TMediator::GridRanking, rows);
        std::vector<std::string> shown;
        for (int row = 1; row <= rows; ++row) {
            std::string line;
            for (int code : {static_cast<int>(cfNumber), static_cast<int>(cfLastName), 101, 102}) {
                platform::TRecordingCanvas canvas;
                line += platform::Utf16ToUtf8(cells.GetZoneCellText(TMediator::GridRanking, code,
                                                                    row, {0, 0, 80, 20}, canvas)) +
                        "|";
            }
            shown.push_back(line);
        }
        return shown;
    }
    // The files' tables and the rows of their settings, as they stand.
    std::string Settings(int kind) {
        TQXDb db(TQXDb::KindSqlite);
        EXPECT_TRUE(db.Open(EventFile(kind), u"", u"", false));
        std::string all;
        TQXDbQuery tables;
        tables.SetDb(&db);
        tables.Execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
        for (int t = 1; t <= tables.RowCount(); ++t) {
            const AnsiString name = tables.Cell(t, 1);
            all += "[" + name + "]";
            if (name.rfind("TPARAMETERS", 0) != 0 && name.rfind("TTIMEPARAMETERS", 0) != 0)
                continue;
            TQXDbQuery rows;
            rows.SetDb(&db);
            rows.Execute("SELECT * FROM " + name + " ORDER BY 1");
            for (int r = 1; r <= rows.RowCount(); ++r)
                if (rows.Cell(r, 1).rfind("FFSTIC", 0) != 0) // recounted at each opening
                    all += rows.Cell(r, 1) + "=" + rows.Cell(r, 2) + ";";
        }
        return all;
    }

    std::optional<TTimingLock> lock;

private:
    int touches_ = 0;
};

} // namespace

// Both event files locked as the reload reads the heat's results: the
// results shown stay, each pass waits within its budget, the live lines
// go on, and the first pass after the lock loads the event whole, with the
// result the feed sent meanwhile on top of its files.
TEST_F(MediatorLocksTest, AReloadThatMeetsTheLockKeepsTheScreenAndEndsAtTheFirstFreePass) {
    nettest::LoopbackTcpServer server;
    server.ScriptConnection("");
    ShowRace(TSampleEventOptions(), u"127.0.0.1", server.Port());
    dialog->choice = 1;
    M().LoadClassificationSettings();
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(nettest::WaitUntil([&] { return link.IsConnected(); }, 20000));
    HoldEventFiles();
    const std::vector<int> shown = Ranked();
    ASSERT_GT(shown.size(), 10u);

    lock->LockAt("SELECT * FROM TTIMEINFOS_HEAT2", -1);
    TouchOnline();
    const uint64_t waited = Pass(TMediator::DatabasePollMs);
    EXPECT_EQ(lock->LockCount(), 1);
    EXPECT_LE(waited, TMediator::TickWaitBudgetMs);
    EXPECT_TRUE(M().IsEventLoaded());
    EXPECT_TRUE(M().IsLoadPending());
    EXPECT_EQ(Ranked(), shown);

    // Locked on: the passes wait for nothing and the live lines show.
    const TSampleStart* next = FirstStillToCome(race, 0);
    ASSERT_NE(next, nullptr);
    const std::string line = "I;" + std::to_string(next->bib) + ";0;1000\n";
    ASSERT_TRUE(server.Send(line));
    ASSERT_TRUE(nettest::WaitUntil([&] { return link.PeekInput().size() >= line.size(); }, 20000));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Pass(), 0u);
    EXPECT_TRUE(M().IsLoadPending());
    ASSERT_FALSE(Ranked().empty());
    EXPECT_EQ(Ranked().front(), next->bib);

    // Let go: the next pass loads the event, its results from the files,
    // and the line read meanwhile on top of them.
    lock->Release();
    Pass();
    EXPECT_FALSE(M().IsLoadPending());
    std::vector<int> expected = shown;
    expected.insert(expected.begin(), next->bib);
    EXPECT_EQ(Ranked(), expected);
}

// The timing program moves to heat 2 while it holds both event files: it
// names heat 2 in "Online.qxdb", empties the results on the feed at once
// (before the display's database poll) and sends heat 2's first finishes
// during the lock, its own writes of them coming only after it. Until heat
// 2 is loaded the screen shows heat 1's ranking unchanged, while the start,
// the course and the finish lines go on; the results wait for heat 2, and
// once it is loaded the heat's and the combined rankings hold every
// finisher, as the files do at the end.
TEST_F(MediatorLocksTest, ANewHeatUnderTheLockKeepsTheOldHeatShownAndItsResultsWaitForIt) {
    nettest::LoopbackTcpServer server;
    server.ScriptConnection("");
    // Heat 2 drawn, nobody down yet; heat 1 shown, whole.
    TSampleEventOptions options;
    options.writtenInCurrentHeat = 0;
    BuildRace("Race", options);
    WriteOnline("HEAT", 1);
    Show("Race", u"127.0.0.1", server.Port());
    dialog->choice = 2;
    M().LoadClassificationSettings();
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(
        nettest::WaitUntil([&] { return link.IsConnected() && server.OpenCount() == 1; }, 20000));
    ASSERT_EQ(M().GetHeat(), 1);
    const std::vector<std::string> shown = Screen();
    const std::vector<int> heat1 = RankedBibs(M().GetRanking());
    ASSERT_GT(heat1.size(), 30u);

    // Heat 2's finishers the files do not hold yet, as the feed sends them.
    std::vector<const TSampleStart*> finishers;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.status == 0 && s.time > 0 && finishers.size() < 3)
            finishers.push_back(&s);
    ASSERT_EQ(finishers.size(), 3u);
    const auto finish = [](const TSampleStart& s) {
        const std::string bib = std::to_string(s.bib);
        const std::string start = std::to_string(s.start);
        const std::string time = std::to_string(s.time);
        return "S;" + bib + "\nT;" + bib + ";" + start + ";0;0\nR;" + bib + ";" + start + "\nT;" +
               bib + ";" + start + ";" + std::to_string(s.inters[0]) + ";" + time + "\nI;" + bib +
               ";0;" + time + ";0;" + std::to_string(s.inters[0]) + ";" +
               std::to_string(s.inters[1]) + "\nF;" + bib + ";" + std::to_string(s.start + s.time) +
               "\n";
    };
    const auto feed = [&](const std::string& lines) {
        ASSERT_TRUE(server.Send(lines));
        ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, 20000));
        nettest::RunEventsFor(50);
        for (int i = 0; i < 12; ++i)
            Pass();
    };
    // What the screen shows while heat 2 waits.
    const auto heat1Stays = [&](const TSampleStart& last) {
        EXPECT_EQ(M().GetHeat(), 1);
        EXPECT_TRUE(M().AwaitsAnotherHeat());
        EXPECT_EQ(RankedBibs(M().GetRanking()), heat1);
        EXPECT_EQ(Screen(), shown);
        EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{last.bib});
        ASSERT_GE(M().GetFinishedFeed().Count(), 1);
        EXPECT_EQ(M().GetFinishedFeed().Get(1), last.bib);
    };

    HoldEventFiles();
    lock->LockNow(-1);
    WriteOnline("HEAT", 2);
    feed("START_I\n" + finish(*finishers[0]));
    heat1Stays(*finishers[0]);
    EXPECT_EQ(M().GetHeldLineCount(), 4); // START_I, two "T" and an "I"

    // The poll's load gives up under the lock; the feed goes on.
    Pass(TMediator::DatabasePollMs);
    EXPECT_TRUE(M().IsLoadPending());
    feed(finish(*finishers[1]) + finish(*finishers[2]));
    heat1Stays(*finishers[2]);
    EXPECT_EQ(M().GetHeldLineCount(), 10);

    // Let go: the first pass loads heat 2 from its files, and the results
    // that waited reach its tables in that pass.
    lock->Release();
    Pass();
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_EQ(M().GetHeat(), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    const std::vector<int> heat2 = RankedBibs(M().GetHeatRanking());
    for (const TSampleStart* s : finishers)
        EXPECT_NE(std::find(heat2.begin(), heat2.end(), s->bib), heat2.end()) << s->bib;

    // The timing program's own writes, late: the files and the screen agree.
    TQXDb timing(TQXDb::KindSqlite);
    ASSERT_TRUE(timing.Open(EventFile(2), u"", u"", false));
    for (const TSampleStart* s : finishers)
        ForeignWrite(timing, "TTIMEINFOS_HEAT2",
                     {"INSERT OR IGNORE INTO TTIMEINFOS_HEAT2 (C_NUM) VALUES (" +
                          std::to_string(s->bib) + ")",
                      "UPDATE TTIMEINFOS_HEAT2 SET C_STATUS=0, C_TIME=" + std::to_string(s->time) +
                          ", C_INTER1=" + std::to_string(s->inters[0]) + ", C_INTER2=" +
                          std::to_string(s->inters[1]) + " WHERE C_NUM=" + std::to_string(s->bib)});
    const TFilesRankings files = FilesRankings(race.options.event, 2);
    EXPECT_EQ(heat2, files.heat);
    EXPECT_EQ(RankedBibs(M().GetRanking()), files.combined);
    EXPECT_EQ(heat2.size(), finishers.size());
}

// A lock that comes and goes at every reload of the event and each of its
// tables: no pass waits longer than its budget, and the event is shown
// whole once the files are free.
TEST_F(MediatorLocksTest, EveryStepOfTheReloadGivesUpWithinTheBudget) {
    ShowHeatRanking();
    HoldEventFiles();
    const std::vector<int> shown = Ranked();
    const std::string before = Settings(1) + Settings(2);
    int locks = 0;
    for (const char* statement : {"'SEPARATE_FILES'", "'SOFTWARE_VERSION'", "FROM TCOMPETITORS",
                                  "TTIMEPARAMETERS", "FROM TSTARTLIST_HEAT2", "TLICENCECODES"}) {
        SCOPED_TRACE(statement);
        lock->LockAt(statement, -1);
        TouchOnline();
        EXPECT_LE(Pass(TMediator::DatabasePollMs), TMediator::TickWaitBudgetMs);
        EXPECT_EQ(lock->LockCount(), ++locks);
        EXPECT_TRUE(M().IsEventLoaded());
        lock->Release();
        for (int i = 0; i < 3 && M().IsLoadPending(); ++i)
            EXPECT_LE(Pass(), TMediator::TickWaitBudgetMs);
        EXPECT_FALSE(M().IsLoadPending());
        EXPECT_EQ(Ranked(), shown);
    }
    EXPECT_EQ(Settings(1) + Settings(2), before);
}

// A copy of the race that no one may write: shown with its ranking, said
// once in the log, and left byte for byte as it was.
TEST_F(MediatorLocksTest, AnEventTheDisplayMayOnlyReadIsShown) {
    BuildRace("Race", TSampleEventOptions());
    // SQLite treats a file whose header names a later format as read-only.
    std::map<int, std::string> bytes;
    for (int kind : {1, 2}) {
        const std::string name =
            "Race/" + platform::Utf16ToUtf8(GetParameters()->GetEventFileName(1, kind));
        std::string content = ReadBytes(name);
        ASSERT_GT(content.size(), 19u);
        content[18] = 3;
        WriteBytes(name, content);
        bytes[kind] = content;
    }
    std::vector<WideString> logged;
    const TLogSink previous = SetLogSink([&](const WideString& text) { logged.push_back(text); });
    Show("Race");
    ASSERT_NE(dialog, nullptr);
    dialog->choice = 1;
    M().LoadClassificationSettings();
    EXPECT_TRUE(GetParameters()->IsEventReadOnly());
    EXPECT_FALSE(M().IsLoadPending());
    ASSERT_NE(M().GetRanking(), nullptr);
    EXPECT_GT(M().GetRanking()->Count(), 10);
    EXPECT_GT(M().GetZoneCount(TMediator::GridRanking), 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(u"read-only"), WideString::npos);

    // Reloaded: nothing more in the log, nothing written.
    TouchOnline();
    Pass(TMediator::DatabasePollMs);
    EXPECT_TRUE(M().IsEventLoaded());
    EXPECT_EQ(logged.size(), 1u);
    SetLogSink(previous);
    for (int kind : {1, 2}) {
        std::string now;
        ASSERT_TRUE(platform::ReadWholeFile(EventFile(kind), now));
        EXPECT_EQ(now, bytes[kind]) << kind;
    }
}

// The heat on course replayed as the timing computer sends it, the timing
// program writing each result to the files and touching "Online.qxdb",
// while it holds random locks on both event files: at the end the ranking
// shown is the one the files give, no setting changed and no table was
// made.
TEST_F(MediatorLocksTest, ARaceReplayedUnderRandomLocksEndsOnTheFilesRanking) {
    ShowHeatRanking();
    const std::string before = Settings(1) + Settings(2);
    // The timing program's own connection, opened before the lock watches.
    TQXDb timing(TQXDb::KindSqlite);
    ASSERT_TRUE(timing.Open(EventFile(2), u"", u"", false));
    HoldEventFiles();
    lock->LockRandomly(20260115, 0.01, 2 * DbReadAttempts, 1000);

    TReplayOptions options;
    options.startIntervalMs = 20000;
    const std::vector<TFeedLine> feed =
        BuildRaceReplay(race, options, ReplayClockStart(race, options));
    ASSERT_FALSE(feed.empty());
    int at = 0;
    int written = 0;
    for (const TFeedLine& line : feed) {
        if (line.atMs > at) {
            EXPECT_LE(Pass(static_cast<uint64_t>(line.atMs - at)), TMediator::TickWaitBudgetMs);
            at = line.atMs;
        }
        Line(line.line);
        // The timing program writes a result when it sends it.
        if (line.line.rfind("I;", 0) != 0)
            continue;
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            const size_t to = line.line.find(';', from);
            fields.push_back(line.line.substr(from, to - from));
            if (to == std::string::npos)
                break;
            from = to + 1;
        }
        lock->Release();
        ForeignWrite(timing, "TTIMEINFOS_HEAT2",
                     {"INSERT OR IGNORE INTO TTIMEINFOS_HEAT2 (C_NUM) VALUES (" + fields[1] + ")",
                      "UPDATE TTIMEINFOS_HEAT2 SET C_STATUS=" + fields[2] +
                          ", C_TIME=" + fields[3] + " WHERE C_NUM=" + fields[1]});
        if (++written % 5 == 0)
            TouchOnline();
    }
    EXPECT_GT(lock->LockCount(), 5);

    // The locks over, the display follows the files at its next polls.
    lock->StopRandomLocks();
    lock->Release();
    TouchOnline();
    Pass(TMediator::DatabasePollMs);
    for (int i = 0; i < 3 && M().IsLoadPending(); ++i)
        Pass();
    EXPECT_FALSE(M().IsLoadPending());

    const std::vector<int> expected = FilesRankings(race.options.event, race.currentHeat).heat;
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(Ranked(), expected);
    lock.reset();
    EXPECT_EQ(Settings(1) + Settings(2), before);
}

// The lock taken inside the opening of the event itself, after the reload
// found both files free: at each step of the opening (the stores, the file
// layout, the upgrade check, the record tables) the screen keeps its
// names, bibs and ranking while the lock lasts, over several passes and an
// event poll, nothing is written, and the first free pass loads the event.
TEST_F(MediatorLocksTest, ALockInsideTheOpeningKeepsNamesAndRankingOnScreen) {
    ShowHeatRanking();
    HoldEventFiles();
    const std::vector<std::string> shown = Screen();
    // Every row shows a competitor with a name, ranked and timed.
    for (const std::string& row : shown)
        ASSERT_EQ(row.find("||"), std::string::npos) << row;
    const std::string before = Settings(1) + Settings(2);
    for (const char* statement :
         {"TEDITINGPARAMETERS", "'SEPARATE_FILES'", "'SOTWARE'", "FROM TCOMPETITORS",
          "TLICENCECODES", "TTEAMS", "'FFSTICFIRST'"}) {
        SCOPED_TRACE(statement);
        lock->LockAt(statement, -1);
        TouchOnline();
        Pass(TMediator::DatabasePollMs);
        EXPECT_EQ(lock->LockCount(), 1);
        EXPECT_TRUE(M().IsLoadPending());
        EXPECT_EQ(Screen(), shown);
        // Locked on, over an event poll: the screen stays.
        Pass(TMediator::EventPollMs);
        for (int i = 0; i < 5; ++i)
            Pass();
        EXPECT_EQ(Screen(), shown);
        lock->Release();
        for (int i = 0; i < 3 && M().IsLoadPending(); ++i)
            Pass();
        EXPECT_FALSE(M().IsLoadPending());
        EXPECT_EQ(Screen(), shown);
        lock.reset();
        HoldEventFiles();
    }
    lock.reset();
    EXPECT_EQ(Settings(1) + Settings(2), before);
}
