// The per-heat tables of an event and its timing settings: the names the
// timing program gives them, the file they live in, the empty tables of bad
// numbers and of files that cannot serve, and the defaults of new timing
// settings.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbscorerecords.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "event/dbtimeinfos.h"
#include "event/modeparallel.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "tests/event/event_context_test.h"
#include "tests/support/db_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class HeatTablesTest : public EventContextTest {
protected:
    void TearDown() override {
        second.Close();
        EventContextTest::TearDown();
    }

    // Opens event 7 with its per-heat tables in the second file.
    void OpenSeparate(std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        PrepareEvent(parameters);
        SetParameter("SEPARATE_FILES", "1");
        ASSERT_TRUE(AttachEvent());
        ASSERT_TRUE(second.Open(WidePath("Event007Ex.qxdb"), u"", u"", false));
    }

    static std::set<std::string> Tables(TQXDb& file) {
        TQXDbQuery query;
        query.SetDb(&file);
        query.Execute("SELECT name FROM sqlite_master WHERE type='table'");
        std::set<std::string> names;
        for (int row = 1; row <= query.RowCount(); ++row)
            names.insert(query.Cell(row, 1));
        return names;
    }
    // The tables that an action made in either file.
    std::set<std::string> MadeBy(const std::function<void()>& action) {
        const std::set<std::string> before = Both();
        action();
        std::set<std::string> made;
        for (const std::string& name : Both())
            if (!before.count(name))
                made.insert(name);
        return made;
    }
    std::set<std::string> Both() {
        std::set<std::string> names;
        for (const std::string& name : Tables(other))
            names.insert("main:" + name);
        for (const std::string& name : Tables(second))
            names.insert("second:" + name);
        return names;
    }

    // SQLite treats a file whose header names a later format as read-only.
    void MakeReadOnly(const std::string& name) {
        second.Close();
        std::string bytes = ReadBytes(name);
        ASSERT_GT(bytes.size(), 19u);
        bytes[18] = 3;
        WriteBytes(name, bytes);
    }

    TQXDb second{TQXDb::KindSqlite};
};

struct NameCase {
    const char* label;
    const char* discipline;
    const char* rounds;
    const char* category; // null: missing
    const char* sex;
    int heat;
    int run;
    const char* startList;
    const char* timeInfos;
};

} // namespace

TEST_F(HeatTablesTest, TablesAreNamedAsTheTimingProgramNamesThem) {
    const std::vector<NameCase> cases{
        {"parallel first round", "15", "3", "*", "2", 1, 2, "TSTARTLIST_PARF_HEAT3__2",
         "TTIMEINFOS_PARF_HEAT3_RUN2__2"},
        {"parallel final", "15", "3", "*", "2", 3, 0, "TSTARTLIST_PARF_HEAT1__2",
         "TTIMEINFOS_PARF_HEAT1__2"},
        {"parallel without codex", "15", "2", nullptr, nullptr, 1, 1, "TSTARTLIST_PARF_HEAT2__0",
         "TTIMEINFOS_PARF_HEAT2_RUN1__0"},
        {"cross", "142", "2", "U16", "1", 2, 1, "TSTARTLIST_SC_HEAT1_U16_1",
         "TTIMEINFOS_SC_HEAT1_U16_1"},
        {"ski cross", "42", "4", "Jeunes-filles", "2", 1, 0, "TSTARTLIST_SC_HEAT4_Jeunesfilles_2",
         "TTIMEINFOS_SC_HEAT4_Jeunesfilles_2"},
        {"cross 24", "24", "1", "Kids junior", "1", 1, 0, "TSTARTLIST_SC_HEAT1_Kidsjjunior_1",
         "TTIMEINFOS_SC_HEAT1_Kidsjjunior_1"},
        {"dropped letters", "142", "1", "Seniors (q)", "0", 1, 0, "TSTARTLIST_SC_HEAT1_Seniors_0",
         "TTIMEINFOS_SC_HEAT1_Seniors_0"},
        {"doubled letters", "142", "1", "Benjamins", "0", 1, 0, "TSTARTLIST_SC_HEAT1_Benjjamins_0",
         "TTIMEINFOS_SC_HEAT1_Benjjamins_0"},
        {"accented letters", "142", "1", "Poussins gar\xC3\xA7ons", "0", 1, 0,
         "TSTARTLIST_SC_HEAT1_Poussinsarons_0", "TTIMEINFOS_SC_HEAT1_Poussinsarons_0"},
        {"parallel qualification", "14", "0", nullptr, nullptr, 2, 0, "TSTARTLIST_PARQ_HEAT2",
         "TTIMEINFOS_HEAT2"},
        {"timed heat", "2", "2", "U16", "1", 2, 3, "TSTARTLIST_HEAT2", "TTIMEINFOS_HEAT2"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        OpenSeparate({{"DISCIPLINE", c.discipline},
                      {"HEAT_NUMBER", c.rounds},
                      {"CODEX_CATEGORY", c.category},
                      {"CODEX_SEX", c.sex}});
        EXPECT_EQ(MadeBy([&] { delete Context().OpenStartList(c.heat); }),
                  std::set<std::string>{"second:" + std::string(c.startList)});
        std::unique_ptr<TDbTimeInfos> times;
        EXPECT_EQ(MadeBy([&] { times.reset(Context().OpenTimeInfos(c.heat, c.run)); }),
                  std::set<std::string>{"second:" + std::string(c.timeInfos)});
        EXPECT_EQ(times->TableName(), c.timeInfos);
        EXPECT_EQ(times->Heat(), c.heat);
        second.Close();
        ForgetEvent();
    }
}

TEST_F(HeatTablesTest, ScoreRecordsAreNamedByTheHeatInTheFileOfTheHeatTables) {
    OpenSeparate({{"DISCIPLINE", "84"}});
    EXPECT_EQ(MadeBy([&] { delete Context().OpenScoreRecords(4); }),
              std::set<std::string>{"second:TSCORERECORDS_HEAT4"});
    second.Close();
    ForgetEvent();

    OpenEvent({{"DISCIPLINE", "84"}});
    ASSERT_TRUE(second.Open(WidePath("Event007Ex.qxdb"), u"", u"", false));
    EXPECT_EQ(MadeBy([&] { delete Context().OpenStartList(4); }),
              std::set<std::string>{"main:TSTARTLIST_HEAT4"});
    EXPECT_EQ(MadeBy([&] { delete Context().OpenScoreRecords(4); }),
              std::set<std::string>{"main:TSCORERECORDS_HEAT4"});
}

TEST_F(HeatTablesTest, ASecondContextNamesItsTablesFromItsOwnCodex) {
    OpenSeparate({{"DISCIPLINE", "142"},
                  {"HEAT_NUMBER", "3"},
                  {"CODEX_CATEGORY", "U18"},
                  {"CODEX_SEX", "1"}});
    // The qualifying event, opened beside it in a context of its own.
    {
        TQXDb qualifying(TQXDb::KindSqlite);
        ASSERT_TRUE(qualifying.Open(WidePath("Event003.qxdb"), u"", u"", true));
        TQXDbParameters table(false, "TPARAMETERS", "Parameters");
        table.SetDb(&qualifying);
        table.CreateTable();
        for (const char* row : {"('DISCIPLINE','42')", "('HEAT_NUMBER','2')",
                                "('CODEX_CATEGORY','U21')", "('CODEX_SEX','2')"})
            qualifying.Exec(AnsiString("INSERT INTO TPARAMETERS VALUES") + row);
    }
    std::unique_ptr<TParameters> further(CreateParameters());
    ASSERT_TRUE(TParametersTestAccess::AttachEventFiles(*further, 3, WidePath("Event003.qxdb"),
                                                        WidePath("Event003Ex.qxdb")));
    EXPECT_EQ(further->GetModeParallel().GetFinalCount(), 2);
    EXPECT_EQ(further->GetModeParallel().GetCategory(), "U21");
    EXPECT_EQ(GetModeParallel()->GetCategory(), "U18");
    std::unique_ptr<TQXDbStartList> list(further->OpenStartList(1));
    TQXDb qualifying(TQXDb::KindSqlite);
    ASSERT_TRUE(qualifying.Open(WidePath("Event003.qxdb"), u"", u"", false));
    EXPECT_TRUE(qualifying.TableExists("TSTARTLIST_SC_HEAT2_U21_2"));
    EXPECT_FALSE(second.TableExists("TSTARTLIST_SC_HEAT2_U21_2"));
    std::unique_ptr<TDbTimeInfos> times(Context().OpenTimeInfos(1, 0));
    EXPECT_EQ(times->TableName(), "TTIMEINFOS_SC_HEAT3_U18_1");
}

TEST_F(HeatTablesTest, BadNumbersGiveEmptyTablesAndMakeNothing) {
    // Without an event.
    {
        std::unique_ptr<TQXDbStartList> list(Context().OpenStartList(1));
        EXPECT_EQ(list->GetDb(), nullptr);
        EXPECT_EQ(list->Count(), 0);
        std::unique_ptr<TDbTimeInfos> times(Context().OpenTimeInfos(1, 0));
        EXPECT_EQ(times->GetDb(), nullptr);
    }
    OpenSeparate({{"DISCIPLINE", "15"}, {"HEAT_NUMBER", "3"}});
    // The final's start list, which level -1 must never reach.
    delete Context().OpenStartList(3);
    ForeignWrite(
        second, "TSTARTLIST_PARF_HEAT1__0",
        {"INSERT INTO TSTARTLIST_PARF_HEAT1__0 (C_LINE, C_NUM, C_START) VALUES (1, 12, 0)"});
    EXPECT_TRUE(MadeBy([&] {
                    for (int heat : {0, -1, 4, 5}) {
                        std::unique_ptr<TQXDbStartList> list(Context().OpenStartList(heat));
                        EXPECT_EQ(list->GetDb(), nullptr) << heat;
                        EXPECT_EQ(list->Count(), 0) << heat; // never the final's line
                        std::unique_ptr<TDbTimeInfos> times(Context().OpenTimeInfos(heat, 1));
                        EXPECT_EQ(times->GetDb(), nullptr) << heat;
                        std::unique_ptr<TQXDbScoreRecords> scores(
                            Context().OpenScoreRecords(heat < 1 ? heat : 0));
                        EXPECT_EQ(scores->GetDb(), nullptr) << heat;
                    }
                    std::unique_ptr<TDbTimeInfos> run(Context().OpenTimeInfos(1, -1));
                    EXPECT_EQ(run->GetDb(), nullptr);
                }).empty());
    std::unique_ptr<TQXDbStartList> final(Context().OpenStartList(3));
    EXPECT_EQ(final->Count(), 1);
    EXPECT_EQ(final->NumberAt(1), 12);
}

TEST_F(HeatTablesTest, TablesAreLoadedWithTheEventsPrecisions) {
    OpenSeparate({{"DISCIPLINE", "2"}, {"TIME_ACCURACY", "3"}, {"SPEED_ACCURACY", "1"}});
    delete Context().OpenTimeInfos(1, 0);
    delete Context().OpenStartList(1);
    ForeignWrite(second, "TTIMEINFOS_HEAT1",
                 {"INSERT INTO TTIMEINFOS_HEAT1 (C_NUM, C_STATUS, C_TIME, C_SPEED1) VALUES "
                  "(7, 0, 61234, 45678)"});
    ForeignWrite(second, "TSTARTLIST_HEAT1",
                 {"INSERT INTO TSTARTLIST_HEAT1 (C_LINE, C_NUM, C_START) VALUES (1, 7, 36000000)"});
    std::unique_ptr<TDbTimeInfos> times(Context().OpenTimeInfos(1, 0));
    EXPECT_TRUE(times->IsLoaded());
    EXPECT_EQ(times->TimePrecision(), 3);
    EXPECT_EQ(times->SpeedPrecision(), 1);
    EXPECT_EQ(times->TimeOf(7), 61200);
    EXPECT_EQ(times->SpeedOf(7, 1), 45600);
    std::unique_ptr<TQXDbStartList> list(Context().OpenStartList(1));
    EXPECT_EQ(list->StartOf(7), 36000000);
}

TEST_F(HeatTablesTest, AFileThatCannotServeGivesAnEmptyTableWithoutWaiting) {
    OpenSeparate({{"DISCIPLINE", "2"}});
    delete Context().OpenStartList(1); // heat 1 exists, heat 2 not yet
    ForeignWrite(second, "TSTARTLIST_HEAT1",
                 {"INSERT INTO TSTARTLIST_HEAT1 (C_LINE, C_NUM, C_START) VALUES (1, 5, 0)"});
    Context().CloseEvent();
    MakeReadOnly("Event007Ex.qxdb");
    ASSERT_TRUE(AttachEvent());
    const int pauses = clock.PauseCount();
    std::unique_ptr<TQXDbStartList> missing(Context().OpenStartList(2));
    EXPECT_EQ(missing->Count(), 0);
    std::unique_ptr<TQXDbStartList> present(Context().OpenStartList(1));
    EXPECT_EQ(present->NumberAt(1), 5);
    EXPECT_EQ(clock.PauseCount(), pauses);

    // A damaged file.
    Context().CloseEvent();
    WriteBytes("Event007Ex.qxdb", "not a database at all, only text where the heats were kept");
    ASSERT_TRUE(AttachEvent());
    std::unique_ptr<TQXDbStartList> damaged(Context().OpenStartList(1));
    EXPECT_EQ(damaged->Count(), 0);
    std::unique_ptr<TDbTimeInfos> times(Context().OpenTimeInfos(1, 0));
    EXPECT_FALSE(times->IsLoaded());
    EXPECT_EQ(clock.PauseCount(), pauses);
}

TEST_F(HeatTablesTest, AFileLockedForGoodIsGivenUpWithinTheBounds) {
    OpenSeparate({{"DISCIPLINE", "2"}});
    second.Exec("BEGIN EXCLUSIVE TRANSACTION");
    const int pauses = clock.PauseCount();
    std::unique_ptr<TQXDbStartList> list(Context().OpenStartList(1));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_GT(clock.PauseCount(), pauses);
    EXPECT_LE(clock.PauseCount() - pauses, DbWriteAttempts);
    second.Exec("ROLLBACK");
    // Let go, the table that was given up is there at the next load.
    std::unique_ptr<TQXDbStartList> later(Context().OpenStartList(1));
    EXPECT_TRUE(second.TableExists("TSTARTLIST_HEAT1"));
}

namespace {

// A per-heat table as the tests below open and read it, whatever its class.
struct HeatTableCase {
    const char* name;
    const char* row; // one row the timing program writes
    int bib;         // the row's bib
    std::function<TQXDbCustomAccess*(TParameters&)> open;
    // The rows the table answers, and whether it holds the row's bib.
    std::function<int(TQXDbCustomAccess&)> rows;
    std::function<bool(TQXDbCustomAccess&)> holds;
    std::function<bool(TQXDbCustomAccess&)> loaded;
    std::function<bool(TQXDbCustomAccess&)> load;
};

template <typename T> T& As(TQXDbCustomAccess& table) { return dynamic_cast<T&>(table); }

int TimeInfoRows(TQXDbCustomAccess& table) {
    TQXList2<int> bibs;
    As<TDbTimeInfos>(table).FillBibs(bibs);
    return bibs.Count();
}

const HeatTableCase kStartList{
    "TSTARTLIST_HEAT2",
    "INSERT INTO TSTARTLIST_HEAT2 VALUES (1, 12, 36000000)",
    12,
    [](TParameters& c) { return c.OpenStartList(2); },
    [](TQXDbCustomAccess& t) { return As<TQXDbStartList>(t).Count(); },
    [](TQXDbCustomAccess& t) { return As<TQXDbStartList>(t).NumberAt(1) == 12; },
    [](TQXDbCustomAccess& t) { return As<TQXDbStartList>(t).IsLoaded(); },
    [](TQXDbCustomAccess& t) { return As<TQXDbStartList>(t).Load(); }};
const HeatTableCase kTimeInfos{
    "TTIMEINFOS_HEAT2",
    "INSERT INTO TTIMEINFOS_HEAT2 (C_NUM, C_STATUS, C_TIME) VALUES (12, 0, 61000)",
    12,
    [](TParameters& c) { return c.OpenTimeInfos(2, 0); },
    TimeInfoRows,
    [](TQXDbCustomAccess& t) {
        return As<TDbTimeInfos>(t).ValueInt(12, TQXDbTimeInfos::FieldTime) == 61000;
    },
    [](TQXDbCustomAccess& t) { return As<TDbTimeInfos>(t).IsLoaded(); },
    [](TQXDbCustomAccess& t) { return As<TDbTimeInfos>(t).Load(); }};
const HeatTableCase kScoreRecords{
    "TSCORERECORDS_HEAT2",
    "INSERT INTO TSCORERECORDS_HEAT2 (C_LINE, C_NUM, C_STATUS, C_JUDGE, C_SCORE_1) "
    "VALUES (1, 12, 0, 1, 85)",
    12,
    [](TParameters& c) { return c.OpenScoreRecords(2); },
    [](TQXDbCustomAccess& t) { return As<TQXDbScoreRecords>(t).Count(); },
    [](TQXDbCustomAccess& t) { return As<TQXDbScoreRecords>(t).FirstLineOfNumber(12) == 1; },
    [](TQXDbCustomAccess& t) { return As<TQXDbScoreRecords>(t).IsLoaded(); },
    [](TQXDbCustomAccess& t) { return As<TQXDbScoreRecords>(t).Load(); }};

} // namespace

// The timing program makes a heat's table, and writes its first row, at the
// moment the display looks for it and creates it (both move to the next
// heat at once): the display's creation meets a table that exists, and the
// display reads the timing program's row instead of answering an empty
// table bound to nothing.
TEST_F(HeatTablesTest, AHeatTableTheTimingProgramMakesMeanwhileIsRead) {
    const HeatTableCase* current = nullptr;
    bool inside = false;
    int made = 0;
    struct HookGuard {
        TQXDbStatementHook previous;
        ~HookGuard() { SetDbStatementHook(std::move(previous)); }
    } guard{SetDbStatementHook([&](const TQXDb&, const char* sql) {
        const std::string text(sql);
        if (inside || !current || text.rfind("CREATE TABLE " + std::string(current->name), 0) != 0)
            return;
        inside = true;
        ForeignWrite(second, current->name, {text, current->row});
        ++made;
        inside = false;
    })};
    // Opened with the hook set: it sees the display's statements.
    OpenSeparate({{"DISCIPLINE", "2"}});
    for (const HeatTableCase* c : {&kStartList, &kTimeInfos, &kScoreRecords}) {
        SCOPED_TRACE(c->name);
        current = c;
        const int before = made;
        std::unique_ptr<TQXDbCustomAccess> table(c->open(Context()));
        EXPECT_EQ(made, before + 1);
        ASSERT_NE(table->GetDb(), nullptr);
        EXPECT_EQ(table->GetDb()->FileName(), WidePath("Event007Ex.qxdb"));
        EXPECT_TRUE(c->loaded(*table));
        EXPECT_EQ(c->rows(*table), 1);
        EXPECT_TRUE(c->holds(*table));
        EXPECT_EQ(second.QueryValue("SELECT COUNT(*) FROM " + AnsiString(c->name)), "1");
    }
}

// A heat's table held by the timing program past the bounds: each of the
// three answers alike, no row and not loaded, still bound to its file, the
// give-up counted so that its caller opens it again; once let go, its next
// load reads the table.
TEST_F(HeatTablesTest, AHeatTableGivenUpUnderALockAnswersEmptyAndIsReadLater) {
    OpenSeparate({{"DISCIPLINE", "2"}});
    for (const HeatTableCase* c : {&kStartList, &kTimeInfos, &kScoreRecords}) {
        SCOPED_TRACE(c->name);
        delete c->open(Context()); // made by the display, filled by the timing program
        ForeignWrite(second, c->name, {c->row});
        second.Exec("BEGIN EXCLUSIVE TRANSACTION");
        const TQXDbGiveUpWatch watch;
        std::unique_ptr<TQXDbCustomAccess> table(c->open(Context()));
        EXPECT_TRUE(watch.GaveUp());
        ASSERT_NE(table->GetDb(), nullptr);
        EXPECT_EQ(table->GetDb()->FileName(), WidePath("Event007Ex.qxdb"));
        EXPECT_FALSE(c->loaded(*table));
        EXPECT_EQ(c->rows(*table), 0);
        second.Exec("ROLLBACK");
        EXPECT_TRUE(c->load(*table));
        EXPECT_EQ(c->rows(*table), 1);
        EXPECT_TRUE(c->holds(*table));
    }
}

// A heat's table that the file refuses for another reason than a lock (a
// column its load names missing, a damaged page) is answered empty at once,
// without the pauses of a lock and without a give-up, and said once in the
// log; it stays bound to its file, and each later read of the refused
// tables reads it again until the file serves it, then no more.
TEST_F(HeatTablesTest, AHeatTableTheFileRefusesIsAnsweredEmptyAndReadAgainUntilItReads) {
    struct Case {
        const HeatTableCase* table;
        std::function<std::function<void()>()> damage; // answers the healing
    };
    const std::vector<Case> cases{
        {&kStartList,
         [&] {
             second.Exec("CREATE TABLE TSTARTLIST_HEAT2 (C_LINE INTEGER NOT NULL, C_NUM INTEGER, "
                         "PRIMARY KEY(C_LINE))");
             second.Exec("INSERT INTO TSTARTLIST_HEAT2 VALUES (1, 12)");
             return [&] { second.Exec("ALTER TABLE TSTARTLIST_HEAT2 ADD COLUMN C_START INTEGER"); };
         }},
        {&kTimeInfos,
         [&] {
             delete kTimeInfos.open(Context());
             ForeignWrite(second, kTimeInfos.name, {kTimeInfos.row});
             auto page = std::make_shared<TDamagedPage>(second, kTimeInfos.name);
             return [page] { page->Heal(); };
         }},
        {&kScoreRecords, [&] {
             delete kScoreRecords.open(Context());
             ForeignWrite(second, kScoreRecords.name, {kScoreRecords.row});
             auto page = std::make_shared<TDamagedPage>(second, kScoreRecords.name);
             return [page] { page->Heal(); };
         }}};
    std::vector<WideString> logged;
    const TLogSink previous = SetLogSink([&](const WideString& text) { logged.push_back(text); });
    OpenSeparate({{"DISCIPLINE", "2"}});
    for (const Case& c : cases) {
        const HeatTableCase& t = *c.table;
        SCOPED_TRACE(t.name);
        const std::function<void()> heal = c.damage();
        const int pauses = clock.PauseCount();
        const size_t lines = logged.size();
        const TQXDbGiveUpWatch watch;
        std::unique_ptr<TQXDbCustomAccess> table(t.open(Context()));
        EXPECT_EQ(clock.PauseCount(), pauses);
        EXPECT_FALSE(watch.GaveUp());
        ASSERT_NE(table->GetDb(), nullptr);
        EXPECT_FALSE(t.loaded(*table));
        EXPECT_EQ(t.rows(*table), 0);
        EXPECT_EQ(RefusedTableCount(), 1);
        ASSERT_EQ(logged.size(), lines + 1);
        EXPECT_NE(logged.back().find(platform::AsciiToWide(t.name) + u" of " +
                                     WidePath("Event007Ex.qxdb")),
                  WideString::npos)
            << platform::Utf16ToUtf8(logged.back());

        // Still refused: read again, nothing more said, opened again alike.
        EXPECT_EQ(ReadRefusedTablesAgain(), 0);
        std::unique_ptr<TQXDbCustomAccess> again(t.open(Context()));
        EXPECT_EQ(RefusedTableCount(), 2);
        again.reset();
        EXPECT_EQ(RefusedTableCount(), 1);
        EXPECT_EQ(logged.size(), lines + 1);

        heal();
        EXPECT_EQ(ReadRefusedTablesAgain(), 1);
        EXPECT_TRUE(t.loaded(*table));
        EXPECT_EQ(t.rows(*table), 1);
        EXPECT_TRUE(t.holds(*table));
        EXPECT_EQ(RefusedTableCount(), 0);
        EXPECT_EQ(ReadRefusedTablesAgain(), 0);
    }
    SetLogSink(previous);
}

// The schema page damaged as a heat's time infos are made: the creation is
// refused, the table answers empty and is noted. A live line writes it in
// memory, which marks it loaded, but the file still refuses it: it stays
// noted through the polls, and once the page heals (the timing program then
// makes the table with its row) the next poll reads the file's row.
TEST_F(HeatTablesTest, ATableRefusedAtItsCreationStaysNotedUntilAReadOfTheFile) {
    OpenSeparate({{"DISCIPLINE", "2"}});
    std::vector<WideString> logged;
    const TLogSink previous = SetLogSink([&](const WideString& text) { logged.push_back(text); });
    auto page = std::make_unique<TDamagedPage>(second);
    std::unique_ptr<TDbTimeInfos> table(Context().OpenTimeInfos(2, 0));
    ASSERT_NE(table->GetDb(), nullptr);
    EXPECT_FALSE(table->IsLoaded());
    EXPECT_EQ(RefusedTableCount(), 1);
    EXPECT_EQ(logged.size(), 1u);

    table->SetStorageMode(TQXDbCustomTimeInfos::ModeCacheOnly);
    table->AddRow(5);
    table->SetTime(5, 59000);
    EXPECT_TRUE(table->IsLoaded());
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_EQ(ReadRefusedTablesAgain(), 0);
        EXPECT_EQ(RefusedTableCount(), 1);
    }
    EXPECT_EQ(table->ValueInt(5, TQXDbTimeInfos::FieldTime), 59000);

    page->Heal();
    page.reset();
    delete kTimeInfos.open(Context()); // made as the timing program makes it
    EXPECT_EQ(RefusedTableCount(), 1);
    ForeignWrite(second, kTimeInfos.name, {kTimeInfos.row});
    EXPECT_EQ(ReadRefusedTablesAgain(), 1);
    EXPECT_EQ(RefusedTableCount(), 0);
    EXPECT_TRUE(kTimeInfos.holds(*table));
    EXPECT_EQ(TimeInfoRows(*table), 1);
    EXPECT_EQ(logged.size(), 1u);
    SetLogSink(previous);
}

// ---------------------------------------------------------------------------
// Timing settings

namespace {

struct Zone {
    int content;
    int width;
    int align;
};

std::vector<Zone> Zones(TQXDbParameters& timing) {
    std::vector<Zone> zones;
    const int count = timing.ReadInteger("PANOVIS_ZONE_COUNT", -1);
    for (int n = 1; n <= count; ++n) {
        const std::string k = std::to_string(n);
        zones.push_back({timing.ReadInteger("PANOVIS_ZONE" + k, -1),
                         timing.ReadInteger("PANOVIS_ZONE_WIDTH" + k, -1),
                         timing.ReadInteger("PANOVIS_ZONE_ALIGN" + k, -1)});
    }
    return zones;
}

bool operator==(const Zone& a, const Zone& b) {
    return a.content == b.content && a.width == b.width && a.align == b.align;
}

std::ostream& operator<<(std::ostream& out, const Zone& z) {
    return out << "{" << z.content << "," << z.width << "," << z.align << "}";
}

struct TimingCase {
    const char* label;
    const char* discipline;
    const char* level;
    const char* inters;
    bool categoryInUse;
    const char* table;
    int classification;
    std::vector<Zone> zones;
};

} // namespace

TEST_F(HeatTablesTest, NewTimingSettingsGetTheDefaultsAndTheZoneLayout) {
    const std::vector<TimingCase> cases{
        {"national race with categories",
         "2",
         "1",
         "2",
         true,
         "TTIMEPARAMETERS",
         2,
         {{101, 5, 1},
          {1, 5, 1},
          {38, 24, 0},
          {10, 10, 2},
          {161, 5, 0},
          {201, 10, 2},
          {202, 10, 2},
          {102, 10, 2},
          {103, 10, 2}}},
        {"leisure race",
         "2",
         "2",
         "2",
         true,
         "TTIMEPARAMETERS",
         1,
         {{101, 5, 1},
          {1, 5, 1},
          {38, 24, 0},
          {201, 10, 2},
          {202, 10, 2},
          {102, 10, 2},
          {103, 10, 2},
          {131, 10, 2}}},
        {"without categories or intermediates",
         "2",
         "1",
         "0",
         false,
         "TTIMEPARAMETERS",
         2,
         {{101, 5, 1}, {1, 5, 1}, {38, 24, 0}, {102, 10, 2}, {103, 10, 2}}},
        {"parallel",
         "15",
         "2",
         "3",
         true,
         "TTIMEPARAMETERS_PAR",
         1,
         {{1, 5, 1}, {38, 24, 0}, {10, 10, 1}, {101, 10, 1}}},
        {"cross",
         "142",
         "0",
         "1",
         false,
         "TTIMEPARAMETERS_SC",
         2,
         {{1, 5, 1}, {38, 24, 0}, {10, 10, 1}, {101, 10, 1}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.label);
        OpenSeparate({{"DISCIPLINE", c.discipline},
                      {"DISCIPLINE_TYPE", "11"},
                      {"LEVEL", c.level},
                      {"INTER_NUMBER", c.inters}});
        SetParameter("COMPETITORS_INFO_ACTIVE10", c.categoryInUse ? "1" : "0");
        std::unique_ptr<TQXDbParameters> timing;
        // One table per event, in the main file whatever the heat.
        EXPECT_EQ(MadeBy([&] { timing.reset(Context().OpenTimingParameters(3)); }),
                  std::set<std::string>{"main:" + std::string(c.table)});
        EXPECT_EQ(Zones(*timing), c.zones);
        EXPECT_EQ(timing->ReadInteger("TIMING_CURRENT_CLASSIFICATION", -1), c.classification);

        TQXDbQuery keys;
        keys.SetDb(&other);
        keys.Execute(AnsiString("SELECT C_PARAM, C_VALUE FROM ") + c.table + " ORDER BY rowid");
        std::vector<std::string> written;
        for (int row = 1; row <= 11; ++row)
            written.push_back(TrimRightBlanksAnsi(keys.Cell(row, 1)) + "=" + keys.Cell(row, 2));
        EXPECT_EQ(written, (std::vector<std::string>{
                               "TIMING_DISPLAY_SQUARE_NEXT_TIME=1", "TIMING_INVERT_GRID=1",
                               "TIMING_DISPLAY_READY_GRIDS=1", "TIMING_DISPLAY_NET_TIME=1",
                               "TIMING_ASK_NUM=1", "TIMING_MESSAGE_INSERT_START_LIST=1",
                               "TIMING_FORERUNNERS_FIRST_BIB=901",
                               "TIMING_FORERUNNERS_LAST_BIB=909", "TIMING_FORERUNNERS_SHOW=0",
                               "TIMING_CURRENT_CLASSIFICATION=" + std::to_string(c.classification),
                               "TIMING_NET_TIME_FROM=1"}));
        EXPECT_EQ(TrimRightBlanksAnsi(keys.Cell(keys.RowCount(), 1)), "PANOVIS_ZONE_COUNT");
        second.Close();
        ForgetEvent();
    }
}

TEST_F(HeatTablesTest, ExistingTimingSettingsAreLeftAsTheyAre) {
    OpenEvent({{"DISCIPLINE", "2"}});
    other.Exec("CREATE TABLE TTIMEPARAMETERS (C_PARAM CHAR(32) NOT NULL, C_VALUE VARCHAR(510), "
               "PRIMARY KEY(C_PARAM))");
    other.Exec("INSERT INTO TTIMEPARAMETERS VALUES('TIMING_CURRENT_CLASSIFICATION','4')");
    std::unique_ptr<TQXDbParameters> timing(Context().OpenTimingParameters(1));
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TTIMEPARAMETERS"), "1");
    EXPECT_EQ(timing->ReadInteger("TIMING_CURRENT_CLASSIFICATION", 0), 4);
    EXPECT_EQ(timing->ReadInteger("PANOVIS_ZONE_COUNT", -1), -1);
}
