/*
 * Checks TQXDbTimeInfos, which keeps one row per bib holding status, time, penalty, nine inters,
 * nine speeds, eight data fields and a reason, in a cache and in a table. A second connection,
 * `other`, writes to that table as the timing program and reads it back. SetUp creates and loads
 * the empty table through `db`, so every test starts with a current cache. Fields are numbered 1
 * to 30 in column order after C_NUM, and reads, writes, clamps and status counts all go through
 * those numbers. The storage mode decides where writes go: mode 0 writes to both, 1 to the table
 * only, 2 to the cache only, and any other value writes nowhere. A load rereads when another
 * writer changed the table or when the cache holds writes the table lacks.
 */
#include "Common/Qxlib/db/qxlibdbtimeinfos.h"

#include "Common/Qxlib/containers/qxlistunique.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const AnsiString kTable = "TTIMEINFOS_HEAT1";

class TimeInfosTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        infos.SetDb(&db);
        ASSERT_TRUE(infos.CreateTable());
        // The first load of the new table answers true and sets IsLoaded, which the load tests
        // below start from.
        ASSERT_TRUE(infos.Load());
    }

    // The timing program stores a row: bib, status, time, reason.
    void ForeignRow(int bib, int status, int time, const AnsiString& reason = "") {
        // The row takes 31 values: bib, status and time, then 0 for fields 3 to 29 (penalty
        // through C_DATA8), then the reason quoted by QuoteSql. INSERT OR REPLACE lets a later
        // call for the same bib replace its row.
        AnsiString values = "'" + Dec(bib) + "','" + Dec(status) + "','" + Dec(time) + "'";
        for (int i = 3; i <= 29; ++i)
            values += ",'0'";
        values += ",'" + QuoteSql(reason) + "'";
        ForeignWrite(other, kTable,
                     {"INSERT OR REPLACE INTO " + kTable + " VALUES(" + values + ")"});
    }
    AnsiString StoredField(int bib, const AnsiString& column) {
        // Returns the column as text through the other connection, so it shows what the table
        // holds, not what the cache holds.
        return other.QueryValue("SELECT " + column + " FROM " + kTable + " WHERE C_NUM='" +
                                Dec(bib) + "'");
    }
    int Counter() { return other.GetUpdateValue(kTable); }

    TQXDbTimeInfos infos{false, kTable};
};

// A TQXParameters that records, in order, each bib the table notes before a value write; it has no
// settings object.
class NotedBibs : public TQXParameters {
public:
    TQXDbParameters* GetSettings() override { return nullptr; }
    void NoteTimeInfoCompetitor(int bib) override { bibs.push_back(bib); }
    std::vector<int> bibs;
};

// An editor that records the order in which CreateEditDialog calls its three steps.
struct ScriptedEditor : TQXTimeInfosEditor {
    void LockTimeFields() override { calls += "lock;"; }
    void SelectBib(int bib) override { calls += "bib " + Dec(bib) + ";"; }
    void Prepare() override { calls += "prepare;"; }
    std::string calls;
};

} // namespace

// ---------------------------------------------------------------------------
// Layout and definitions

TEST_F(TimeInfosTest, TableHasTheExactLayoutAndIsCreatedOnce) {
    // The layout lists C_NUM and then the 30 fields in the order of their numbers.
    AnsiString expected = "CREATE TABLE " + kTable +
                          " (C_NUM INTEGER NOT NULL, C_STATUS INTEGER, "
                          "C_TIME INTEGER, C_PENALTY INTEGER";
    for (int n = 1; n <= 9; ++n)
        expected += ", C_INTER" + Dec(n) + " INTEGER";
    for (int n = 1; n <= 9; ++n)
        expected += ", C_SPEED" + Dec(n) + " INTEGER";
    for (int n = 1; n <= 8; ++n)
        expected += ", C_DATA" + Dec(n) + " INTEGER";
    expected += ", C_REASON VARCHAR(90), PRIMARY KEY(C_NUM))";
    EXPECT_EQ(CreateStatement(other, kTable), expected);
    EXPECT_EQ(Counter(), 0); // creating the table is not a change of its rows

    // A second CreateTable answers false. Inside a caller's transaction, CreateTable of a new
    // table answers false and leaves no table after the rollback.
    EXPECT_FALSE(infos.CreateTable());
    TQXDbTimeInfos second(false, "TTIMEINFOS_HEAT2");
    second.SetDb(&db);
    db.BeginTransaction();
    EXPECT_FALSE(second.CreateTable());
    db.Rollback();
    EXPECT_FALSE(other.TableExists("TTIMEINFOS_HEAT2"));
}

// Field 1 is the status, 2 the time and 3 the penalty. Inter n is field 3 + n, speed n is 12 + n
// and data n is 21 + n, and field 30 is the reason. Fields 0 and 31 are outside the range and read
// as kind 4 with no name.
TEST_F(TimeInfosTest, FieldDefinitions) {
    struct Case {
        int field;
        const char* name;
        int kind;
        int max;
        int decimals;
        bool editable;
    };
    const Case cases[] = {
        {1, "C_STATUS", 3, 3, 0, false},           {2, "C_TIME", 1, 2000000000, 0, false},
        {3, "C_PENALTY", 1, 2000000000, 3, true},  {4, "C_INTER1", 1, 2000000000, 0, false},
        {12, "C_INTER9", 1, 2000000000, 0, false}, {13, "C_SPEED1", 2, 2000000000, 3, false},
        {21, "C_SPEED9", 2, 2000000000, 3, false}, {22, "C_DATA1", 0, 2000000000, 0, false},
        {29, "C_DATA8", 0, 2000000000, 0, false},  {30, "C_REASON", 4, 2000000000, 0, true},
        {0, "", 4, 2000000000, 0, false},          {31, "", 4, 2000000000, 0, false},
    };
    // Only the penalty and the reason are editable, and only the reason has a length (45). The
    // status alone has a maximum of 3; every other field has 2000000000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(infos.FieldName(c.field), c.name);
        EXPECT_EQ(infos.FieldKind(c.field), c.kind);
        EXPECT_EQ(infos.FieldMax(c.field), c.max);
        EXPECT_EQ(infos.FieldDecimals(c.field), c.decimals);
        EXPECT_EQ(infos.FieldEditable(c.field), c.editable);
        EXPECT_EQ(infos.FieldLength(c.field), c.field == 30 ? 45 : 0);
        EXPECT_EQ(infos.FieldMin(c.field), 0);
        EXPECT_EQ(infos.FieldDefault(c.field), 0);
        EXPECT_TRUE(infos.FieldEnabled(c.field));
    }
    EXPECT_EQ(infos.FieldCount(), 30);
    // The class name reported is the base class's name.
    EXPECT_EQ(infos.ClassName(), "TQXDbCustomTimeInfos");
    EXPECT_EQ(infos.TableName(), kTable);
    EXPECT_EQ(infos.StatusField(), 1);
    EXPECT_EQ(infos.StatusCodeDns(), 1);
    EXPECT_EQ(infos.StatusCodeDnf(), 2);
    EXPECT_EQ(infos.StatusCodeDsq(), 3);
}

TEST_F(TimeInfosTest, CaptionsAndStatusTexts) {
    // Captions follow the field numbers, so field 7 is Inter 4 and field 25 is Data4; field 31 has
    // no caption.
    EXPECT_EQ(infos.FieldCaption(1), u"Statut");
    EXPECT_EQ(infos.FieldCaption(3), u"Pénalité");
    EXPECT_EQ(infos.FieldCaption(7), u"Inter 4");
    EXPECT_EQ(infos.FieldCaption(16), u"Vitesse 4");
    EXPECT_EQ(infos.FieldCaption(25), u"Data4");
    EXPECT_EQ(infos.FieldCaption(30), u"Motif");
    EXPECT_EQ(infos.FieldCaption(31), u"");

    EXPECT_EQ(infos.StatusText(1), u"Absent");
    EXPECT_EQ(infos.StatusText(2), u"Abandon");
    EXPECT_EQ(infos.StatusCaption(3), u"Disqualifié");
    // Only codes 1 to 3 have a status text; 0 and 7 give an empty one.
    EXPECT_EQ(infos.StatusText(0), u"");
    EXPECT_EQ(infos.StatusText(7), u"");

    TQXDbCustomTimeInfos::TQXCodeTexts texts{{2, u"old"}, {9, u"kept"}};
    // For the status field, FieldValueList writes the texts of its codes over what the map held,
    // here replacing code 2, and keeps other codes such as 9.
    infos.FieldValueList(1, texts);
    EXPECT_EQ(texts.at(2), u"Abandon");
    EXPECT_EQ(texts.at(9), u"kept");
    infos.FieldValueList(2, texts);
    EXPECT_EQ(texts.size(), 5u);
}

TEST_F(TimeInfosTest, SettingsAreStoredAndReturned) {
    // Defaults of a new table: times at precision 5, speeds at 3 decimals, and storage mode 0.
    EXPECT_FALSE(infos.TimeInSeconds());
    EXPECT_EQ(infos.TimePrecision(), 5);
    EXPECT_EQ(infos.SpeedPrecision(), 3);
    EXPECT_EQ(infos.AuxTimePrecision(), 5);
    EXPECT_EQ(infos.AuxSetting(), 0);
    EXPECT_EQ(infos.StorageMode(), 0);
    infos.SetTimeInSeconds(true);
    infos.SetAuxTimePrecision(2);
    infos.SetAuxSetting(7);
    EXPECT_TRUE(infos.TimeInSeconds());
    EXPECT_EQ(infos.AuxTimePrecision(), 2);
    EXPECT_EQ(infos.AuxSetting(), 7);
}

// ---------------------------------------------------------------------------
// Load

TEST_F(TimeInfosTest, LoadsOnlyWhenAnotherWriterChangedTheTable) {
    // The load in SetUp has already read the table, so nothing is new here.
    EXPECT_TRUE(infos.IsLoaded());
    EXPECT_FALSE(infos.Load());

    ForeignRow(12, 0, 83456);
    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.TimeOf(12), 83456);
    EXPECT_EQ(infos.LastUpdateValue(), Counter());
    EXPECT_FALSE(infos.Load());

    // The table's own writes keep the remembered counter in step.
    infos.AddRow(14);
    infos.SetTime(14, 90000);
    infos.SetValues(14, {{3, "500"}, {30, "x"}});
    infos.DeleteRow(12);
    EXPECT_EQ(infos.LastUpdateValue(), Counter());
    EXPECT_FALSE(infos.Load());

    // Reload reads the table whatever the counters say and answers true. Row 12 was deleted above,
    // so it now reads the defaults.
    EXPECT_TRUE(infos.Reload());
    EXPECT_EQ(infos.TimeOf(14), 90000);
    EXPECT_EQ(infos.ValueText(12, 2), "0");
}

TEST_F(TimeInfosTest, RowsOfBibZeroAreSkipped) {
    // A row for bib 0 is read but kept out of both the bib list and the status counts.
    ForeignRow(0, 2, 1000);
    ForeignRow(5, 2, 2000);
    ASSERT_TRUE(infos.Load());
    TQXList2<int> bibs;
    infos.FillBibs(bibs);
    EXPECT_EQ(Items(bibs), std::vector<int>({5}));
    EXPECT_EQ(infos.CountWithStatus(2), 1);
}

TEST_F(TimeInfosTest, FailedLoadKeepsTheLastGoodRows) {
    ForeignRow(7, 2, 61000);
    ASSERT_TRUE(infos.Load());

    // The timing program's change is there to be read, but the table cannot
    // be read now.
    ForeignWrite(other, kTable, {"ALTER TABLE " + kTable + " RENAME TO TMOVED"});
    // The load fails, yet the cache keeps bib 7 and still counts it, and IsLoaded stays true.
    EXPECT_FALSE(infos.Load());
    EXPECT_EQ(infos.TimeOf(7), 61000);
    EXPECT_EQ(infos.CountWithStatus(2), 1);
    EXPECT_TRUE(infos.IsLoaded());

    // Once the table has its name back and a new row, the next load takes both rows.
    other.Exec("ALTER TABLE TMOVED RENAME TO " + kTable);
    ForeignRow(8, 2, 62000);
    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.CountWithStatus(2), 2);
}

TEST_F(TimeInfosTest, LoadDuringTheTimingProgramsLockAnswersFalseAndKeepsRows) {
    ForeignRow(7, 1, 61000);
    ASSERT_TRUE(infos.Load());
    ForeignRow(8, 1, 62000);

    // Under the other connection's exclusive lock the load answers false, and the row for bib 8
    // waits until the commit.
    other.Exec("BEGIN EXCLUSIVE TRANSACTION");
    EXPECT_FALSE(infos.Load());
    EXPECT_EQ(infos.CountWithStatus(1), 1);
    EXPECT_EQ(infos.TimeOf(7), 61000);
    other.Exec("COMMIT");

    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.CountWithStatus(1), 2);
}

TEST_F(TimeInfosTest, LoadOfAMissingTableFailsUntilItExists) {
    TQXDbTimeInfos later(false, "TLATER");
    later.SetDb(&db);
    // Loading a table that does not exist fails and leaves IsLoaded false; the same object loads
    // once CreateTable has made the table.
    EXPECT_FALSE(later.Load());
    EXPECT_FALSE(later.IsLoaded());
    ASSERT_TRUE(later.CreateTable());
    EXPECT_TRUE(later.Load());
}

// ---------------------------------------------------------------------------
// Reads

TEST_F(TimeInfosTest, BibWithoutRowReadsTheDefaults) {
    // A bib with no row reads 0 for numeric fields and an empty reason, and field 0 reads empty.
    EXPECT_EQ(infos.ValueText(99, 2), "0");
    EXPECT_EQ(infos.ValueText(99, 30), "");
    EXPECT_EQ(infos.ValueText(99, 0), "");
    EXPECT_EQ(infos.ValueInt(99, 1), 0);
    EXPECT_EQ(infos.StatusOf(99), 0);
    EXPECT_EQ(infos.ReasonOf(99), u"");
}

TEST_F(TimeInfosTest, TimesAndSpeedsAreReadCutToThePrecision) {
    // All values go into row 3 through the setters before the reads, so the cut happens on
    // reading.
    infos.AddRow(3);
    infos.SetTime(3, 83456);
    infos.SetPenalty(3, 2789);
    infos.SetInter(3, 9, 45678);
    infos.SetSpeed(3, 1, 12345);
    infos.SetData(3, 8, 77);

    struct Case {
        int precision;
        int time, penalty, inter;
    };
    // Each precision step below 5 drops one more trailing digit, without rounding. Time 83456
    // reads 83450 at 4, 83400 at 3 and 83000 at 2, and penalty 2789 reads 2700 at 3; precision 5
    // or more keeps every digit.
    const Case cases[] = {
        {2, 83000, 2000, 45000}, {3, 83400, 2700, 45600}, {4, 83450, 2780, 45670},
        {5, 83456, 2789, 45678}, {8, 83456, 2789, 45678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.precision);
        infos.SetTimePrecision(c.precision);
        EXPECT_EQ(infos.TimeOf(3), c.time);
        EXPECT_EQ(infos.PenaltyOf(3), c.penalty);
        EXPECT_EQ(infos.InterOf(3, 9), c.inter);
    }
    // Speeds are cut by their decimals, counted from 3: 12345 reads 12000 with 0 decimals, 12300
    // with 1 and 12340 with 2.
    const int speeds[] = {12000, 12300, 12340, 12345};
    for (int decimals = 0; decimals <= 3; ++decimals) {
        infos.SetSpeedPrecision(decimals);
        EXPECT_EQ(infos.SpeedOf(3, 1), speeds[decimals]);
    }
    // Data and correction are read without a cut.
    EXPECT_EQ(infos.DataOf(3, 8), 77);
    EXPECT_EQ(infos.CorrectionOf(3), 0);
    // The stored values are never cut.
    EXPECT_EQ(StoredField(3, "C_TIME"), "83456");
    EXPECT_EQ(StoredField(3, "C_SPEED1"), "12345");
}

TEST_F(TimeInfosTest, NumberedFieldsOutsideTheirRangeReadZeroAndWriteNothing) {
    infos.AddRow(3);
    // The unchanged counter shows that none of the four writes below reaches the table: inters and
    // speeds run from 1 to 9 and data from 1 to 8.
    const int counter = Counter();
    infos.SetInter(3, 0, 5);
    infos.SetInter(3, 10, 5);
    infos.SetSpeed(3, 10, 5);
    infos.SetData(3, 9, 5);
    EXPECT_EQ(Counter(), counter);
    EXPECT_EQ(infos.InterOf(3, 0), 0);
    EXPECT_EQ(infos.InterOf(3, 10), 0);
    EXPECT_EQ(infos.SpeedOf(3, 0), 0);
    EXPECT_EQ(infos.DataOf(3, 9), 0);
}

TEST_F(TimeInfosTest, BibListsAreInAscendingOrder) {
    // The rows are added in no particular order, and the lists come back ascending.
    for (int bib : {40, 3, 17, 8})
        infos.AddRow(bib);
    infos.SetStatus(40, 2);
    infos.SetStatus(3, 2);
    infos.SetStatus(17, 1);

    TQXListUnique<int> bibs;
    // FillBibs replaces what the list held, so the 99 put there first is gone.
    bibs.Add(99);
    infos.FillBibs(bibs);
    EXPECT_EQ(Items(bibs), std::vector<int>({3, 8, 17, 40}));
    TQXList2<int> dnf;
    infos.BibsWithStatus(2, dnf);
    EXPECT_EQ(Items(dnf), std::vector<int>({3, 40}));
    // BibsWithStatus also replaces the list's contents; status 0 gives the one bib left at the
    // default.
    infos.BibsWithStatus(0, dnf);
    EXPECT_EQ(Items(dnf), std::vector<int>({8}));
}

// ---------------------------------------------------------------------------
// Status counts

TEST_F(TimeInfosTest, StatusCountsFollowTheRows) {
    // Bibs 1 to 4 hold statuses 1, 2, 2 and 3; bib 5 holds 25 and bib 6 holds 0.
    ForeignRow(1, 1, 0);
    ForeignRow(2, 2, 0);
    ForeignRow(3, 2, 0);
    ForeignRow(4, 3, 0);
    ForeignRow(5, 25, 0); // kept, not counted
    ForeignRow(6, 0, 0);
    ASSERT_TRUE(infos.Load());
    // Statuses 0 and 25 are not counted, so the count for 0 stays 0 although bib 6 has status 0.
    auto counts = [&] {
        return std::vector<int>{infos.CountWithStatus(0), infos.CountWithStatus(1),
                                infos.CountWithStatus(2), infos.CountWithStatus(3),
                                infos.CountWithStatus(25)};
    };
    EXPECT_EQ(counts(), std::vector<int>({0, 1, 2, 1, 0}));
    EXPECT_EQ(infos.StatusOf(5), 25);

    infos.SetStatus(2, 3); // one moves from 2 to 3
    EXPECT_EQ(counts(), std::vector<int>({0, 1, 1, 2, 0}));
    infos.SetStatus(6, 1);
    infos.SetStatus(5, 2); // leaves an uncounted status
    EXPECT_EQ(counts(), std::vector<int>({0, 2, 2, 2, 0}));
    infos.SetValues(7, {{1, "2"}, {2, "1000"}}); // a new row
    EXPECT_EQ(counts(), std::vector<int>({0, 2, 3, 2, 0}));

    // Deleting bib 4 takes its status 3 out of the counts.
    infos.DeleteRow(4);
    EXPECT_EQ(counts(), std::vector<int>({0, 2, 3, 1, 0}));
    TQXList2<int> statusField;
    statusField.Add(1);
    // Resetting field 1 sets every row's status to 0, so every count drops to 0.
    infos.ResetFields(statusField);
    EXPECT_EQ(counts(), std::vector<int>({0, 0, 0, 0, 0}));

    infos.SetStatus(1, 3);
    // DeleteAll clears the counts along with the rows.
    infos.DeleteAll();
    EXPECT_EQ(infos.CountWithStatus(3), 0);
}

TEST_F(TimeInfosTest, StatusesAreClampedToTheStatusRange) {
    struct Case {
        AnsiString text;
        AnsiString stored;
    };
    // A status text is clamped into 0..3: 4 becomes 3, -1 becomes 0, and text that is no number,
    // or empty text, becomes 0. The cache and the table get the same value.
    const Case cases[] = {{"4", "3"}, {"-1", "0"}, {"2", "2"}, {"abc", "0"}, {"", "0"}};
    infos.AddRow(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        infos.SetValue(5, 1, c.text);
        EXPECT_EQ(infos.ValueText(5, 1), c.stored);
        EXPECT_EQ(StoredField(5, "C_STATUS"), c.stored);
    }
    // Numeric fields are clamped the same way to 0..FieldMax, so -20 stores 0 and 2100000000
    // stores 2000000000.
    infos.SetTime(5, -20);
    EXPECT_EQ(StoredField(5, "C_TIME"), "0");
    infos.SetValue(5, 2, "2100000000");
    EXPECT_EQ(StoredField(5, "C_TIME"), "2000000000");
    // The last status written was 0, so the earlier passes through 2 and 3 leave no count behind.
    EXPECT_EQ(infos.CountWithStatus(2), 0);
    EXPECT_EQ(infos.CountWithStatus(3), 0);
}

// ---------------------------------------------------------------------------
// Writes

TEST_F(TimeInfosTest, ReasonIsCutTo45CharactersAndKeepsItsQuotes) {
    infos.AddRow(9);
    // The reason holds single quotes and is padded to 60 characters, so the write must both quote
    // it for SQL and cut it to its first 45.
    WideString reason = u"It's the 'gate' judge's call";
    while (reason.size() < 60)
        reason += u"x";
    const WideString cut = reason.substr(0, 45);
    infos.SetReason(9, reason);
    EXPECT_EQ(infos.ReasonOf(9), cut);
    // The column holds UTF-8, which is converted back to UTF-16 here for the comparison.
    EXPECT_EQ(platform::Utf8ToUtf16(StoredField(9, "C_REASON")), cut);
    EXPECT_TRUE(infos.Reload());
    EXPECT_EQ(infos.ReasonOf(9), cut);

    // A character outside the basic plane is never cut in half.
    WideString emoji(44, u'a');
    // The emoji takes UTF-16 units 44 and 45, counting from 0. Cutting at 45 would split it, so
    // the whole character goes and 44 characters are left.
    emoji += u"\U0001F600b";
    infos.SetReason(9, emoji);
    EXPECT_EQ(infos.ReasonOf(9), WideString(44, u'a'));
    // é is stored as its two UTF-8 bytes.
    infos.SetValueWide(9, 30, u"é");
    EXPECT_EQ(StoredField(9, "C_REASON"), "\xC3\xA9");
}

// A text ends at its first NUL, in memory as in the file, by every way of
// writing it; a memory-only write keeps what the file would have kept.
TEST_F(TimeInfosTest, AReasonEndsAtItsFirstNulInMemoryAndInTheFile) {
    using Write = std::function<void(const AnsiString&)>;
    // The four ways a reason can be written; each is run against every case below.
    const std::vector<std::pair<const char*, Write>> writes = {
        {"SetReason", [&](const AnsiString& t) { infos.SetReason(9, platform::Utf8ToUtf16(t)); }},
        {"SetValueWide",
         [&](const AnsiString& t) { infos.SetValueWide(9, 30, platform::Utf8ToUtf16(t)); }},
        {"SetValue", [&](const AnsiString& t) { infos.SetValue(9, 30, t); }},
        {"SetValues",
         [&](const AnsiString& t) {
             infos.SetValues(9, {{2, "5"}, {30, t}});
         }},
    };
    struct Case {
        AnsiString text;
        AnsiString kept;
    };
    // Each text holds a NUL, and only the part before the first NUL is kept. A leading NUL
    // therefore leaves an empty reason, and in the last case the quote and é before the NUL stay.
    const std::vector<Case> cases = {
        {AnsiString("a\0b", 3), "a"},
        {AnsiString("late\0\0\0", 7), "late"},
        {AnsiString("\0late", 5), ""},
        {AnsiString("l'\xC3\xA9\0x'", 6), "l'\xC3\xA9"},
    };
    infos.AddRow(9);
    for (const auto& [name, write] : writes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.text.size()));
            infos.SetStorageMode(0);
            // The value "before" is set first, so a write that stored nothing would show up as a
            // wrong value.
            infos.SetValue(9, 30, "before");
            write(c.text);
            EXPECT_EQ(infos.ValueText(9, 30), c.kept);
            EXPECT_EQ(StoredField(9, "C_REASON"), c.kept);
            // Reload shows that the table, read back, agrees with the cache.
            EXPECT_TRUE(infos.Reload());
            EXPECT_EQ(infos.ValueText(9, 30), c.kept);

            // In mode 2 the table is not written, so only the cache is checked.
            infos.SetStorageMode(2);
            infos.SetValue(9, 30, "before");
            write(c.text);
            EXPECT_EQ(infos.ValueText(9, 30), c.kept);
        }
}

TEST_F(TimeInfosTest, AddRowWritesDefaultsOnceAndSetValueNeedsTheRow) {
    // AddRow writes a row of defaults once per bib; the second call for 4 and the call for 0 write
    // nothing, so the counter rises by one.
    const int counter = Counter();
    infos.AddRow(4);
    infos.AddRow(4);
    infos.AddRow(0);
    EXPECT_EQ(Counter(), counter + 1);
    EXPECT_EQ(Rows(other, "SELECT C_NUM, C_STATUS, C_SPEED9, C_REASON FROM " + kTable), "4,0,0,;");

    // Without a row the database gets nothing, the cache a row of defaults.
    infos.SetTime(6, 1234);
    EXPECT_EQ(RowsIn(other, kTable), 1);
    EXPECT_EQ(infos.TimeOf(6), 1234);
    // Bib 0 is ignored entirely, in the cache as in the table.
    infos.SetTime(0, 1234);
    EXPECT_EQ(infos.TimeOf(0), 0);
}

// A write to a bib without a row reaches only this process's cache; the next
// load shows what every process sees, although the counters still agree.
TEST_F(TimeInfosTest, AWriteThatFoundNoRowIsUndoneByTheNextLoad) {
    struct Case {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"SetTime", [&] { infos.SetTime(6, 1234); }},
        {"SetValues",
         [&] {
             infos.SetValues(6, {{2, "1234"}, {30, "late"}});
         }},
        {"SetReason", [&] { infos.SetReason(6, u"late"); }},
    };
    // Bib 7 has a stored row with time 500, and every case checks that it is left as it was.
    infos.AddRow(7);
    infos.SetTime(7, 500);
    for (const Case& c : cases) {
        // Each case starts from a current cache, as the false load shows.
        ASSERT_FALSE(infos.Load()) << c.name;
        c.write();
        // The load answers true and rebuilds the cache from the table, so the written value for
        // bib 6 is gone.
        EXPECT_TRUE(infos.Load()) << c.name;
        EXPECT_EQ(infos.TimeOf(6), 0) << c.name;
        EXPECT_EQ(infos.ReasonOf(6), u"") << c.name;
        EXPECT_EQ(infos.TimeOf(7), 500) << c.name; // the rows that exist are untouched
        EXPECT_EQ(RowsIn(other, kTable), 1) << c.name;
    }
}

TEST_F(TimeInfosTest, SetValuesWritesOneStatementForANewCachedRow) {
    infos.AddRow(11);
    const int counter = Counter();
    // Three fields of an existing row go out in one statement, which raises the counter by one.
    // Status 9 is clamped to 3, and the apostrophe in the reason is kept.
    infos.SetValues(11, {{2, "70000"}, {30, "D'Artagnan"}, {1, "9"}});
    EXPECT_EQ(Counter(), counter + 1);
    EXPECT_EQ(Rows(other, "SELECT C_STATUS, C_TIME, C_REASON FROM " + kTable),
              "3,70000,D'Artagnan;");

    // In mode 2, SetValues on bib 12, which has no row, makes a cache row whose other fields read
    // their defaults.
    infos.SetStorageMode(2);
    infos.SetValues(12, {{4, "100"}});
    EXPECT_EQ(infos.ValueText(12, 4), "100");
    EXPECT_EQ(infos.ValueText(12, 5), "0");
    EXPECT_EQ(infos.ValueText(12, 30), "");
}

TEST_F(TimeInfosTest, FailingStatementLeavesTheCacheUntouched) {
    infos.AddRow(3);
    infos.SetTime(3, 500);
    // Field 31 does not exist, and an empty list of values is refused. In a list that contains
    // field 40, the valid time change is not applied either.
    EXPECT_THROW(infos.SetValue(3, 31, "x"), TQXDbException);
    EXPECT_THROW(infos.SetValues(3, {}), TQXDbException);
    EXPECT_THROW(infos.SetValues(3, {{2, "9"}, {40, "1"}}), TQXDbException);
    // After the three throws the cache still holds 500, no transaction is left open, and the
    // counter is in step.
    EXPECT_EQ(infos.TimeOf(3), 500);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(infos.LastUpdateValue(), Counter());
}

TEST_F(TimeInfosTest, ResetFieldsResetsEveryRow) {
    for (int bib : {1, 2}) {
        infos.AddRow(bib);
        // Both rows get a time, a penalty and a reason before the reset.
        infos.SetValues(bib, {{2, "1000"}, {3, "20"}, {30, "r"}});
    }
    TQXList2<int> fields;
    fields.Add(2);
    fields.Add(30);
    // Fields 2 and 30 return to 0 and empty in every row, in both the table and the cache; the
    // penalty is not listed and keeps 20.
    infos.ResetFields(fields);
    EXPECT_EQ(Rows(other, "SELECT C_TIME, C_PENALTY, C_REASON FROM " + kTable + " ORDER BY C_NUM"),
              "0,20,;0,20,;");
    EXPECT_EQ(infos.ValueText(2, 2), "0");
    EXPECT_EQ(infos.ValueText(2, 3), "20");
    EXPECT_EQ(infos.ValueText(2, 30), "");
    EXPECT_EQ(infos.LastUpdateValue(), Counter());
}

TEST_F(TimeInfosTest, DeleteRowAndDeleteAll) {
    for (int bib : {1, 2, 3})
        infos.AddRow(bib);
    // DeleteRow removes the row from the table and the cache. DeleteAll then empties both, so the
    // load after them finds nothing new.
    infos.DeleteRow(2);
    EXPECT_EQ(Rows(other, "SELECT C_NUM FROM " + kTable + " ORDER BY C_NUM"), "1;3;");
    TQXList2<int> bibs;
    infos.FillBibs(bibs);
    EXPECT_EQ(Items(bibs), std::vector<int>({1, 3}));
    infos.DeleteAll();
    EXPECT_EQ(RowsIn(other, kTable), 0);
    infos.FillBibs(bibs);
    EXPECT_EQ(bibs.Count(), 0);
    EXPECT_FALSE(infos.Load());
}

// ---------------------------------------------------------------------------
// Storage modes

TEST_F(TimeInfosTest, CacheOnlyWritesLeaveTheDatabaseUntilTheNextLoad) {
    ForeignRow(1, 0, 50000);
    ASSERT_TRUE(infos.Load());
    // The counter and every stored row are taken before the cache-only writes, so the checks after
    // them show that the table was untouched.
    const int counter = Counter();
    const AnsiString stored = Rows(other, "SELECT * FROM " + kTable);

    infos.SetStorageMode(2);
    infos.AddRow(2);
    infos.SetTime(2, 40000);
    infos.SetValues(1, {{2, "45000"}, {1, "2"}});
    // Deleting bib 1 in mode 2 drops it from the cache only, so it reads 0 while the table still
    // holds 50000.
    infos.DeleteRow(1);
    EXPECT_EQ(infos.TimeOf(2), 40000);
    EXPECT_EQ(infos.TimeOf(1), 0);
    EXPECT_EQ(Counter(), counter);
    EXPECT_EQ(Rows(other, "SELECT * FROM " + kTable), stored);

    // The load throws away the cache-only changes: bib 1 comes back with 50000, and bib 2 has no
    // row.
    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.TimeOf(1), 50000);
    EXPECT_EQ(infos.TimeOf(2), 0);
    EXPECT_FALSE(infos.Load());
}

// A cache-only write raises the remembered counter by one; a single write of
// the timing program then brings the database's counter to the same value.
TEST_F(TimeInfosTest, CacheOnlyWritesStillReloadWhenTheCountersMeet) {
    ASSERT_EQ(infos.LastUpdateValue(), Counter());
    infos.SetStorageMode(2);
    infos.SetValues(5, {{2, "1000"}});
    ForeignRow(6, 2, 2000);
    ASSERT_EQ(infos.LastUpdateValue(), Counter());

    // Equal counters do not stop this load: it takes bib 6 and drops the cache-only bib 5.
    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.TimeOf(6), 2000);
    EXPECT_EQ(infos.TimeOf(5), 0);
    EXPECT_FALSE(infos.Load());
}

TEST_F(TimeInfosTest, DatabaseOnlyWritesReachTheCacheAtTheNextLoad) {
    // Mode 1 writes to the table only: the time is stored, while the cache reads 0 and lists no
    // bib until the load.
    infos.SetStorageMode(1);
    infos.AddRow(3);
    infos.SetTime(3, 7000);
    EXPECT_EQ(StoredField(3, "C_TIME"), "7000");
    EXPECT_EQ(infos.TimeOf(3), 0);
    TQXList2<int> bibs;
    infos.FillBibs(bibs);
    EXPECT_EQ(bibs.Count(), 0);
    EXPECT_TRUE(infos.Load());
    EXPECT_EQ(infos.TimeOf(3), 7000);
}

TEST_F(TimeInfosTest, UnknownStorageModeWritesNothing) {
    // Mode 3 is none of 0, 1 and 2, so AddRow, SetTime and DeleteAll change neither the table nor
    // the cache, and the counter stays 0.
    infos.SetStorageMode(3);
    infos.AddRow(3);
    infos.SetTime(3, 7000);
    infos.DeleteAll();
    EXPECT_EQ(RowsIn(other, kTable), 0);
    EXPECT_EQ(infos.TimeOf(3), 0);
    EXPECT_EQ(Counter(), 0);
}

TEST_F(TimeInfosTest, ReadOnlyTableChangesOnlyItsCacheUntilTheNextLoad) {
    ForeignRow(1, 0, 50000);
    // Constructed with true, this table's writes reach only its cache, as the reads below show.
    TQXDbTimeInfos readOnly(true, kTable);
    readOnly.SetDb(&db);
    ASSERT_TRUE(readOnly.Load());
    readOnly.SetTime(1, 10);
    readOnly.AddRow(2);
    EXPECT_EQ(readOnly.TimeOf(1), 10);
    EXPECT_EQ(StoredField(1, "C_TIME"), "50000");
    EXPECT_EQ(RowsIn(other, kTable), 1);
    EXPECT_TRUE(readOnly.Load());
    EXPECT_EQ(readOnly.TimeOf(1), 50000);
}

// ---------------------------------------------------------------------------
// Copies

TEST_F(TimeInfosTest, CopiesRowsThroughTheValuePreparation) {
    // The source is in mode 2, so its rows for bibs 4 and 2 exist only in its cache, and the
    // copies below take them from there.
    TQXDbTimeInfos source(false, "TSOURCE");
    source.SetDb(&db);
    ASSERT_TRUE(source.CreateTable());
    source.SetStorageMode(2);
    source.SetValues(4, {{1, "2"}, {2, "1000"}, {30, "o'k"}});
    source.SetValues(2, {{2, "3000"}});
    infos.AddRow(9);

    // CopyRowFrom(5, source, 4) writes the values of source bib 4 as the row for bib 5, including
    // the status, the time and the reason with its quote, and counts its status 2.
    infos.CopyRowFrom(5, source, 4);
    EXPECT_EQ(
        Rows(other, "SELECT C_NUM, C_STATUS, C_TIME, C_REASON FROM " + kTable + " WHERE C_NUM=5"),
        "5,2,1000,o'k;");
    EXPECT_EQ(infos.CountWithStatus(2), 1);

    // CopyAllFrom writes each source bib onto the same bib: 2 and 4 are written, while 5 and 9,
    // which the source lacks, stay.
    infos.CopyAllFrom(source);
    EXPECT_EQ(Rows(other, "SELECT C_NUM, C_TIME FROM " + kTable + " ORDER BY C_NUM"),
              "2,3000;4,1000;5,1000;9,0;");
    EXPECT_EQ(infos.TimeOf(2), 3000);
    // The copies keep the counter in step, so the next load has nothing new.
    EXPECT_EQ(infos.LastUpdateValue(), Counter());
    EXPECT_FALSE(infos.Load());
}

TEST_F(TimeInfosTest, CopiesAndDeleteEmptyRowsRunOnlyInMode0) {
    // The source has no database set; in mode 2 it writes only its cache.
    TQXDbTimeInfos source(false, kTable);
    source.SetStorageMode(2);
    source.SetValues(4, {{2, "1000"}});
    infos.AddRow(8);
    // In modes 1 and 2, the copies and DeleteEmptyRows do nothing: the table keeps only bib 8, and
    // the cache gets no bib 4.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        infos.SetStorageMode(mode);
        infos.CopyRowFrom(5, source, 4);
        infos.CopyAllFrom(source);
        infos.DeleteEmptyRows();
        EXPECT_EQ(Rows(other, "SELECT C_NUM FROM " + kTable), "8;");
        EXPECT_EQ(infos.TimeOf(4), 0);
    }
}

TEST_F(TimeInfosTest, DeleteEmptyRowsKeepsRowsWithAnyValue) {
    for (int bib : {1, 2, 3, 4})
        infos.AddRow(bib);
    // A data value of 1 and a reason of one space each keep their row; rows 1 and 4 hold only
    // defaults and are removed.
    infos.SetData(2, 8, 1);
    infos.SetReason(3, u" ");
    infos.DeleteEmptyRows();
    EXPECT_EQ(Rows(other, "SELECT C_NUM FROM " + kTable + " ORDER BY C_NUM"), "2;3;");
    TQXList2<int> bibs;
    infos.FillBibs(bibs);
    EXPECT_EQ(Items(bibs), std::vector<int>({2, 3}));
    EXPECT_FALSE(infos.Load());
}

// The timing program's older table lacks the reason column: the copy fails
// on its last field after its first writes reached the cache.
TEST_F(TimeInfosTest, FailedCopyMakesTheNextLoadReadTheTable) {
    // TOLD has the 29 numeric field columns but no C_REASON.
    AnsiString columns;
    for (int i = 1; i <= 29; ++i)
        columns += ", " + infos.FieldName(i) + " INTEGER";
    other.Exec("CREATE TABLE TOLD (C_NUM INTEGER NOT NULL" + columns + ", PRIMARY KEY(C_NUM))");
    AnsiString values = "'1'";
    for (int i = 1; i <= 29; ++i)
        values += ",'0'";
    ForeignWrite(other, "TOLD", {"INSERT INTO TOLD VALUES(" + values + ")"});
    TQXDbTimeInfos old(false, "TOLD");
    old.SetDb(&db);
    ASSERT_TRUE(old.Load());

    TQXDbTimeInfos source(false, kTable);
    source.SetStorageMode(2);
    source.SetValues(1, {{2, "1000"}});
    // The exception comes out of the copy, and the table keeps time 0 for bib 1.
    EXPECT_THROW(old.CopyRowFrom(1, source, 1), TQXDbException);
    EXPECT_EQ(old.TimeOf(1), 1000); // the cache went ahead of the rolled-back table
    // After the failed copy, the next load reads the table, and the time for bib 1 in the cache
    // returns to 0.
    EXPECT_TRUE(old.Load());
    EXPECT_EQ(old.TimeOf(1), 0);
}

// ---------------------------------------------------------------------------
// Application hooks

TEST_F(TimeInfosTest, NotesTheCompetitorBeforeEveryValueWrite) {
    NotedBibs noted;
    // The noting object is set globally for the writes below and removed before the checks.
    SetQXParameters(&noted);
    infos.AddRow(5);
    infos.SetTime(5, 100);
    infos.SetValues(6, {{2, "1"}});
    infos.SetReason(7, u"r");
    infos.SetTime(0, 100);
    infos.SetStorageMode(2);
    infos.SetStatus(8, 1);
    SetQXParameters(nullptr);
    // Bib 5 appears once for AddRow and SetTime together, bib 0 is not noted, and bib 8 is noted
    // although mode 2 writes only the cache.
    EXPECT_EQ(noted.bibs, std::vector<int>({5, 6, 7, 8}));

    infos.SetTime(5, 200); // no parameters object: nothing to note
    EXPECT_EQ(infos.TimeOf(5), 200);
}

TEST_F(TimeInfosTest, EditDialogIsMadeByTheRegisteredMaker) {
    // With no maker registered, no editor is made.
    EXPECT_EQ(infos.CreateEditDialog(5, nullptr, false), nullptr);

    bool penaltyAsNumber = false;
    TQXDbCustomTimeInfos* table = nullptr;
    // The maker receives the competitors pointer, this table and the flag. The previous maker is
    // kept so it can be put back at the end.
    TQXTimeInfosEditorMaker previous = SetTimeInfosEditorMaker(
        [&](TQXDbCompetitors*, TQXDbCustomTimeInfos* timeInfos, bool asNumber) {
            table = timeInfos;
            penaltyAsNumber = asNumber;
            return new ScriptedEditor;
        });
    std::unique_ptr<TQXTimeInfosEditor> editor(infos.CreateEditDialog(5, nullptr, true));
    EXPECT_EQ(table, &infos);
    EXPECT_TRUE(penaltyAsNumber);
    // The editor is driven in order: its fields are locked, the bib is selected, then it is
    // prepared.
    EXPECT_EQ(static_cast<ScriptedEditor*>(editor.get())->calls, "lock;bib 5;prepare;");

    infos.SetPenaltyIsTime();
    // For bib 0 the fields are not locked, and the flag passed through is false.
    editor.reset(infos.CreateEditDialog(0, nullptr, false));
    EXPECT_FALSE(penaltyAsNumber);
    EXPECT_EQ(static_cast<ScriptedEditor*>(editor.get())->calls, "bib 0;prepare;");
    // Puts the previous maker back, so any test run after this one finds the maker as it was
    // before.
    SetTimeInfosEditorMaker(previous);
}
