// Event data read while the timing program holds the files. At each step of
// the event model that decides a write, a file, an upgrade, or keeps a value,
// the timing program takes an exclusive lock on both event files as the step
// reads the setting or table it depends on:
//   - a lock that outlasts the reader's bounds makes the step give up, and
//     nothing at all is written to either file;
//   - once the lock is gone the same step gives the right answer;
//   - a lock let go just within the bounds is waited out and gives it too.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "tests/event/event_context_test.h"
#include "tests/support/timing_lock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

class LockedReadsTest : public EventContextTest {
protected:
    void SetUp() override {
        EventContextTest::SetUp();
        // The lock sees the statements of every connection opened from now.
        lock.emplace();
    }
    void TearDown() override {
        lock.reset();
        second.Close();
        EventContextTest::TearDown();
    }

    // The event as the timing program left it, closed; the lock holds its
    // two files.
    void Prepare(const std::function<void(LockedReadsTest&)>& prepare) {
        lock->ForgetFiles();
        second.Close();
        ForgetEvent();
        prepare(*this);
        Context().CloseEvent();
        ASSERT_TRUE(second.Open(WidePath("Event007Ex.qxdb"), u"", u"", false));
        ASSERT_TRUE(lock->AddFile(WidePath("Event007.qxdb")));
        ASSERT_TRUE(lock->AddFile(WidePath("Event007Ex.qxdb")));
    }

public:
    // Event 7 with its tables made (a first opening), then its parameters.
    void MakeEvent(std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        PrepareEvent({{"SOTWARE", "NIVORA PRO"},
                      {"SOFTWARE_VERSION", "2.0.00"},
                      {"SEPARATE_FILES", "0"},
                      {"DISCIPLINE", "2"}});
        ASSERT_TRUE(AttachEvent());
        SetParameters(parameters);
    }
    // Every row of every table of both files.
    std::string Snapshot() {
        std::string all;
        for (TQXDb* file : {&other, &second}) {
            TQXDbQuery tables;
            tables.SetDb(file);
            tables.Execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
            for (int t = 1; t <= tables.RowCount(); ++t) {
                all += "[" + tables.Cell(t, 1) + "]";
                TQXDbQuery rows;
                rows.SetDb(file);
                rows.Execute("SELECT * FROM \"" + tables.Cell(t, 1) + "\" ORDER BY 1, 2");
                for (int r = 1; r <= rows.RowCount(); ++r) {
                    for (int c = 1; c <= rows.ColumnCount(); ++c)
                        all += rows.Cell(r, c) + "|";
                    all += "\n";
                }
            }
        }
        return all;
    }
    bool HasTable(TQXDb& file, const AnsiString& name) { return file.HasTable(name); }

protected:
public:
    // What the steps of the table of cases reach.
    using EventContextTest::AttachEvent;
    using EventContextTest::other;
    using EventContextTest::SetParameters;
    using EventContextTest::StoredParameter;
    using EventWorkingFolderTest::Context;
    using TempFolderTest::WidePath;

    std::optional<TTimingLock> lock;
    TQXDb second{TQXDb::KindSqlite};
};

struct LockCase {
    const char* label;
    // The files as the timing program left them (the event closed after).
    std::function<void(LockedReadsTest&)> prepare;
    // Run before the step, without a lock (opening the event).
    std::function<void(LockedReadsTest&)> before;
    const char* statement; // the statement that takes the lock
    // The attempts of the step's reader: a lock taken at the first one and
    // let go after as many pauses outlasts it (the reader pauses between
    // attempts only), one let go a pause earlier does not.
    int bound;
    // The step; true when it answered as the stored data say.
    std::function<bool(LockedReadsTest&)> step;
    // What the step left in the files, read once the lock is gone; true when
    // it is right.
    std::function<bool(LockedReadsTest&)> stored;
};

void OpenIt(LockedReadsTest& t);

const LockCase kCases[] = {
    {"a current event is not taken for an old one",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"COEF_PMAX", "500"}, {"FFS_USE_POINTS", "0"}, {"GRID_CATEGORIES", "1410"}});
     },
     nullptr, "'SOFTWARE_VERSION'", DbReadAttempts,
     [](LockedReadsTest& t) { return t.AttachEvent(); },
     [](LockedReadsTest& t) {
         return t.StoredParameter("COEF_PMAX") == "500" &&
                t.StoredParameter("FFS_USE_POINTS") == "0" &&
                t.StoredParameter("GRID_CATEGORIES") == "1410" &&
                t.StoredParameter("SOFTWARE_VERSION_UPDATED") == "-";
     }},
    {"an old event is upgraded once its edition is read",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"SOTWARE", "OTHER EDITION"},
                      {"COEF_PMAX", "500"},
                      {"FFS_USE_POINTS", "0"},
                      {"GRID_CATEGORIES", "1410"}});
     },
     nullptr, "'SOTWARE'", DbReadAttempts, [](LockedReadsTest& t) { return t.AttachEvent(); },
     [](LockedReadsTest& t) {
         return t.StoredParameter("COEF_PMAX") == "999" &&
                t.StoredParameter("FFS_USE_POINTS") == "1" &&
                t.StoredParameter("GRID_CATEGORIES") == "1111" &&
                t.StoredParameter("SOFTWARE_VERSION_UPDATED") == "1.008";
     }},
    {"a two-file event keeps its heats in the second file",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"SEPARATE_FILES", "1"}});
         TQXDb ex(TQXDb::KindSqlite);
         ASSERT_TRUE(ex.Open(t.WidePath("Event007Ex.qxdb"), u"", u"", false));
         ex.Exec("CREATE TABLE TSTARTLIST_HEAT1 (C_LINE INTEGER NOT NULL, C_NUM INTEGER, "
                 "C_START INTEGER, PRIMARY KEY(C_LINE))");
         ForeignWrite(ex, "TSTARTLIST_HEAT1", {"INSERT INTO TSTARTLIST_HEAT1 VALUES (1, 5, 0)"});
     },
     nullptr, "'SEPARATE_FILES'", DbReadAttempts,
     [](LockedReadsTest& t) {
         if (!t.AttachEvent())
             return false;
         std::unique_ptr<TQXDbStartList> list(t.Context().OpenStartList(1));
         return list->IsLoaded() && list->NumberAt(1) == 5;
     },
     [](LockedReadsTest& t) { return !t.HasTable(t.other, "TSTARTLIST_HEAT1"); }},
    {"a one-file event keeps its heats in the main file",
     [](LockedReadsTest& t) {
         t.MakeEvent({});
         t.other.Exec("CREATE TABLE TSTARTLIST_HEAT1 (C_LINE INTEGER NOT NULL, C_NUM INTEGER, "
                      "C_START INTEGER, PRIMARY KEY(C_LINE))");
         ForeignWrite(t.other, "TSTARTLIST_HEAT1",
                      {"INSERT INTO TSTARTLIST_HEAT1 VALUES (1, 8, 0)"});
     },
     nullptr, "'SEPARATE_FILES'", DbReadAttempts,
     [](LockedReadsTest& t) {
         if (!t.AttachEvent())
             return false;
         std::unique_ptr<TQXDbStartList> list(t.Context().OpenStartList(1));
         return list->IsLoaded() && list->NumberAt(1) == 8;
     },
     [](LockedReadsTest& t) { return !t.HasTable(t.second, "TSTARTLIST_HEAT1"); }},
    {"the settings cache keeps only what was read",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"DISCIPLINE", "142"}});
     },
     OpenIt, "'DISCIPLINE'", DbReadAttempts,
     [](LockedReadsTest& t) {
         // Asked twice: a give-up must not stay in the cache either.
         const bool first = t.Context().GetDiscipline() == 142;
         return first && t.Context().GetDiscipline() == 142;
     },
     nullptr},
    {"the timing settings are made with their zones",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"INTER_NUMBER", "2"}, {"LEVEL", "1"}});
     },
     OpenIt, "'LEVEL'", DbReadAttempts,
     [](LockedReadsTest& t) {
         std::unique_ptr<TQXDbParameters> timing(t.Context().OpenTimingParameters(1));
         return timing->GetDb() != nullptr && timing->ReadIntegerRetry("PANOVIS_ZONE_COUNT", 0) > 0;
     },
     [](LockedReadsTest& t) {
         return t.HasTable(t.other, "TTIMEPARAMETERS") &&
                t.other.QueryValue("SELECT C_VALUE FROM TTIMEPARAMETERS WHERE "
                                   "C_PARAM='PANOVIS_ZONE_COUNT'") != "";
     }},
    {"a start list is loaded",
     [](LockedReadsTest& t) {
         t.MakeEvent({});
         std::unique_ptr<TQXDbStartList> list(t.Context().OpenStartList(1));
         list->Add(12, 0);
     },
     OpenIt, "FROM TSTARTLIST_HEAT1 ORDER BY", DbWriteAttempts,
     [](LockedReadsTest& t) {
         std::unique_ptr<TQXDbStartList> list(t.Context().OpenStartList(1));
         EXPECT_NE(list->GetDb(), nullptr); // a give-up stays bound, to be opened again
         return list->IsLoaded() && list->NumberAt(1) == 12;
     },
     nullptr},
    {"time infos are loaded",
     [](LockedReadsTest& t) {
         t.MakeEvent({});
         std::unique_ptr<TDbTimeInfos> times(t.Context().OpenTimeInfos(1, 0));
         times->AddRow(12);
     },
     OpenIt, "SELECT * FROM TTIMEINFOS_HEAT1", DbWriteAttempts,
     [](LockedReadsTest& t) {
         std::unique_ptr<TDbTimeInfos> times(t.Context().OpenTimeInfos(1, 0));
         EXPECT_NE(times->GetDb(), nullptr);
         TQXList2<int> bibs;
         times->FillBibs(bibs);
         return times->IsLoaded() && bibs.Count() == 1 && bibs.Get(1) == 12;
     },
     nullptr},
    {"score records are loaded",
     [](LockedReadsTest& t) {
         t.MakeEvent({});
         delete t.Context().OpenScoreRecords(1);
     },
     OpenIt, "FROM TSCORERECORDS_HEAT1 ORDER BY", DbWriteAttempts,
     [](LockedReadsTest& t) {
         std::unique_ptr<TQXDbScoreRecords> scores(t.Context().OpenScoreRecords(1));
         EXPECT_NE(scores->GetDb(), nullptr);
         return scores->IsLoaded();
     },
     nullptr},
    {"the ticket counters are written from a complete count",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"FFSTICFIRST", "61000"}, {"FFSTICNUMBER", "10"}, {"FFSTICUSED", "7"}});
         for (const char* row : {"1,'TIC61000',1,0", "2,'TIC61001',2,1", "3,'TIC61001',1,0"})
             ForeignWrite(t.other, "TLICENCECODES",
                          {AnsiString("INSERT INTO TLICENCECODES (C_IDX, C_TIC_CODE, C_TIC_TYPE, "
                                      "C_USED_BY_HEAT) VALUES (") +
                           row + ")"});
     },
     [](LockedReadsTest& t) {
         // The opening counted already: the counters go back to stale ones.
         OpenIt(t);
         t.SetParameters({{"FFSTICUSED", "7"}, {"FFSTICRESERVED", "7"}});
     },
     "'FFSTICFIRST'", DbReadAttempts,
     [](LockedReadsTest& t) {
         t.Context().RecountTickets();
         return t.Context().GetTicketUsed() == 2 && t.Context().GetTicketReserved() == 2;
     },
     [](LockedReadsTest& t) {
         return t.StoredParameter("FFSTICUSED") == "2" &&
                t.StoredParameter("FFSTICRESERVED") == "2";
     }},
    {"an old competitor table is rebuilt with its captions",
     [](LockedReadsTest& t) {
         t.MakeEvent({{"COMPETITORS_INFO_NAME2", "Nom ancien"}});
         t.Context().CloseEvent();
         t.other.Exec("DROP TABLE TCOMPETITORS");
         t.other.Exec("CREATE TABLE TCOMPETITORS (C_IDX INTEGER NOT NULL, C_F01 VARCHAR(60), "
                      "C_F02 VARCHAR(60), PRIMARY KEY(C_IDX))");
         t.other.Exec("INSERT INTO TCOMPETITORS VALUES (3, '12', 'DUPONT')");
         t.SetParameters({{"COMPETITORS_FORMAT_VERSION", nullptr}});
     },
     nullptr, "'COMPETITORS_INFO_NAME2'", DbReadAttempts,
     [](LockedReadsTest& t) { return t.AttachEvent(); },
     [](LockedReadsTest& t) {
         // Map A: old field 2 is the name now, with its caption.
         return t.StoredParameter("COMPETITORS_FORMAT_VERSION") == "2.06" &&
                t.other.QueryValue("SELECT C_LAST_NAME FROM TCOMPETITORS WHERE C_IDX=3") ==
                    "DUPONT" &&
                t.StoredParameter("COMPETITORS_INFO_NAME4") == "Nom ancien";
     }},
};

void OpenIt(LockedReadsTest& t) {
    ASSERT_TRUE(t.AttachEvent());
    t.Context().ClearCache();
}

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.label; }

class LockedReadsCaseTest : public LockedReadsTest,
                            public ::testing::WithParamInterface<LockCase> {};

} // namespace

TEST_P(LockedReadsCaseTest, AGiveUpWritesNothingAndTheStepSucceedsOnceTheLockIsGone) {
    const LockCase& c = GetParam();

    // A lock that outlasts the reader's bounds.
    Prepare(c.prepare);
    if (c.before)
        c.before(*this);
    const std::string stored = Snapshot();
    lock->LockAt(c.statement, c.bound);
    EXPECT_FALSE(c.step(*this));
    EXPECT_EQ(lock->LockCount(), 1);
    lock->Release();
    EXPECT_EQ(Snapshot(), stored);
    // The lock gone, the same step.
    EXPECT_TRUE(c.step(*this));
    EXPECT_TRUE(!c.stored || c.stored(*this));

    // A lock let go within the bounds is waited out.
    Prepare(c.prepare);
    if (c.before)
        c.before(*this);
    lock->LockAt(c.statement, c.bound - 1);
    EXPECT_TRUE(c.step(*this));
    EXPECT_EQ(lock->LockCount(), 2);
    EXPECT_FALSE(lock->IsLocked());
    EXPECT_TRUE(!c.stored || c.stored(*this));
}

INSTANTIATE_TEST_SUITE_P(Steps, LockedReadsCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             std::string name;
                             for (const char* c = info.param.label; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The timing settings of an event that lacks them, held by the timing
// program at the look for their table or at its creation: the opening makes
// nothing, and it says it gave up, so that its caller opens them again
// rather than show a grid of no zones; the next opening, the lock gone,
// makes them with their defaults.
TEST_F(LockedReadsTest, TimingSettingsMetUnderTheLockAreAGiveUpAndMadeAtTheNextOpening) {
    for (const char* statement : {"name='TTIMEPARAMETERS'", "CREATE TABLE \"TTIMEPARAMETERS\""}) {
        SCOPED_TRACE(statement);
        Prepare([](LockedReadsTest& t) { t.MakeEvent({{"INTER_NUMBER", "2"}, {"LEVEL", "1"}}); });
        OpenIt(*this);
        ASSERT_FALSE(HasTable(other, "TTIMEPARAMETERS"));
        const int locks = lock->LockCount();
        lock->LockAt(statement, -1);
        {
            const TQXDbGiveUpWatch watch;
            std::unique_ptr<TQXDbParameters> timing(Context().OpenTimingParameters(1));
            EXPECT_EQ(lock->LockCount(), locks + 1);
            EXPECT_TRUE(watch.GaveUp());
        }
        lock->Release();
        EXPECT_FALSE(HasTable(other, "TTIMEPARAMETERS"));

        const TQXDbGiveUpWatch watch;
        std::unique_ptr<TQXDbParameters> timing(Context().OpenTimingParameters(1));
        EXPECT_FALSE(watch.GaveUp());
        const int zones = timing->ReadIntegerRetry("PANOVIS_ZONE_COUNT", 0);
        EXPECT_GE(zones, 7); // rank, bib, name, two intermediates, time, gap
        EXPECT_EQ(other.QueryValue(
                      "SELECT C_VALUE FROM TTIMEPARAMETERS WHERE C_PARAM='PANOVIS_ZONE_COUNT'"),
                  std::to_string(zones));
    }
}
