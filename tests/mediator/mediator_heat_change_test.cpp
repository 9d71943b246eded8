// The results of a heat as the live link and the files tell them while the
// timing program changes heat: the lines held for a heat not loaded yet
// belong to that event and heat, the load applies them in its own pass on
// top of the files it read (which are newer than the lines that emptied the
// results), a load that ends on another event or none drops them, the bound
// on them is said in the log, and "Online.qxdb" held by the timing program
// neither lets a heat's results reach the heat shown nor holds a pass up.
// The lines of the heat shown read while a load of it is due or waits for
// its retry go on top of the load that completes; a line that empties the
// results, and a load tried again, take the heat from a fresh look at
// "Online.qxdb". The lines a load takes from the link stay within a bound.
// A table the file refuses is read again at the polls until it reads.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "event/parameters.h"
#include "rules/manageparallel.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/files_rankings.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/net/loopback_tcp_server.h"
#include "tests/support/timing/race_replay.h"
#include "tests/support/timing_lock.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

class HeatChangeTest : public MediatorTest {
protected:
    void SetUp() override {
        MediatorTest::SetUp();
        previousSink_ = SetLogSink([this](const WideString& text) { logged.push_back(text); });
    }
    void TearDown() override {
        lock.reset();
        SetLogSink(previousSink_);
        MediatorTest::TearDown();
    }

    // The race shown over a live link with the heat's own ranking: heat 2
    // half run, or, when `heat` is 1, heat 1 whole and heat 2 drawn with
    // nobody down yet, as the timing program has them when it moves on.
    void ShowOverTheLink(int heat = 2) {
        TSampleEventOptions options;
        if (heat == 1)
            options.writtenInCurrentHeat = 0;
        ShowOverTheLink(options, heat == 1 ? 1 : 0);
    }
    // The race the options build, shown over a live link with the heat's own
    // ranking, on the heat given (0: the heat the race is on).
    void ShowOverTheLink(const TSampleEventOptions& options, int heat) {
        BuildRace("Race", options);
        if (heat != 0)
            WriteOnline("HEAT", heat);
        server.ScriptConnection("");
        Show("Race", u"127.0.0.1", server.Port());
        dialog->choice = 1;
        M().LoadClassificationSettings();
        TQXClientSocket& link = *M().GetLiveSocket();
        ASSERT_TRUE(nettest::WaitUntil([&] { return link.IsConnected(); }, 20000));
        ASSERT_EQ(M().GetHeat(), heat != 0 ? heat : race.currentHeat);
        // The first event poll, which reads no line.
        Pass();
    }
    WideString EventFile(int kind) {
        return WidePath("Race/") + GetParameters()->GetEventFileName(race.options.event, kind);
    }
    // The timing program's lock on "Online.qxdb", on the event's second file
    // (its heats' tables) or on both event files: taken now, or, when
    // `atStatement` is given, when the display next starts a statement that
    // holds it, for `ms` on the clock (-1: until let go).
    enum Held { Online = 1, SecondFile = 2, EventFiles = 4 };
    void Hold(int files, const std::string& atStatement = std::string(), int64_t ms = -1) {
        lock.emplace();
        std::vector<WideString> held;
        if (files & Online)
            held.push_back(WidePath("Race/Online.qxdb"));
        if (files & EventFiles)
            held.push_back(EventFile(1));
        if (files & (SecondFile | EventFiles))
            held.push_back(EventFile(2));
        for (const WideString& file : held)
            ASSERT_TRUE(lock->AddFile(file));
        if (atStatement.empty())
            lock->LockNow(-1, ms);
        else
            lock->LockAt(atStatement, -1, ms);
    }
    // The lines sent on the link and in its queue, then `passes` passes.
    void Feed(const std::string& lines, int passes = 3) {
        TQXClientSocket& link = *M().GetLiveSocket();
        // A load opens the link again: the lines go on the new connection.
        ASSERT_TRUE(nettest::WaitUntil(
            [&] { return link.IsConnected() && server.OpenCount() == 1; }, 20000));
        const size_t queued = link.PeekInput().size();
        ASSERT_TRUE(server.Send(lines));
        ASSERT_TRUE(nettest::WaitUntil(
            [&] { return link.PeekInput().size() >= queued + lines.size(); }, 20000));
        for (int i = 0; i < passes; ++i)
            Pass();
    }
    std::vector<int> Ranked() { return RankedBibs(M().GetRanking()); }
    std::vector<int> HeatRanked() { return RankedBibs(M().GetHeatRanking()); }
    // The bib's time in the time infos shown; 0 without a row.
    int TimeShown(int bib) {
        TDbTimeInfos* shown = M().GetTimeInfos();
        return shown ? shown->ValueInt(bib, TQXDbTimeInfos::FieldTime) : 0;
    }
    std::vector<int> FilesHeat(int heat) { return FilesRankings(race.options.event, heat).heat; }
    // Heat 2's finishers, as the sample gives them (the files may not hold
    // them yet), or only those the files do not hold.
    std::vector<const TSampleStart*> Finishers(size_t count, bool toCome = false) {
        std::vector<const TSampleStart*> finishers;
        for (const TSampleStart& s : race.heats[1].lines)
            if (s.status == 0 && s.time > 0 && (!toCome || !s.written) && finishers.size() < count)
                finishers.push_back(&s);
        EXPECT_EQ(finishers.size(), count);
        return finishers;
    }
    // The finishers' bibs, the fastest first.
    static std::vector<int> ByTime(std::vector<const TSampleStart*> finishers) {
        std::sort(finishers.begin(), finishers.end(),
                  [](auto* a, auto* b) { return a->time < b->time; });
        std::vector<int> bibs;
        for (const TSampleStart* s : finishers)
            bibs.push_back(s->bib);
        return bibs;
    }
    static std::string Finish(const TSampleStart& s) {
        return "T;" + Text(s.bib) + ";" + Text(s.start) + ";" + Text(s.inters[0]) + ";" +
               Text(s.time) + "\n";
    }
    static std::string Text(int n) { return std::to_string(n); }
    // A competitor's run as the feed sends it: called, started, at the
    // first intermediate, finished.
    static std::string Run(const TSampleStart& s) {
        const std::string bib = Text(s.bib);
        const std::string start = Text(s.start);
        return "S;" + bib + "\nR;" + bib + ";" + start + "\nT;" + bib + ";" + start + ";" +
               Text(s.inters[0]) + ";0\nT;" + bib + ";" + start + ";" + Text(s.inters[0]) + ";" +
               Text(s.time) + "\nI;" + bib + ";0;" + Text(s.time) + "\nF;" + bib + ";" +
               Text(s.start + s.time) + "\n";
    }
    static std::string ResultRow(const TSampleStart& s) {
        return "INSERT OR REPLACE INTO TTIMEINFOS_HEAT2 (C_NUM, C_STATUS, C_TIME, C_INTER1) "
               "VALUES (" +
               Text(s.bib) + ", 0, " + Text(s.time) + ", " + Text(s.inters[0]) + ")";
    }
    size_t LoggedWith(const WideString& text) const {
        return static_cast<size_t>(std::count_if(logged.begin(), logged.end(), [&](auto& line) {
            return line.find(text) != WideString::npos;
        }));
    }

    nettest::LoopbackTcpServer server{120000};
    std::optional<TTimingLock> lock;
    std::vector<WideString> logged;

private:
    TLogSink previousSink_;
};

} // namespace

// Heat 2 shown, the timing program goes back to heat 1 and empties the
// results on the feed, no lock anywhere: the look at "Online.qxdb" the line
// asks for loads heat 1, and the line is spent by that load; heat 1 shows
// what its files hold, then and after the polls.
TEST_F(HeatChangeTest, ALineThatEmptiesTheResultsIsSpentByTheLoadOfItsHeat) {
    ShowOverTheLink();
    const std::vector<int> heat1 = FilesHeat(1);
    ASSERT_GT(heat1.size(), 40u);
    WriteOnline("HEAT", 1);
    for (const char* emptying : {"START_I\n", "START_P\n"}) {
        SCOPED_TRACE(emptying);
        Feed(emptying);
        EXPECT_EQ(M().GetHeat(), 1);
        EXPECT_EQ(M().GetHeldLineCount(), 0);
        EXPECT_EQ(Ranked(), heat1);
        Pass(TMediator::DatabasePollMs);
        Pass(TMediator::EventPollMs);
        EXPECT_EQ(Ranked(), heat1);
        WriteOnline("HEAT", 2);
        Pass(TMediator::DatabasePollMs);
        ASSERT_EQ(M().GetHeat(), 2);
        WriteOnline("HEAT", 1);
    }
}

// Lines held for a heat, then "Online.qxdb" names no event (or an event
// whose file is missing), more lines while none is shown, and event 1
// again: the held lines went with the load that ended on none, those sent
// meanwhile belong to no event, and event 1 shows what its files hold.
TEST_F(HeatChangeTest, HeldLinesGoWithALoadThatEndsOnNoEvent) {
    ShowOverTheLink();
    const std::vector<int> shown = FilesHeat(2);
    ASSERT_GT(shown.size(), 15u);
    const TSampleStart* next = FirstStillToCome(race, 0);
    ASSERT_NE(next, nullptr);
    for (const int event : {0, 9}) {
        SCOPED_TRACE(event);
        WriteOnline("EVENT", event);
        Feed("START_I\nI;" + Text(next->bib) + ";0;1000\n", 1);
        EXPECT_EQ(M().GetHeldLineCount(), 2);
        EXPECT_EQ(Ranked(), shown);
        Pass();
        EXPECT_FALSE(M().IsEventLoaded());
        EXPECT_EQ(M().GetHeldLineCount(), 0);
        Feed("START_I\nI;" + Text(next->bib) + ";0;1000\n");
        WriteOnline("EVENT", 1);
        Pass(TMediator::DatabasePollMs);
        ASSERT_TRUE(M().IsEventLoaded());
        for (int i = 0; i < 5; ++i)
            Pass();
        EXPECT_EQ(Ranked(), shown);
        EXPECT_EQ(M().GetHeldLineCount(), 0);
    }
}

// A hundred "T" lines held during the lock: the pass that loads the heat
// applies all of them, and an "S" line sent after the release takes effect
// at once, not after a backlog read one "T" a pass.
TEST_F(HeatChangeTest, AHeldBacklogIsAppliedInThePassThatLoadsTheHeat) {
    ShowOverTheLink(1);
    const std::vector<const TSampleStart*> finishers = Finishers(45);
    Hold(EventFiles);
    WriteOnline("HEAT", 2);
    // Each finisher at the intermediate, then at the finish, then the
    // finish sent again, up to a hundred lines.
    std::string backlog = "START_I\n";
    for (int n = 0; n < 100; ++n) {
        const TSampleStart& s = *finishers[static_cast<size_t>(n) % finishers.size()];
        backlog += "T;" + Text(s.bib) + ";" + Text(s.start) + ";" + Text(s.inters[0]) + ";" +
                   Text(n < 45 ? 0 : s.time) + "\n";
    }
    Feed(backlog, 5);
    EXPECT_EQ(M().GetHeldLineCount(), 101);
    EXPECT_EQ(M().GetHeat(), 1);

    lock->Release();
    const int called = race.heats[1].lines.back().bib;
    ASSERT_NE(called, 0);
    Feed("S;" + Text(called) + "\n", 0);
    Pass();
    ASSERT_EQ(M().GetHeat(), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    std::vector<int> expected;
    for (const TSampleStart* s : finishers)
        expected.push_back(s->bib);
    std::vector<int> ranked = Ranked();
    std::sort(expected.begin(), expected.end());
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(ranked, expected);
    int passes = 0;
    while (Items(M().GetAtStartList()) != std::vector<int>{called} && passes < 10) {
        Pass();
        ++passes;
    }
    EXPECT_LE(passes, 2);
}

// More lines held than the bound takes: the ones past it are dropped, one
// log line says how many and for which heat, and the heat shows what its
// files hold at the load (the timing program wrote them under its lock).
TEST_F(HeatChangeTest, LinesHeldPastTheBoundAreCountedInOneLogLine) {
    ShowOverTheLink(1);
    const std::vector<const TSampleStart*> finishers = Finishers(20);
    Hold(EventFiles);
    WriteOnline("HEAT", 2);
    std::vector<AnsiString> rows;
    for (const TSampleStart* s : finishers)
        rows.push_back(ResultRow(*s));
    lock->Write("Ex", "TTIMEINFOS_HEAT2", rows);
    const std::string padding(60, '0');
    int sent = 0;
    Feed("START_I\n", 1);
    ++sent;
    while (M().GetHeldLineCount() == sent) {
        std::string chunk;
        for (int i = 0; i < 2000; ++i, ++sent) {
            const TSampleStart& s = *finishers[static_cast<size_t>(i) % finishers.size()];
            chunk += "I;" + Text(s.bib) + ";0;" + Text(s.time) + ";0;" + padding + "\n";
        }
        Feed(chunk, 2);
    }
    const int dropped = sent - M().GetHeldLineCount();
    ASSERT_GT(dropped, 0);
    EXPECT_EQ(LoggedWith(u"dropped"), 0u);

    lock->Commit();
    Pass();
    ASSERT_EQ(M().GetHeat(), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    ASSERT_EQ(LoggedWith(u"dropped"), 1u);
    EXPECT_EQ(
        LoggedWith(platform::AsciiToWide(Text(dropped)) + u" live lines held for event 1, heat 2"),
        1u);
    EXPECT_EQ(Ranked(), FilesHeat(2));
    EXPECT_EQ(Ranked().size(), finishers.size());
    for (int i = 0; i < 3; ++i)
        Pass(TMediator::DatabasePollMs);
    EXPECT_EQ(LoggedWith(u"dropped"), 1u);
}

// "Online.qxdb" held by the timing program as five lines that empty the
// results arrive in one pass: the file is looked at once, the pass ends
// within its wait budget on the machine's clock (whatever the test's clock
// says), and the lines wait, the results shown untouched, until the file
// reads; it names the heat shown, and they apply then.
TEST_F(HeatChangeTest, FiveEmptyingLinesUnderALockedOnlineLookOnceWithinTheBudget) {
    ShowOverTheLink();
    const std::vector<int> shown = Ranked();
    ASSERT_GT(shown.size(), 15u);
    Hold(Online);
    std::string lines;
    for (int i = 0; i < 5; ++i)
        lines += "START_I\n";
    Feed(lines, 0);
    const auto start = std::chrono::steady_clock::now();
    Pass();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    EXPECT_LE(took, 2 * static_cast<int64_t>(TMediator::TickWaitBudgetMs));
    EXPECT_EQ(M().GetHeldLineCount(), 5);
    EXPECT_EQ(Ranked(), shown);

    // Still held: the next passes wait for nothing.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pass(), 0u);
    EXPECT_EQ(Ranked(), shown);

    lock->Release();
    Pass();
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    EXPECT_TRUE(Ranked().empty());
}

// "Online.qxdb" and the event's second file held 15 s right after the
// timing program named heat 2 and emptied the runs on the feed: heat 1's
// ranking stays as its files hold it through the lock, a poll included,
// heat 2's results wait, and heat 2 is loaded at the first pass after the
// release with them.
TEST_F(HeatChangeTest, ANewHeatBehindALockedOnlineLoadsAtTheFirstPassAfterTheRelease) {
    ShowOverTheLink(1);
    const std::vector<int> heat1 = FilesHeat(1);
    ASSERT_EQ(Ranked(), heat1);
    const std::vector<const TSampleStart*> finishers = Finishers(2);
    WriteOnline("HEAT", 2);
    Hold(Online | SecondFile);
    Feed("START_P\n" + Run(*finishers[0]) + Run(*finishers[1]), 1);
    const uint64_t locked = clock.TickCountMs();
    while (clock.TickCountMs() < locked + 15000) {
        EXPECT_LE(Pass(), TMediator::TickWaitBudgetMs);
        ASSERT_EQ(M().GetHeat(), 1);
        ASSERT_EQ(Ranked(), heat1);
    }
    EXPECT_EQ(M().GetHeldLineCount(), 7); // START_P, two "T" and an "I" each
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{finishers[1]->bib});

    lock->Release();
    Pass();
    EXPECT_EQ(M().GetHeat(), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    const auto [faster, slower] =
        std::minmax(finishers[0], finishers[1], [](auto* a, auto* b) { return a->time < b->time; });
    EXPECT_EQ(Ranked(), (std::vector<int>{faster->bib, slower->bib}));
}

// The heat's time infos behind a damaged page: the load is not held up by
// it (the heat shows, empty, said once in the log), the polls read it again,
// and the first poll after the page heals shows what the file holds.
TEST_F(HeatChangeTest, ATimeInfoTableBehindADamagedPageIsReadAtThePollAfterItHeals) {
    ShowOverTheLink();
    const std::vector<int> shown = FilesHeat(2);
    ASSERT_GT(shown.size(), 15u);
    TQXDb timing(TQXDb::KindSqlite);
    ASSERT_TRUE(timing.Open(EventFile(2), u"", u"", false));
    TDamagedPage page(timing, "TTIMEINFOS_HEAT2");
    WriteOnline("TOUCHED", 1);
    EXPECT_EQ(Pass(TMediator::DatabasePollMs), 0u);
    EXPECT_TRUE(M().IsEventLoaded());
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_TRUE(Ranked().empty());
    EXPECT_EQ(LoggedWith(u"TTIMEINFOS_HEAT2"), 1u);

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Pass(TMediator::DatabasePollMs), 0u);
        EXPECT_TRUE(Ranked().empty());
    }
    page.Heal();
    Pass();
    EXPECT_TRUE(Ranked().empty());
    Pass(TMediator::DatabasePollMs);
    EXPECT_EQ(Ranked(), shown);
    EXPECT_EQ(LoggedWith(u"TTIMEINFOS_HEAT2"), 1u);
}

// A heat-2 starter's result sent before the line that empties heat 2's
// results, both while heat 2 is awaited under the timing program's lock, or
// both still in the link as heat 2's load completes: the emptying line
// wipes the result before it, so heat 2 shows what its files hold, which is
// nobody.
class LineBeforeAnEmptyingLineTest : public HeatChangeTest,
                                     public testing::WithParamInterface<bool> {};

TEST_P(LineBeforeAnEmptyingLineTest, GoesWithIt) {
    const bool locked = GetParam();
    ShowOverTheLink(1);
    ASSERT_TRUE(FilesHeat(2).empty());
    const TSampleStart& starter = *Finishers(1)[0];
    const std::string lines = "I;" + Text(starter.bib) + ";0;61234\nSTART_I\n";
    if (locked) {
        Hold(EventFiles);
        WriteOnline("HEAT", 2);
        Pass(TMediator::DatabasePollMs);
        ASSERT_TRUE(M().AwaitsAnotherHeat());
        Feed(lines, 2);
        EXPECT_EQ(M().GetHeldLineCount(), 2);
        lock->Release();
        Pass();
    } else {
        WriteOnline("HEAT", 2);
        Feed(lines, 0);
        Pass(TMediator::DatabasePollMs);
    }
    ASSERT_EQ(M().GetHeat(), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    EXPECT_TRUE(Ranked().empty());
    Pass();
    EXPECT_TRUE(Ranked().empty());
}

INSTANTIATE_TEST_SUITE_P(HeatChange, LineBeforeAnEmptyingLineTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "HeldUnderTheLock" : "InTheLinkAtTheLoad";
                         });

// Heat 2's first six finishers held under the lock on both event files,
// the combined ranking shown; the timing program takes its lock again in the
// middle of the display's load, right after the release, as the combined
// ranking reads heat 1's results: the load has read heat 2's tables and
// gives up, and its retry reads them again. The finishers are on screen
// from the load that gave up on, and stay there through the retry and
// after.
TEST_F(HeatChangeTest, HeldLinesOutliveALoadThatGivesUpAfterApplyingThem) {
    ShowOverTheLink(1);
    dialog->choice = 2;
    M().LoadClassificationSettings();
    const std::vector<const TSampleStart*> finishers = Finishers(6);
    const std::vector<int> expected = ByTime(finishers);
    const auto heatRanked = [&] { return RankedBibs(M().GetHeatRanking()); };
    Hold(EventFiles);
    WriteOnline("HEAT", 2);
    std::string lines = "START_I\n";
    for (const TSampleStart* s : finishers)
        lines += Finish(*s);
    Feed(lines, 2);
    EXPECT_EQ(M().GetHeldLineCount(), 7);
    ASSERT_EQ(M().GetHeat(), 1);

    lock->Release();
    lock->LockAt("FROM TTIMEINFOS_HEAT1", -1, 400);
    Pass();
    EXPECT_EQ(lock->LockCount(), 2);
    ASSERT_EQ(M().GetHeat(), 2);
    EXPECT_TRUE(M().IsLoadPending());
    EXPECT_EQ(heatRanked(), expected);
    for (int i = 0; i < 10 && M().IsLoadPending(); ++i) {
        Pass();
        EXPECT_EQ(heatRanked(), expected);
    }
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    for (int i = 0; i < 3; ++i) {
        Pass(TMediator::DatabasePollMs);
        EXPECT_EQ(heatRanked(), expected);
    }
}

// "Online.qxdb" held as heat 2's results are emptied and two runs not in the
// files yet come in: they wait. The timing program writes "Online.qxdb" under
// its lock and lets go; the first pass after reads it, finds it changed and
// reloads heat 2 from its files: the lines that waited go on top of that
// load, the emptying one spent by it.
TEST_F(HeatChangeTest, LinesThatWaitedForOnlineGoOnTopOfTheReloadItsChangeMakes) {
    ShowOverTheLink();
    const std::vector<int> shown = FilesHeat(2);
    ASSERT_GT(shown.size(), 15u);
    const std::vector<const TSampleStart*> toCome = Finishers(2, true);
    Hold(Online);
    Feed("START_I\n" + Finish(*toCome[0]) + Finish(*toCome[1]), 2);
    EXPECT_EQ(M().GetHeldLineCount(), 3);
    EXPECT_EQ(Ranked(), shown);

    lock->Write("Online", "TPARAMETERS",
                {"INSERT OR REPLACE INTO TPARAMETERS VALUES ('TOUCHED','1')"});
    lock->Commit();
    const std::vector<std::string> before = lock->Statements();
    Pass();
    // Heat 2 was read again from its files in that pass.
    EXPECT_TRUE(std::any_of(lock->Statements().begin() + static_cast<long>(before.size()),
                            lock->Statements().end(), [](const std::string& statement) {
                                return statement.find("FROM TTIMEINFOS_HEAT2") != std::string::npos;
                            }));
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    std::vector<int> expected = shown;
    expected.insert(expected.end(), toCome[0]->bib);
    expected.insert(expected.end(), toCome[1]->bib);
    std::vector<int> ranked = Ranked();
    std::sort(expected.begin(), expected.end());
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(ranked, expected);
    Pass(TMediator::DatabasePollMs);
    EXPECT_EQ(Ranked().size(), expected.size());
}

// Heat 1 shown with the combined ranking; the timing program names heat 2
// and takes its lock on both event files for 6 s just as the display's load
// of heat 2 reads heat 1's results, after it read heat 2's tables: heat 2 is
// shown, its load pending. Six heat-2 finishers the files do not hold come
// on the feed after that load, or were in the link at it behind a line that
// empties the results: each is on screen from the pass that reads it, and
// stays there through the retry that completes the load and after.
class ALoadThatGaveUpTest : public HeatChangeTest, public testing::WithParamInterface<bool> {};

TEST_P(ALoadThatGaveUpTest, KeepsTheFinishersReadBeforeItsRetry) {
    const bool inTheLinkAtTheLoad = GetParam();
    ShowOverTheLink(1);
    dialog->choice = 2;
    M().LoadClassificationSettings();
    const std::vector<const TSampleStart*> finishers = Finishers(6);
    const std::vector<int> expected = ByTime(finishers);
    std::string lines = inTheLinkAtTheLoad ? "START_I\n" : "";
    for (const TSampleStart* s : finishers)
        lines += Finish(*s);
    WriteOnline("HEAT", 2);
    if (inTheLinkAtTheLoad)
        Feed(lines, 0);
    Hold(EventFiles, "FROM TTIMEINFOS_HEAT1", 6000);
    Pass(TMediator::DatabasePollMs);
    ASSERT_EQ(lock->LockCount(), 1);
    ASSERT_EQ(M().GetHeat(), 2);
    ASSERT_TRUE(M().IsLoadPending());
    EXPECT_EQ(M().GetHeldLineCount(), 0);

    if (inTheLinkAtTheLoad)
        for (int i = 0; i < 6; ++i)
            Pass();
    else
        Feed(lines, 6);
    EXPECT_TRUE(lock->IsLocked());
    EXPECT_TRUE(M().IsLoadPending());
    EXPECT_EQ(HeatRanked(), expected);

    Pass(6000);
    EXPECT_FALSE(lock->IsLocked());
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    EXPECT_EQ(HeatRanked(), expected);
    for (int i = 0; i < 3; ++i) {
        Pass(TMediator::DatabasePollMs);
        EXPECT_EQ(HeatRanked(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(HeatChange, ALoadThatGaveUpTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTheLinkAtTheLoad" : "SentAfterTheLoad";
                         });

// Heat 2 shown; the timing program writes "Online.qxdb" (the heat stays)
// and sends a line that empties the results with two finishers the files do
// not hold: the look the line asks for finds the file changed, and the
// reload it makes at the next pass gets the finisher read in the line's
// pass on top of its files, the emptying line spent.
TEST_F(HeatChangeTest, LinesAfterAnEmptyingLineWhoseLookFindsTheHeatShownGoOnTopOfTheReload) {
    ShowOverTheLink();
    const std::vector<int> shown = FilesHeat(2);
    ASSERT_GT(shown.size(), 15u);
    const std::vector<const TSampleStart*> toCome = Finishers(2, true);
    WriteOnline("TOUCHED", 1);
    Feed("START_I\n" + Finish(*toCome[0]) + Finish(*toCome[1]), 1);
    EXPECT_EQ(M().GetHeldLineCount(), 2);
    Pass();
    EXPECT_EQ(M().GetHeldLineCount(), 0);
    Pass();
    std::vector<int> expected = shown;
    expected.push_back(toCome[0]->bib);
    expected.push_back(toCome[1]->bib);
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < 2; ++i) {
        std::vector<int> ranked = Ranked();
        std::sort(ranked.begin(), ranked.end());
        EXPECT_EQ(ranked, expected);
        Pass(TMediator::DatabasePollMs);
    }
}

// Three heats, heat 1 shown. The timing program names heat 2 and holds the
// event files: the load of heat 2 waits. Before the next poll it names heat
// 3 (holding "Online.qxdb" too while it writes it, or not) and sends the
// line that empties the results and a heat-3 finisher the files do not hold
// (he has a heat-2 time in them): those lines are heat 3's, whether they
// are read while the load waits or are in the link when it is tried again.
// Let go between two polls or at a poll, the display loads heat 3, the heat
// "Online.qxdb" names then, with the finisher and his heat-3 time; heat 2 is
// never shown.
enum TTwoChangesOrder {
    ReadReleasedBetweenPolls,
    ReadReleasedAtAPoll,
    ReadWhileOnlineIsHeldToo,
    InTheLinkAtTheRetry
};

class TwoHeatChangesUnderALockTest : public HeatChangeTest,
                                     public testing::WithParamInterface<TTwoChangesOrder> {};

TEST_P(TwoHeatChangesUnderALockTest, GiveTheLinesToTheHeatNamedLast) {
    const TTwoChangesOrder order = GetParam();
    TSampleEventOptions options;
    options.heats = 3;
    options.writtenInCurrentHeat = 0;
    ShowOverTheLink(options, 1);
    const TSampleStart* finisher = nullptr;
    for (const TSampleStart& s : race.heats[2].lines)
        if (!finisher && s.status == 0 && s.time > 0)
            finisher = &s;
    ASSERT_NE(finisher, nullptr);
    int heat2Time = 0;
    for (const TSampleStart& s : race.heats[1].lines)
        if (s.bib == finisher->bib)
            heat2Time = s.time;
    ASSERT_NE(heat2Time, 0);
    ASSERT_NE(heat2Time, finisher->time);

    WriteOnline("HEAT", 2);
    Hold(EventFiles);
    Pass(TMediator::DatabasePollMs);
    ASSERT_TRUE(M().AwaitsAnotherHeat());
    std::optional<TTimingLock> onlineLock;
    if (order == ReadWhileOnlineIsHeldToo) {
        onlineLock.emplace();
        ASSERT_TRUE(onlineLock->AddFile(WidePath("Race/Online.qxdb")));
        onlineLock->LockNow(-1);
        onlineLock->Write("Online", "TPARAMETERS",
                          {"INSERT OR REPLACE INTO TPARAMETERS VALUES ('HEAT','3')"});
    } else {
        WriteOnline("HEAT", 3);
    }
    const std::string lines = "START_I\n" + Finish(*finisher);
    if (order == InTheLinkAtTheRetry) {
        Feed(lines, 0);
    } else {
        Feed(lines, 2);
        EXPECT_EQ(M().GetHeldLineCount(), 2);
    }
    if (onlineLock)
        onlineLock->Commit();
    lock->Release();
    Pass(order == ReadReleasedAtAPoll ? TMediator::DatabasePollMs : 100);
    EXPECT_EQ(M().GetHeat(), 3);
    EXPECT_FALSE(M().IsLoadPending());
    for (int i = 0; i < 3; ++i) {
        Pass(i == 0 ? 100 : TMediator::DatabasePollMs);
        ASSERT_EQ(M().GetHeat(), 3);
        EXPECT_EQ(Ranked(), std::vector<int>{finisher->bib});
        EXPECT_EQ(TimeShown(finisher->bib), finisher->time);
    }
    EXPECT_EQ(M().GetHeldLineCount(), 0);
}

std::string OrderName(const testing::TestParamInfo<TTwoChangesOrder>& info) {
    static const char* const names[] = {"ReadReleasedBetweenPolls", "ReadReleasedAtAPoll",
                                        "ReadWhileOnlineIsHeldToo", "InTheLinkAtTheRetry"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(HeatChange, TwoHeatChangesUnderALockTest,
                         testing::Values(ReadReleasedBetweenPolls, ReadReleasedAtAPoll,
                                         ReadWhileOnlineIsHeldToo, InTheLinkAtTheRetry),
                         OrderName);

// A parallel round: its runs have tables apart from the heat's. A run's
// result the files do not hold, then a line that empties the heat's table,
// both read while a reload of the round waits under the lock: the reload
// that completes spends the emptying line, but not the run's result, which
// that line does not wipe.
TEST_F(HeatChangeTest, ALineThatEmptiesTheHeatsTableSpendsNoRunResultOfAParallelRound) {
    ShowOverTheLink(KnockoutRace(15), 0);
    int live = 0;
    for (const TSampleStart& s : race.heats[static_cast<size_t>(race.currentHeat - 1)].lines)
        if (!live && !s.written && s.bib != 0)
            live = s.bib;
    ASSERT_NE(live, 0);
    Hold(EventFiles);
    WriteOnline("TOUCHED", 1);
    Pass(TMediator::DatabasePollMs);
    ASSERT_TRUE(M().IsLoadPending());
    Feed("P;1;" + Text(live) + ";0;25500\nSTART_I\n", 1);
    ASSERT_NE(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetParallelManager()->GetRunTime(live, 1), 25500);

    lock->Release();
    Pass();
    EXPECT_FALSE(M().IsLoadPending());
    ASSERT_NE(M().GetParallelManager(), nullptr);
    EXPECT_EQ(M().GetParallelManager()->GetRunTime(live, 1), 25500);
    EXPECT_EQ(M().GetHeldLineCount(), 0);
}

// A load that gives up at every pass, after it took the link's lines: what
// it takes stays within the bound of the lines not read yet, the rest waits
// in the link, and once the load completes every line is read, the last one
// sent included.
TEST_F(HeatChangeTest, ALoadThatGivesUpAtEveryPassTakesNoMoreOfTheLinkThanTheBound) {
    ShowOverTheLink();
    dialog->choice = 2;
    M().LoadClassificationSettings();
    const std::string padding(1000, 'x');
    std::string chunk;
    for (int i = 0; i < 100; ++i)
        chunk += "NOTE;" + padding + "\n"; // a tag the display does not know
    Hold(EventFiles, "FROM TTIMEINFOS_HEAT1");
    WriteOnline("TOUCHED", 1);
    Pass(TMediator::DatabasePollMs);
    ASSERT_EQ(lock->LockCount(), 1);
    ASSERT_TRUE(M().IsLoadPending());
    size_t sent = 0;
    for (int pass = 0; pass < 16; ++pass) {
        lock->Release();
        lock->LockAt("FROM TTIMEINFOS_HEAT1", -1);
        Feed(chunk, 1);
        sent += chunk.size();
        ASSERT_TRUE(M().IsLoadPending());
        EXPECT_LE(M().GetUnreadLineBytes(), TMediator::MaxHeldLineBytes + chunk.size() / 100);
    }
    EXPECT_EQ(lock->LockCount(), 17);
    EXPECT_GT(sent, TMediator::MaxHeldLineBytes);
    EXPECT_GE(M().GetUnreadLineBytes(), TMediator::MaxHeldLineBytes);

    lock->Release();
    const int called = race.heats[1].lines.back().bib;
    Feed("S;" + Text(called) + "\n", 0);
    for (int i = 0; i < 3; ++i)
        Pass();
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_EQ(M().GetUnreadLineBytes(), 0u);
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{called});
    EXPECT_EQ(LoggedWith(u"dropped"), 0u);
}

// More complete lines in the link than the bound of the lines not read yet
// as a load opens the link again: the load takes them up to the bound, and
// the rest, which the new connection cannot keep, is dropped and said in
// one log line; what it took is read at the next passes.
TEST_F(HeatChangeTest, ALoadThatOpensTheLinkAgainDropsThePartPastTheBoundInOneLogLine) {
    ShowOverTheLink();
    const std::string padding(1000, 'x');
    std::string lines;
    while (lines.size() < TMediator::MaxHeldLineBytes * 3 / 2)
        lines += "NOTE;" + padding + "\n"; // a tag the display does not know
    TQXClientSocket& link = *M().GetLiveSocket();
    ASSERT_TRUE(server.Send(lines));
    ASSERT_TRUE(nettest::WaitUntil(
        [&] { return link.PeekInput().size() >= TMediator::MaxHeldLineBytes; }, 20000));
    nettest::RunEventsFor(300);
    WriteOnline("TOUCHED", 1);
    Pass(TMediator::DatabasePollMs);
    EXPECT_EQ(M().GetHeat(), 2);
    EXPECT_FALSE(M().IsLoadPending());
    EXPECT_GE(M().GetUnreadLineBytes(), TMediator::MaxHeldLineBytes);
    EXPECT_LE(M().GetUnreadLineBytes(), TMediator::MaxHeldLineBytes + padding.size() + 6);
    ASSERT_EQ(LoggedWith(u"dropped as the link was opened again"), 1u);
    Pass();
    EXPECT_EQ(M().GetUnreadLineBytes(), 0u);
    const int called = race.heats[1].lines.back().bib;
    Feed("S;" + Text(called) + "\n", 1);
    EXPECT_EQ(Items(M().GetAtStartList()), std::vector<int>{called});
    EXPECT_EQ(LoggedWith(u"dropped"), 1u);
}
