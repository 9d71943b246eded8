// The whole program on a live race: the real main window, offscreen, started
// as the program starts (its settings pointing at a sample event and the
// fake timing computer on loopback), with the first default model. Lines are
// written on the socket, the window's loop ticks, and the grids are checked
// as they are painted: the texts through a probe on the display's mediator,
// the colours on the grabbed pixels.

#include "Common/Qxlib/comm/qxlibclientsocket.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "app/mainform.h"
#include "app/programmediator.h"
#include "app/startup.h"
#include "display/displaygrid.h"
#include "event/dbtimeinfos.h"
#include "mediator/mediator.h"
#include "platform/core/files.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/files_rankings.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/net/event_wait.h"
#include "tests/support/no_setup_dialog_display.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/timing/fake_timing_computer.h"
#include "tests/support/timing/race_replay.h"
#include "tests/support/timing_lock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPatienceMs = 20000;

// The process's resident memory, in KiB.
long ResidentKb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
const TColor kGreen = MakeColor(0, 255, 0);
const TColor kLightRed = MakeColor(255, 75, 75);

// What a grid cell was last painted with.
struct PaintedCell {
    WideString text;
    TColor fontColor = clNone;
    platform::TRect rect;
};

// The program's own display mediator, recording what each data cell of the
// grids was answered as it was painted.
class ProbedDisplayMediator : public TProgramDisplayMediator {
public:
    WideString GetGridCellText(int kind, int zone, int row, const platform::TRect& rect,
                               platform::TCanvas& canvas) override {
        WideString text = TProgramDisplayMediator::GetGridCellText(kind, zone, row, rect, canvas);
        cells[{kind, zone, row}] = {text, canvas.Font.Color(), rect};
        return text;
    }
    std::map<std::tuple<int, int, int>, PaintedCell> cells;
};

// The main window does not own its mediator: the probe is reached through
// the process's one.
ProbedDisplayMediator& Probe() {
    return static_cast<ProbedDisplayMediator&>(*GetDisplayMediator());
}

class WindowRaceTest : public EventWorkingFolderTest {
protected:
    // The race in the events folder.
    virtual TSampleEventOptions Race() const { return RunCommandRace(); }
    // What the timing program does to the race's files before the program
    // starts.
    virtual void BeforeStart() {}

    void SetUp() override {
        EventWorkingFolderTest::SetUp();
        ASSERT_TRUE(BuildSampleEvent(folder / u"Events", Race(), &race));
        BeforeStart();
        ASSERT_TRUE(computer.Listen(0));
        CopyDefaultModel("default_800_600.dis");
        TQXIniFile user(folder / u"user.ini");
        user.WriteString(u"Parameters", u"VERSION", u"5");
        user.WriteString(u"Parameters", u"ONLINE_DIRECTORY", folder / u"Events/");
        user.WriteString(u"Parameters", u"ADJUST_ONLINE_DIRECTORY", u"1");
        user.WriteString(u"Parameters", u"SERVER", u"127.0.0.1");
        Context().GetSettings()->WriteInteger("LIVE_PORT", computer.Port());

        RegisterProgramServices(ReadProgramSettings(folder / u"user.ini"));
        SetDisplayMediatorMaker([] { return std::make_unique<ProbedDisplayMediator>(); });
        SetMediatorDisplay(&display);
        form = std::make_unique<TMainForm>(nullptr);
        // The test ticks the loop itself, on the test's clock.
        form->Timer()->SetEnabled(false);
        guitest::ShowAndActivate(form.get());
        Tick();
        ASSERT_TRUE(GetMediator()->IsEventLoaded());
        ASSERT_TRUE(nettest::WaitUntil(
            [&] {
                return computer.ClientCount() == 1 && GetMediator()->GetLiveSocket()->IsConnected();
            },
            kPatienceMs));
    }
    void TearDown() override {
        form.reset();
        SetMediatorDisplay(nullptr);
        SetDisplayMediatorMaker(nullptr);
        EventWorkingFolderTest::TearDown();
    }

    void CopyDefaultModel(const char* name) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(
            platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + name), bytes));
        std::ofstream(platform::FsPath(folder / platform::Utf8ToUtf16(name)), std::ios::binary)
            << bytes;
    }

    // One pass of the window's loop, 100 ms later on the test's clock, and
    // the window painted.
    void Tick() {
        clock.Advance(100);
        form->TimerTimer(nullptr);
        guitest::ProcessEvents();
    }
    // Writes the lines on the socket and ticks until the window has read
    // them (one "T" line per tick).
    void Feed(const std::vector<std::string>& lines) {
        ASSERT_EQ(computer.Send(lines), 1);
        TQXClientSocket& link = *GetMediator()->GetLiveSocket();
        ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, kPatienceMs));
        for (size_t i = 0; i <= lines.size() && link.HasPendingInput(); ++i) {
            nettest::RunEventsFor(5);
            Tick();
        }
        for (int i = 0; i < 3; ++i) {
            nettest::RunEventsFor(30);
            Tick();
        }
    }

    TDisplayGrid* GridOf(int kind) {
        TQXList2<TDisplayModule*>& modules = *form->GetModuleList();
        for (int i = 1; i <= modules.Count(); ++i)
            if (auto* grid = dynamic_cast<TDisplayGrid*>(modules.Get(i)))
                if (grid->ContentKind == kind)
                    return grid;
        return nullptr;
    }
    // The grid painted now, and the probe's record of it.
    platform::TBitmap Paint(int kind) {
        TDisplayGrid* grid = GridOf(kind);
        EXPECT_NE(grid, nullptr);
        Probe().cells.clear();
        return guitest::Grab(grid->Grid());
    }
    int Zone(int kind, int content) {
        for (int zone = 1; zone <= GetMediator()->GetZoneCount(kind); ++zone)
            if (GetMediator()->GetZoneContent(kind, zone) == content)
                return zone;
        return 0;
    }
    // The painted text of a row's cell, the column named by its content.
    WideString Cell(int kind, int content, int row) {
        const auto it = Probe().cells.find({kind, Zone(kind, content), row});
        return it == Probe().cells.end() ? u"<not painted>" : it->second.text;
    }
    static int BibContent() { return GetMediator()->GetCompetitorTable()->NumberField(); }
    // The row whose bib column shows the bib; 0 when none.
    int RowOfBib(int kind, int bib) {
        const int zone = Zone(kind, BibContent());
        for (const auto& [key, cell] : Probe().cells)
            if (std::get<0>(key) == kind && std::get<1>(key) == zone &&
                cell.text == platform::AsciiToWide(std::to_string(bib)))
                return std::get<2>(key);
        return 0;
    }
    // Whether the cell's pixels hold ink of the colour.
    static bool HasInk(const platform::TBitmap& picture, const platform::TRect& rect,
                       TColor color) {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (guitest::NearColor(picture.Pixel(x, y), color, 40))
                    return true;
        return false;
    }
    static std::string Text(int n) { return std::to_string(n); }
    static WideString Wide(int n) { return platform::AsciiToWide(std::to_string(n)); }

    // A key of "Online.qxdb" written as the timing program does.
    void WriteOnline(const AnsiString& key, int value) {
        TQXDb online(TQXDb::KindSqlite);
        ASSERT_TRUE(online.Open(folder / u"Events/Online.qxdb", u"", u"", false));
        TQXDbParameters parameters(false, "TPARAMETERS", "Parameters");
        parameters.SetDb(&online);
        parameters.WriteInteger(key, value);
    }
    // The bibs the ranking grid shows on its page, row by row.
    std::vector<WideString> RankingRows() {
        Paint(TMediator::GridRanking);
        std::vector<WideString> rows;
        for (int row = 1; row <= GetMediator()->GetLinesPerPage(); ++row)
            rows.push_back(Cell(TMediator::GridRanking, BibContent(), row));
        return rows;
    }
    // Writes a key of one of the event's tables as the timing program does,
    // through a connection of its own.
    static void WriteAsTimingProgram(TQXDbParameters& table, const AnsiString& key,
                                     const WideString& value, bool lines = false) {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(table.GetDb()->FileName(), u"", u"", false));
        TQXDbParameters foreign(false, table.TableName(), "");
        foreign.SetDb(&db);
        if (lines)
            foreign.WriteLines(key, value);
        else
            foreign.WriteWideString(key, value);
    }
    // The results of the heat on course not yet written, as the timing
    // computer sends them: a ranking of every finisher.
    void FeedTheResults() {
        std::vector<std::string> results;
        for (const TSampleStart& s : race.heats[1].lines)
            if (!s.written && s.status == 0 && s.time > 0)
                results.push_back("I;" + Text(s.bib) + ";0;" + Text(s.time));
        Feed(results);
    }
    // The start-list grid's pages, by page down or as they turn by
    // themselves: each begins with the list's next lines, the last one holds
    // its last line, and the turns come back to the first.
    void WalkThePages(const TQXDbStartList& list, bool byKey) {
        const int kind = TMediator::GridStartList;
        TMediator& m = *GetMediator();
        const int lines = m.GetLinesPerPage();
        ASSERT_GT(lines, 1);
        const int pages = (list.Count() + lines - 1) / lines;
        ASSERT_GE(pages, 2);
        int maxPage = 0, firstPageMs = 0, otherPagesMs = 0;
        m.GetPaging(maxPage, firstPageMs, otherPagesMs);
        ASSERT_TRUE(maxPage == 0 || maxPage >= pages);
        const auto next = [&](int page) {
            if (byKey) {
                guitest::PressKey(form.get(), platform::VK_NEXT);
            } else {
                clock.Advance(static_cast<uint64_t>(page == 1 ? firstPageMs : otherPagesMs));
            }
            Tick();
        };
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page << " of " << pages);
            if (page > 1)
                next(page - 1);
            Paint(kind);
            ASSERT_EQ(m.GetCurrentPage(), page);
            const int bib = list.NumberAt((page - 1) * lines + 1);
            EXPECT_EQ(Cell(kind, BibContent(), 1), bib != 0 ? Wide(bib) : WideString());
        }
        ASSERT_NE(list.NumberAt(list.Count()), 0);
        EXPECT_NE(RowOfBib(kind, list.NumberAt(list.Count())), 0);
        if (!byKey) {
            next(pages);
            EXPECT_EQ(m.GetCurrentPage(), 1);
        }
    }
    // The ranking grid made a start list, as the operator does, from page 1.
    void ShowTheStartList() {
        TDisplayGrid& grid = *GridOf(TMediator::GridRanking);
        grid.ContentKind = TMediator::GridStartList;
        grid.FitColumns();
        Tick();
        GetMediator()->HandleKey(TMediator::KeyPageUp);
        Tick();
    }

    TSampleEvent race;
    TFakeTimingComputer computer;
    NoSetupDialogDisplay display;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// A competitor called, started, on course, and finished fastest: each line
// shows in the grid it feeds; the finish reorders the ranking, the new
// leader's time is green on course, a slower finisher's time and gap light
// red; after the finish window the leader leaves the competitors on course
// for the latest finishers.
TEST_F(WindowRaceTest, LinesOnTheSocketShowInTheGrids) {
    const int kind0 = TMediator::GridRanking;
    const int first = FirstStillToCome(race, 0)->bib;
    int second = 0;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.bib != first && s.status == 0 && !second)
            second = s.bib;
    const int start = 45000000; // 12:30:00
    Feed({"SYNC;" + Text(start - 3000), "S;" + Text(first) + ";" + Text(second)});
    Paint(TMediator::GridAtStart);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, first), 0);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, second), 0);

    Paint(kind0);
    const WideString leaderBefore = Cell(kind0, BibContent(), 1);
    ASSERT_FALSE(leaderBefore.empty());
    EXPECT_EQ(RowOfBib(kind0, first), 0);

    Feed({"SYNC;" + Text(start), "T;" + Text(first) + ";" + Text(start) + ";0;0",
          "R;" + Text(first) + ";" + Text(start), "S;" + Text(second)});
    Paint(TMediator::GridRunning);
    EXPECT_NE(RowOfBib(TMediator::GridRunning, first), 0);
    EXPECT_EQ(RowOfBib(TMediator::GridAtStart, first), 0);

    // Thirty seconds down: faster than anyone.
    const int finish = start + 30000;
    Feed({"SYNC;" + Text(finish), "T;" + Text(first) + ";" + Text(start) + ";15000;30000",
          "I;" + Text(first) + ";0;30000;0;15000;25000", "R",
          "F;" + Text(first) + ";" + Text(finish)});
    platform::TBitmap ranking = Paint(kind0);
    EXPECT_EQ(RowOfBib(kind0, first), 1);
    EXPECT_EQ(Cell(kind0, BibContent(), 2), leaderBefore);

    // In the finish window it stays at the head of those on course, its time
    // green: the best.
    platform::TBitmap running = Paint(TMediator::GridRunning);
    const int row = RowOfBib(TMediator::GridRunning, first);
    ASSERT_NE(row, 0);
    const auto time =
        Probe().cells.at({TMediator::GridRunning, Zone(TMediator::GridRunning, 102), row});
    EXPECT_FALSE(time.text.empty());
    EXPECT_EQ(time.fontColor, kGreen);
    EXPECT_TRUE(HasInk(running, time.rect, kGreen));

    // Six seconds later it is among the latest finishers, no longer on
    // course.
    for (int i = 0; i < 6; ++i) {
        clock.Advance(1000);
        Feed({"SYNC;" + Text(finish + 1000 * (i + 1))});
    }
    Paint(TMediator::GridRunning);
    EXPECT_EQ(RowOfBib(TMediator::GridRunning, first), 0);
    Paint(TMediator::GridLastFinished);
    EXPECT_NE(RowOfBib(TMediator::GridLastFinished, first), 0);

    // A slower finisher: light red time and gap on course.
    const int start2 = finish + 6000;
    const int finish2 = start2 + 80000;
    Feed({"T;" + Text(second) + ";" + Text(start2) + ";0;0",
          "R;" + Text(second) + ";" + Text(start2), "SYNC;" + Text(finish2),
          "T;" + Text(second) + ";" + Text(start2) + ";40000;80000",
          "I;" + Text(second) + ";0;80000;0;40000;60000", "R",
          "F;" + Text(second) + ";" + Text(finish2) + ";" + Text(first) + ";" + Text(finish)});
    running = Paint(TMediator::GridRunning);
    const int row2 = RowOfBib(TMediator::GridRunning, second);
    ASSERT_NE(row2, 0);
    for (int content : {102, 103}) {
        const auto cell =
            Probe().cells.at({TMediator::GridRunning, Zone(TMediator::GridRunning, content), row2});
        EXPECT_EQ(cell.fontColor, kLightRed) << content;
        EXPECT_TRUE(HasInk(running, cell.rect, kLightRed)) << content;
    }
    // Ranked below the new leader, and shown at that place while it falls
    // on the page on screen.
    const int place = GetMediator()->GetRanking()->IndexOf(second);
    EXPECT_GT(place, 1);
    Paint(kind0);
    if (place <= GetMediator()->GetLinesPerPage()) {
        EXPECT_EQ(RowOfBib(kind0, second), place);
    }
}

// The ranking pages turn: after the first page's time the grid shows the
// next rows of the ranking, and the pages come back to the first.
TEST_F(WindowRaceTest, RankingPagesTurn) {
    const int kind0 = TMediator::GridRanking;
    // The rest of the heat comes down: results for more than two pages.
    std::vector<std::string> results;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.status == 0 && s.time > 0)
            results.push_back("I;" + Text(s.bib) + ";0;" + Text(s.time));
    Feed(results);
    Paint(kind0);
    TMediator& m = *GetMediator();
    const int lines = m.GetLinesPerPage();
    ASSERT_GT(lines, 1);
    TQXClassification* ranking = m.GetRanking();
    ASSERT_NE(ranking, nullptr);
    ASSERT_GT(ranking->Count(), 2 * lines);
    EXPECT_EQ(RowOfBib(kind0, ranking->Item(1)), 1);

    int maxPage = 0, firstPageMs = 0, otherPagesMs = 0;
    m.GetPaging(maxPage, firstPageMs, otherPagesMs);
    clock.Advance(static_cast<uint64_t>(firstPageMs));
    Tick();
    Paint(kind0);
    EXPECT_EQ(m.GetCurrentPage(), 2);
    EXPECT_EQ(RowOfBib(kind0, ranking->Item(lines + 1)), 1);
    EXPECT_EQ(RowOfBib(kind0, ranking->Item(1)), 0);

    const int pages = (m.GetClassificationRowsDrawn() + lines - 1) / lines;
    for (int page = 2; page <= pages; ++page) {
        clock.Advance(static_cast<uint64_t>(otherPagesMs));
        Tick();
    }
    Paint(kind0);
    EXPECT_EQ(m.GetCurrentPage(), 1);
    EXPECT_EQ(RowOfBib(kind0, ranking->Item(1)), 1);
}

// The timing computer sends its results again from the start while the
// ranking's third page is on screen: in the tick that reads the lines the
// grid shows the one competitor left, on page 1, rather than an empty page
// beside "1 classified" until the next page turn.
TEST_F(WindowRaceTest, ARankingShrinkingBelowThePageShownShowsWhatIsLeftWithinOneTick) {
    const int kind0 = TMediator::GridRanking;
    TMediator& m = *GetMediator();
    FeedTheResults();
    const int lines = m.GetLinesPerPage();
    TQXClassification& ranking = *m.GetRanking();
    ASSERT_GT(ranking.Count(), 2 * lines);
    guitest::PressKey(form.get(), platform::VK_NEXT);
    guitest::PressKey(form.get(), platform::VK_NEXT);
    Tick();
    ASSERT_EQ(m.GetCurrentPage(), 3);
    Paint(kind0);
    ASSERT_EQ(RowOfBib(kind0, m.GetRankingBib(ranking.Item(2 * lines + 1))), 1);

    const TSampleStart& left = *FirstStillToCome(race, 0);
    TQXClientSocket& link = *m.GetLiveSocket();
    ASSERT_EQ(computer.Send({"START_I", "I;" + Text(left.bib) + ";0;" + Text(left.time)}), 1);
    ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, kPatienceMs));
    nettest::RunEventsFor(30);
    Probe().cells.clear();
    Tick(); // reads the lines and paints what changed: no grab
    ASSERT_EQ(ranking.Count(), 1);
    EXPECT_EQ(m.GetCurrentPage(), 1);
    EXPECT_EQ(Cell(kind0, BibContent(), 1), Wide(left.bib));
}

// The timing computer goes away and comes back: the window opens the feed
// again by itself and what is sent then shows.
TEST_F(WindowRaceTest, TheFeedDroppedAndBackReconnects) {
    const int bib = FirstStillToCome(race, 0)->bib;
    computer.Pause();
    ASSERT_TRUE(nettest::WaitUntil([&] { return !GetMediator()->GetLiveSocket()->IsConnected(); },
                                   kPatienceMs));
    Tick();
    ASSERT_TRUE(computer.Resume());
    computer.SetGreeting({"S;" + Text(bib)});
    clock.Advance(TMediator::ReconnectMs);
    Tick();
    ASSERT_TRUE(nettest::WaitUntil(
        [&] {
            return computer.AcceptedCount() == 2 &&
                   GetMediator()->GetLiveSocket()->HasPendingInput();
        },
        kPatienceMs));
    Tick();
    Paint(TMediator::GridAtStart);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, bib), 0);
}

// The timing program holds both event files for 12 s while the window
// reloads the event, on the PC's own clock-> Meanwhile the grids keep what
// they showed, the competitors called and started on the feed show, and
// the running time goes on; no pass of the loop is held up past its wait
// budget; and the first pass after the lock shows the event from its files.
TEST_F(WindowRaceTest, BothEventFilesLockedDuringAReloadHoldNothingUp) {
    using Steady = std::chrono::steady_clock;
    const int kind0 = TMediator::GridRanking;
    Paint(kind0);
    const WideString leader = Cell(kind0, BibContent(), 1);
    ASSERT_FALSE(leader.empty());
    TMediator& m = *GetMediator();

    // The PC's clock from here on: the lock's length and the passes' waits
    // are real time.
    platform::ScopedClock pcClock(platform::SystemClock());
    auto pass = [&] {
        const Steady::time_point start = Steady::now();
        form->TimerTimer(nullptr);
        guitest::ProcessEvents();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    };
    // Passes of the loop, 100 ms apart, for a while; answers the longest.
    std::optional<TTimingLock> lock;
    auto run = [&](int ms) {
        long longest = 0;
        for (const Steady::time_point end = Steady::now() + std::chrono::milliseconds(ms);
             Steady::now() < end;) {
            longest = std::max(longest, static_cast<long>(pass()));
            nettest::RunEventsFor(100);
        }
        return longest;
    };
    // The first pass polls the database: the reload begins there.
    lock.emplace();
    ASSERT_TRUE(lock->AddFile(folder / u"Events/Event001.qxdb"));
    ASSERT_TRUE(lock->AddFile(folder / u"Events/Event001Ex.qxdb"));
    lock->LockAt("SELECT * FROM TTIMEINFOS_HEAT2", -1);
    WriteOnline("TOUCHED", 1);
    const Steady::time_point locked = Steady::now();
    long longest = pass();
    ASSERT_EQ(lock->LockCount(), 1);
    EXPECT_TRUE(m.IsLoadPending());

    // On the feed while locked: one called to the start, one starting.
    const int called = FirstStillToCome(race, 0)->bib;
    int starter = 0;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.bib != called && s.status == 0 && !starter)
            starter = s.bib;
    const int start = 45000000;
    ASSERT_EQ(computer.Send({"SYNC;" + Text(start), "S;" + Text(called),
                             "T;" + Text(starter) + ";" + Text(start) + ";0;0",
                             "R;" + Text(starter) + ";" + Text(start)}),
              1);
    longest = std::max(longest, run(2000));
    Paint(TMediator::GridAtStart);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, called), 0);
    Paint(TMediator::GridRunning);
    EXPECT_NE(RowOfBib(TMediator::GridRunning, starter), 0);
    const int runningBefore = m.GetRaceClock().NowMs();
    Paint(kind0);
    EXPECT_EQ(Cell(kind0, BibContent(), 1), leader);

    longest = std::max(
        longest, run(12000 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  Steady::now() - locked)
                                                  .count())));
    EXPECT_TRUE(m.IsLoadPending());
    EXPECT_GT(m.GetRaceClock().NowMs(), runningBefore + 9000);
    Paint(kind0);
    EXPECT_EQ(Cell(kind0, BibContent(), 1), leader);

    // Let go: the next pass loads the event whole.
    lock->Release();
    longest = std::max(longest, static_cast<long>(pass()));
    EXPECT_FALSE(m.IsLoadPending());
    Paint(kind0);
    EXPECT_EQ(Cell(kind0, BibContent(), 1), leader);
    Paint(TMediator::GridRunning);
    EXPECT_NE(RowOfBib(TMediator::GridRunning, starter), 0);
    const long unlocked = run(1500);
    std::printf("longest pass: %ld ms unlocked, %ld ms with the lock (wait budget %u ms)\n",
                unlocked, longest, TMediator::TickWaitBudgetMs);
    EXPECT_LE(longest, unlocked + static_cast<long>(TMediator::TickWaitBudgetMs) + 150);
}

// Lines sent just before the timing program's write reloads the event (and
// opens the feed again) are not lost: they show at the next tick.
TEST_F(WindowRaceTest, LinesSentJustBeforeAReloadShowAfterIt) {
    TMediator& m = *GetMediator();
    TQXClientSocket& link = *m.GetLiveSocket();
    const int first = FirstStillToCome(race, 0)->bib;
    const int second = FirstStillToCome(race, 2)->bib;
    ASSERT_EQ(computer.Send("S;" + Text(first) + ";" + Text(second)), 1);
    ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, kPatienceMs));
    nettest::RunEventsFor(30);

    WriteAsTimingProgram(*m.GetEventParameters(), "TITLE", u"reloaded");
    clock.Advance(TMediator::DatabasePollMs);
    Tick(); // the event reloaded: no line read on this pass
    ASSERT_TRUE(m.IsEventLoaded());
    ASSERT_TRUE(nettest::WaitUntil(
        [&] { return computer.AcceptedCount() == 2 && link.IsConnected(); }, kPatienceMs));
    Tick();
    Paint(TMediator::GridAtStart);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, first), 0);
    EXPECT_NE(RowOfBib(TMediator::GridAtStart, second), 0);
}

// In speaker mode, turned on with the ranking shown in two and then three
// filter groups, the ranking grid holds every row: scrolled to its end it
// shows the last competitor of the last group, and its columns fill the
// width the scroll bar leaves instead of running under it.
TEST_F(WindowRaceTest, SpeakerModeShowsEveryGroupBesideTheScrollBar) {
    const int kind0 = TMediator::GridRanking;
    TMediator& m = *GetMediator();
    FeedTheResults();
    const int competitors = static_cast<int>(race.competitors.size());
    for (const int groups : {2, 3}) {
        SCOPED_TRACE(testing::Message() << groups << " groups");
        m.SetSpeakerMode(false);
        Tick();
        for (int g = 1; g <= groups; ++g) {
            TQXCompetitorsFilter filter;
            filter.SetName(u"Group " + Wide(g));
            filter.AddCondition(1, cfoEqual,
                                Wide((g - 1) * competitors / groups + 1) + u"|" +
                                    Wide(g * competitors / groups));
            WriteAsTimingProgram(*m.GetHeatParameters(), "TIMING_FILTER_INDEX" + Text(g),
                                 filter.SaveToText(), true);
        }
        WriteAsTimingProgram(*m.GetHeatParameters(), "TIMING_FILTERS_COUNT", Wide(groups));
        clock.Advance(TMediator::EventPollMs);
        Tick();
        Tick();
        ASSERT_EQ(m.GetFilters().Count(), groups);

        // The speaker turns the mode on.
        m.SetSpeakerMode(true);
        Tick();
        TDisplayGrid& grid = *GridOf(kind0);
        TQXStringGrid& g = *grid.Grid();
        ASSERT_TRUE(grid.Scrolled);
        const int drawn = m.GetClassificationRowsDrawn();
        m.ApplyFilter(m.GetFilters().Get(groups));
        TQXClassification& ranking = *m.GetRanking();
        ASSERT_GT(ranking.Count(), 0);
        const int last = m.GetRankingBib(ranking.Item(ranking.Count()));

        EXPECT_LT(g.ClientWidth(), g.Width()); // the scroll bar takes its room
        int columns = 0;
        for (int c = 0; c < g.ColCount(); ++c)
            columns += g.ColWidths(c);
        EXPECT_EQ(columns, g.ClientWidth());

        g.SetTopRow(g.RowCount() - 1); // as far down as it goes
        Paint(kind0);
        const int row = RowOfBib(kind0, last);
        EXPECT_EQ(row, drawn);
        const auto it = Probe().cells.find({kind0, Zone(kind0, BibContent()), row});
        if (it != Probe().cells.end()) {
            EXPECT_LE(it->second.rect.bottom, g.ClientHeight());
        }
    }
}

// A start-list grid pages down through the whole start list before anyone
// is ranked (the timing computer emptied the results).
TEST_F(WindowRaceTest, PageDownWalksAStartListWithNobodyRanked) {
    Feed({"START_I"});
    TMediator& m = *GetMediator();
    ASSERT_EQ(m.GetRanking()->Count(), 0);
    ShowTheStartList();
    WalkThePages(*m.GetStartList(), true);
}

// A disqualification reaches the latest finishers in the tick that reads
// it: the grid repaints the finisher without his rank, with his status,
// though the list of finishers stays as it was.
TEST_F(WindowRaceTest, ADisqualificationChangesTheLastFinishedGridWithinOneTick) {
    const int kind = TMediator::GridLastFinished;
    const TSampleStart& finisher = *FirstStillToCome(race, 0);
    const int finish = 45000000;
    // Finished a minute ago: among the latest finishers, not on course.
    Feed({"SYNC;" + Text(finish + 60000), "I;" + Text(finisher.bib) + ";0;" + Text(finisher.time),
          "F;" + Text(finisher.bib) + ";" + Text(finish)});
    Paint(kind);
    const int row = RowOfBib(kind, finisher.bib);
    ASSERT_NE(row, 0);
    ASSERT_FALSE(Cell(kind, 101, row).empty());

    TQXClientSocket& link = *GetMediator()->GetLiveSocket();
    ASSERT_EQ(computer.Send("I;" + Text(finisher.bib) + ";3;" + Text(finisher.time)), 1);
    ASSERT_TRUE(nettest::WaitUntil([&] { return link.HasPendingInput(); }, kPatienceMs));
    nettest::RunEventsFor(30);
    Probe().cells.clear();
    Tick(); // reads the line and paints what changed: no grab
    EXPECT_EQ(Cell(kind, 101, row), u"");
    EXPECT_EQ(Cell(kind, 102, row), u"DSQ");
}

// A broken feed names ever new bibs: the bibs held stay within the
// competitors plus the margin, the memory within a fixed bound, and the
// running time of the competitor on course keeps counting tick after tick.
TEST_F(WindowRaceTest, AFloodOfNewBibsLeavesTheMemoryBoundedAndTheClockRunning) {
    const int kind = TMediator::GridRunning;
    TMediator& m = *GetMediator();
    const int bib = FirstStillToCome(race, 0)->bib;
    const int start = 45000000;
    Feed({"SYNC;" + Text(start + 1000), "T;" + Text(bib) + ";" + Text(start) + ";0;0",
          "R;" + Text(bib) + ";" + Text(start)});
    TQXList2<int> rows;
    m.GetTimeInfos()->FillBibs(rows);
    const int rowsBefore = rows.Count();

    constexpr int kFlood = 200000;
    std::vector<std::string> flood;
    flood.reserve(kFlood);
    for (int i = 0; i < kFlood; ++i)
        flood.push_back("I;" + Text(1000 + i) + ";0;" + Text(60000 + i % 1000));
    // What the display holds grows from here; the lines are the computer's.
    const long residentBefore = ResidentKb();
    ASSERT_EQ(computer.Send(flood), 1);

    const auto runningTime = [&] {
        Paint(kind);
        return Cell(kind, 102, RowOfBib(kind, bib));
    };
    WideString shown = runningTime();
    ASSERT_FALSE(shown.empty());
    const auto read = [&] { return m.GetDroppedLiveBibs() + m.GetLiveStrangerCount(); };
    TQXClientSocket& link = *m.GetLiveSocket();
    int ticks = 0;
    while (read() < kFlood && ticks < 2000) {
        nettest::RunEventsFor(5);
        Tick();
        ++ticks;
        const WideString now = runningTime();
        EXPECT_NE(now, shown) << "tick " << ticks;
        shown = now;
    }
    EXPECT_EQ(read(), kFlood);
    EXPECT_FALSE(link.HasPendingInput());
    EXPECT_EQ(m.GetLiveStrangerCount(), static_cast<int>(TMediator::LiveBibMargin));
    m.GetTimeInfos()->FillBibs(rows);
    EXPECT_LE(rows.Count(), rowsBefore + static_cast<int>(TMediator::LiveBibMargin));
    // Without the bound the flood's rows alone take hundreds of megabytes.
    EXPECT_LT(ResidentKb() - residentBefore, 192 * 1024);
    for (int i = 0; i < 3; ++i) {
        Tick();
        const WideString now = runningTime();
        EXPECT_NE(now, shown);
        shown = now;
    }
}

namespace {

// A ski-cross event: its start-list grid shows the qualification's list.
class WindowCrossRaceTest : public WindowRaceTest {
protected:
    TSampleEventOptions Race() const override {
        TSampleEventOptions options;
        options.discipline = 142;
        options.competitors = 24;
        options.intermediates = 0;
        options.qualifyingEvent = 2;
        return options;
    }
};

} // namespace

// The start-list grid of a ski-cross event shows the qualification's start
// list, longer than the heat's: the page turns and page down reach its last
// line.
TEST_F(WindowCrossRaceTest, TheQualificationStartListShowsAllItsPages) {
    TMediator& m = *GetMediator();
    ASSERT_TRUE(m.IsSkicrossMode());
    ASSERT_NE(m.GetQualifStartList(), nullptr);
    const TQXDbStartList& list = *m.GetQualifStartList();
    ASSERT_GT(list.Count(), m.GetStartList()->Count());
    ShowTheStartList();
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "page down" : "page turns");
        WalkThePages(list, byKey);
        m.HandleKey(TMediator::KeyPageUp);
        m.HandleKey(TMediator::KeyPageUp);
        Tick();
    }
}

namespace {

// The race shown from heat 1, whole in the files; heat 2's start list is
// drawn and nobody is down yet, as the timing program has them when it
// moves on.
class WindowHeatChangeTest : public WindowRaceTest {
protected:
    TSampleEventOptions Race() const override {
        TSampleEventOptions options = RunCommandRace();
        options.writtenInCurrentHeat = 0;
        return options;
    }
    void BeforeStart() override { WriteOnline("HEAT", 1); }

    // The lines of finishers' whole runs, one after the other, from the
    // call to the finish; after `first` when given.
    static std::vector<std::string> Runs(std::initializer_list<const TSampleStart*> finishers,
                                         const char* first = nullptr) {
        std::vector<std::string> lines;
        if (first)
            lines.emplace_back(first);
        for (const TSampleStart* s : finishers) {
            const std::string bib = Text(s->bib);
            const std::string start = Text(s->start);
            for (std::string line :
                 {"SYNC;" + start, "S;" + bib, "T;" + bib + ";" + start + ";0;0",
                  "R;" + bib + ";" + start,
                  "T;" + bib + ";" + start + ";" + Text(s->inters[0]) + ";" + Text(s->time),
                  "I;" + bib + ";0;" + Text(s->time) + ";0;" + Text(s->inters[0]) + ";" +
                      Text(s->inters[1]),
                  std::string("R"), "F;" + bib + ";" + Text(s->start + s->time),
                  // out of the finish window
                  "SYNC;" + Text(s->start + s->time + 6000)})
                lines.push_back(std::move(line));
        }
        return lines;
    }
};

} // namespace

// The timing program moves to heat 2 and holds both event files for 15 s:
// it names heat 2 in "Online.qxdb", empties the results on the feed and
// sends heat 2's first finishes during the lock, writing them to its files
// only after it. The window shows heat 1's ranking unchanged until heat 2
// is loaded; then heat 2's and the combined rankings hold every finisher,
// as the files do at the end, and the ranking grid shows the combined one.
TEST_F(WindowHeatChangeTest, ResultsSentForTheNextHeatUnderTheLockWaitForIt) {
    TMediator& m = *GetMediator();
    ASSERT_EQ(m.GetHeat(), 1);
    const std::vector<WideString> heat1 = RankingRows();
    ASSERT_FALSE(heat1.front().empty());
    std::vector<const TSampleStart*> finishers;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.status == 0 && s.time > 0 && finishers.size() < 4)
            finishers.push_back(&s);
    ASSERT_EQ(finishers.size(), 4u);

    TTimingLock lock;
    ASSERT_TRUE(lock.AddFile(folder / u"Events/Event001.qxdb"));
    ASSERT_TRUE(lock.AddFile(folder / u"Events/Event001Ex.qxdb"));
    lock.LockNow(-1);
    const uint64_t locked = clock.TickCountMs();
    WriteOnline("HEAT", 2);
    Feed(Runs({finishers[0], finishers[1]}, "START_I"));
    EXPECT_EQ(m.GetHeat(), 1);
    EXPECT_EQ(RankingRows(), heat1);
    Paint(TMediator::GridLastFinished);
    EXPECT_NE(RowOfBib(TMediator::GridLastFinished, finishers[1]->bib), 0);

    // The database poll meets the lock; the feed goes on.
    clock.Advance(TMediator::DatabasePollMs);
    Tick();
    EXPECT_TRUE(m.IsLoadPending());
    Feed(Runs({finishers[2], finishers[3]}));
    EXPECT_EQ(m.GetHeat(), 1);
    EXPECT_EQ(RankingRows(), heat1);
    while (clock.TickCountMs() < locked + 15000) {
        Tick();
        EXPECT_EQ(m.GetHeat(), 1);
    }
    EXPECT_EQ(RankingRows(), heat1);

    lock.Release();
    for (int i = 0; i < 30 && (m.IsLoadPending() || m.GetHeldLineCount() > 0); ++i)
        Tick();
    EXPECT_FALSE(m.IsLoadPending());
    EXPECT_EQ(m.GetHeat(), 2);
    EXPECT_EQ(m.GetHeldLineCount(), 0);

    // The timing program's own writes come after: the files and the
    // window agree.
    lock.ForgetFiles();
    {
        TQXDb timing(TQXDb::KindSqlite);
        ASSERT_TRUE(timing.Open(folder / u"Events/Event001Ex.qxdb", u"", u"", false));
        for (const TSampleStart* s : finishers)
            ForeignWrite(
                timing, "TTIMEINFOS_HEAT2",
                {"INSERT OR IGNORE INTO TTIMEINFOS_HEAT2 (C_NUM) VALUES (" + Text(s->bib) + ")",
                 "UPDATE TTIMEINFOS_HEAT2 SET C_STATUS=0, C_TIME=" + Text(s->time) +
                     ", C_INTER1=" + Text(s->inters[0]) + ", C_INTER2=" + Text(s->inters[1]) +
                     " WHERE C_NUM=" + Text(s->bib)});
    }
    const TFilesRankings files = FilesRankings(race.options.event, 2);
    const std::vector<int> heat2 = RankedBibs(m.GetHeatRanking());
    for (const TSampleStart* s : finishers)
        EXPECT_NE(std::find(heat2.begin(), heat2.end(), s->bib), heat2.end()) << s->bib;
    EXPECT_EQ(heat2, files.heat);
    const std::vector<int> combined = RankedBibs(m.GetRanking());
    EXPECT_EQ(combined, files.combined);
    ASSERT_FALSE(combined.empty());
    EXPECT_EQ(RankingRows().front(), Wide(combined.front()));
}

// The timing program names heat 2, then holds the event's second file for
// 40 s: it empties the results on the feed and sends heat 2's first runs
// during the lock, writing them to the file under its lock together with a
// result it never sends (a time taken by hand), and lets go. From the
// release on, every pass shows heat 2's ranking and the combined one with
// every finisher the files hold, no pass fewer than the one before, and
// the hand time stays.
TEST_F(WindowHeatChangeTest, FromTheReleaseEveryPassShowsEveryFinisherOfTheFiles) {
    TMediator& m = *GetMediator();
    ASSERT_EQ(m.GetHeat(), 1);
    std::vector<const TSampleStart*> finishers;
    for (const TSampleStart& s : race.heats[1].lines)
        if (!s.written && s.status == 0 && s.time > 0 && finishers.size() < 5)
            finishers.push_back(&s);
    ASSERT_EQ(finishers.size(), 5u);
    const TSampleStart& handTimed = *finishers.back();

    const std::vector<int> heat1Ranking = RankedBibs(m.GetRanking());

    WriteOnline("HEAT", 2);
    TTimingLock lock;
    ASSERT_TRUE(lock.AddFile(folder / u"Events/Event001Ex.qxdb"));
    lock.LockNow(-1);
    const uint64_t locked = clock.TickCountMs();
    Feed(Runs({finishers[0], finishers[1]}, "START_I"));
    Feed(Runs({finishers[2], finishers[3]}));
    std::vector<AnsiString> rows;
    for (const TSampleStart* s : finishers)
        rows.push_back("INSERT OR REPLACE INTO TTIMEINFOS_HEAT2 (C_NUM, C_STATUS, C_TIME, "
                       "C_INTER1, C_INTER2) VALUES (" +
                       Text(s->bib) + ", 0, " + Text(s->time) + ", " + Text(s->inters[0]) + ", " +
                       Text(s->inters[1]) + ")");
    lock.Write("Ex", "TTIMEINFOS_HEAT2", rows);
    while (clock.TickCountMs() < locked + 40000) {
        clock.Advance(900);
        Tick();
        ASSERT_EQ(m.GetHeat(), 1);
    }
    // The pages turned meanwhile, over heat 1's ranking.
    EXPECT_EQ(RankedBibs(m.GetRanking()), heat1Ranking);
    EXPECT_GT(m.GetCurrentPage(), 1);

    lock.Commit();
    lock.ForgetFiles();
    const TFilesRankings files = FilesRankings(race.options.event, 2);
    ASSERT_EQ(files.heat.size(), finishers.size());
    ASSERT_NE(std::find(files.heat.begin(), files.heat.end(), handTimed.bib), files.heat.end());
    size_t heatRows = 0;
    size_t combinedRows = 0;
    for (int pass = 1; pass <= 30; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass << " after the release");
        Tick();
        ASSERT_EQ(m.GetHeat(), 2);
        const std::vector<int> heat2 = RankedBibs(m.GetHeatRanking());
        const std::vector<int> combined = RankedBibs(m.GetRanking());
        EXPECT_EQ(heat2, files.heat);
        EXPECT_EQ(combined, files.combined);
        EXPECT_GE(heat2.size(), heatRows);
        EXPECT_GE(combined.size(), combinedRows);
        heatRows = heat2.size();
        combinedRows = combined.size();
        ASSERT_FALSE(combined.empty());
        EXPECT_EQ(RankingRows().front(), Wide(combined.front()));
    }
    EXPECT_EQ(m.GetHeldLineCount(), 0);
}

// The timing settings made again as the event reloads (the timing program
// dropped them), the timing program holding the files at the look for their
// table or at its creation, and letting go right after: the window keeps
// its zones meanwhile, and has them, made with their defaults, at the first
// pass after the lock.
TEST_F(WindowRaceTest, TimingSettingsMetUnderTheLockAreOnScreenAtTheFirstFreePass) {
    TMediator& m = *GetMediator();
    const int zones = m.GetZoneCount(TMediator::GridRanking);
    ASSERT_GT(zones, 4);
    const std::vector<WideString> shown = RankingRows();
    int touches = 0;
    for (const char* statement : {"name='TTIMEPARAMETERS'", "CREATE TABLE \"TTIMEPARAMETERS\""}) {
        SCOPED_TRACE(statement);
        {
            TQXDb main(TQXDb::KindSqlite);
            ASSERT_TRUE(main.Open(folder / u"Events/Event001.qxdb", u"", u"", false));
            main.Exec("DROP TABLE TTIMEPARAMETERS");
        }
        TTimingLock lock;
        ASSERT_TRUE(lock.AddFile(folder / u"Events/Event001.qxdb"));
        ASSERT_TRUE(lock.AddFile(folder / u"Events/Event001Ex.qxdb"));
        lock.LockAt(statement, -1);
        // The next statement of the reload reads the settings' counter.
        lock.ReleaseAt("FROM TUPDATEVALUES WHERE TABLENAME='TTIMEPARAMETERS'");
        WriteOnline("TOUCHED", ++touches);
        clock.Advance(TMediator::DatabasePollMs);
        Tick();
        EXPECT_EQ(lock.LockCount(), 1);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(m.IsLoadPending());
        EXPECT_EQ(m.GetZoneCount(TMediator::GridRanking), zones);
        EXPECT_EQ(RankingRows(), shown);

        Tick();
        EXPECT_FALSE(m.IsLoadPending());
        EXPECT_EQ(m.GetZoneCount(TMediator::GridRanking), zones);
        EXPECT_EQ(RankingRows(), shown);
    }
}
