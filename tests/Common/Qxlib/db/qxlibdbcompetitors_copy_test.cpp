// Copying a record table and rebuilding it in a new field layout.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "record_table_util.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

namespace {

// Fixture that adds three records to the base table under keys 7, 3 and 20, so a copy can be
// checked for keeping those keys rather than numbering its records afresh.
class CopyTest : public RecordTableTest {
protected:
    void SetUp() override {
        RecordTableTest::SetUp();
        // Marie alone carries a code, points, a licence and a secret with a quote and a non-ASCII
        // letter, so quoting and scrambling are exercised on the way across.
        table.AddRecord(
            Person(12, u"DUPONT", u"Marie",
                   {{kTr1, u"1234"}, {kSecret, u"Zoë'1"}, {kPoints, u"1250"}, {kLicence, u"FRA1"}}),
            7);
        table.AddRecord(Person(5, u"MARTIN", u"Jean", {{kSecret, u"abc"}}), 3);
        table.AddRecord(Person(30, u"DURAND", u"Luc"), 20);
    }
    // Reads the first column of a statement through the second connection and joins the rows with
    // "|"; keys 3, 7 and 20 in order give "3|7|20".
    AnsiString Column(const AnsiString& statement) {
        TQXDbQuery q;
        q.SetDb(&other);
        q.Execute(statement);
        AnsiString all;
        for (int r = 1; r <= q.RowCount(); ++r)
            all += (r > 1 ? "|" : "") + q.Cell(r, 1);
        return all;
    }
};

TEST_F(CopyTest, CopyFromKeepsKeysAndPlainTexts) {
    TestRecords copy(StandardFields(), "TC");
    copy.SetDb(&db);
    // CopyFrom fills a table that already exists, so the table is created first.
    ASSERT_TRUE(copy.CreateTable());
    copy.CopyFrom(table);
    EXPECT_EQ(Column("SELECT C_IDX FROM TC ORDER BY C_IDX"), "3|7|20");
    EXPECT_EQ(copy.FieldDisplayText(7, kSecret), u"Zoë'1");
    // The stored, scrambled text is identical to the source's, so the copy passes stored text
    // across instead of scrambling it a second time.
    EXPECT_EQ(copy.FieldText(7, kSecret), table.FieldText(7, kSecret));
    EXPECT_EQ(copy.FieldText(7, kPoints), u"1250");
    EXPECT_EQ(copy.FieldText(3, kJoined), u"MARTIN Jean");
    // The key counter of TC is carried over as 20, the highest copied key.
    EXPECT_EQ(Other("SELECT KEYVALUE FROM TKEYVALUES WHERE TABLENAME='TC'"), "20");
    // Key 0 asks for the next key from that counter: 20 + 1 gives 21.
    EXPECT_EQ(copy.AddRecord(Person(1, u"X", u"x"), 0), 21);

    // A refused record stops the copy; what was copied before stays.
    TestRecords again(StandardFields(), "TC");
    again.SetDb(&db);
    // TC already holds keys 3, 7 and 20, so the first record copied again is refused and the
    // exception leaves CopyFrom.
    EXPECT_THROW(again.CopyFrom(table), TQXDbException);
}

// The new layout: old fields 1, 2, 3, 8, 11 and 12 move; field 4 is new.
std::vector<TestField> NewFields() {
    return {
        {"C_NUM", qftDecimal, 0, 0, 0, 0, u"Dossard"},
        {"C_NAME", qftText, 20, 0, 0, 0, u"Nom"},
        {"C_FIRST", qftText, 20, 0, 0, 0, u"Prénom"},
        {"C_CLUB", qftText, 20, 0, 0, 0, u"Club"},
        {"C_CODE", qftScrambledText, 8, 0, 0, 0, u"Code"},
        {"C_LIC", qftText, 8, 0, 0, 0, u"Licence", true},
        {"C_PTS", qftDecimal, 0, 2, 0, 0, u"Points"},
    };
}

// Maps old field numbers to new ones: 8 becomes 7, 11 becomes 5 and 12 becomes 6. New field 4 has
// no source, so it reads empty after a rebuild.
const std::map<int, int> kNewFieldOf = {{1, 1}, {2, 2}, {3, 3}, {8, 7}, {11, 5}, {12, 6}};

class RebuildTest : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        // tr1 and tr2 are set to 0 before use because NewFields lists no field for them.
        rebuilt.tr1 = rebuilt.tr2 = 0;
        rebuilt.SetDb(&db);
        // Snapshot of the schema and rows of TX, taken before any rebuild, for ExpectUnchanged to
        // compare with.
        schema = Other("SELECT sql FROM sqlite_master WHERE name='TX'");
        rows = Other("SELECT group_concat(C_IDX || C_NAME || C_SECRET, ',') FROM TX");
    }
    void Rebuild() {
        // Captions, active flags and options are keyed by old field numbers. Old 2 and 8 become
        // new 2 and 7, so "Name" and "Pts" land there, fields 2 and 7 are active and only field 7
        // has its option set.
        rebuilt.RebuildTable(kNewFieldOf, {{2, u"Name"}, {8, u"Pts"}},
                             {{2, true}, {3, false}, {8, true}}, {{8, true}});
    }
    void ExpectUnchanged() {
        EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE name='TX'"), schema);
        EXPECT_EQ(Other("SELECT group_concat(C_IDX || C_NAME || C_SECRET, ',') FROM TX"), rows);
        // TX_REBUILD is the working table of a rebuild, and none may be left behind.
        EXPECT_EQ(Other("SELECT COUNT(*) FROM sqlite_master WHERE name='TX_REBUILD'"), "0");
        EXPECT_FALSE(db.InTransaction());
    }

    TestRecords rebuilt{NewFields(), "TX"};
    AnsiString schema, rows;
};

TEST_F(RebuildTest, MovesEveryRecordWithItsFieldSettings) {
    // The cache is filled in the old layout; reads after the rebuild only give the new cells if
    // the rebuild drops it.
    rebuilt.SetCacheMode(true, true);
    EXPECT_EQ(rebuilt.FieldText(7, 5), u""); // the old layout's cells, cached
    Rebuild();
    // Text widths are doubled in the column type, so 20 gives VARCHAR(40) and 8 gives VARCHAR(16).
    // The two-decimal points field is stored as INTEGER.
    EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE name='TX'"),
              "CREATE TABLE TX (C_IDX INTEGER NOT NULL, C_NUM INTEGER, C_NAME VARCHAR(40), "
              "C_FIRST VARCHAR(40), C_CLUB VARCHAR(40), C_CODE VARCHAR(16), C_LIC VARCHAR(16), "
              "C_PTS INTEGER, PRIMARY KEY(C_IDX))");
    EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='TX'"),
              "CREATE INDEX I1TX ON TX (C_NUM)");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM sqlite_master WHERE name='TX_REBUILD'"), "0");
    EXPECT_EQ(Column("SELECT C_IDX FROM TX ORDER BY C_IDX"), "3|7|20");
    EXPECT_EQ(rebuilt.FieldText(7, 2), u"DUPONT");
    EXPECT_EQ(rebuilt.FieldText(7, 7), u"1250");
    EXPECT_EQ(rebuilt.FieldText(7, 6), u"FRA1");
    // New field 4 has no old field mapped to it, so it stays empty.
    EXPECT_EQ(rebuilt.FieldText(7, 4), u"");
    EXPECT_EQ(rebuilt.FieldDisplayText(7, 5), u"Zoë'1"); // scrambled once, not twice
    EXPECT_EQ(rebuilt.FieldDisplayText(3, 5), u"abc");
    EXPECT_EQ(rebuilt.Count(), 3);
    EXPECT_EQ(Other("SELECT KEYVALUE FROM TKEYVALUES WHERE TABLENAME='TX'"), "20");

    const std::vector<WideString> captions = {u"Dossard", u"Name",    u"Prénom", u"Club",
                                              u"Code",    u"Licence", u"Pts"};
    for (int f = 1; f <= 7; ++f) {
        EXPECT_EQ(rebuilt.Caption(f), captions[f - 1]) << f;
        EXPECT_EQ(rebuilt.IsFieldActive(f), f == 2 || f == 7) << f;
        EXPECT_EQ(rebuilt.FieldOption(f), f == 7) << f;
    }
    // The after-create hook runs once, for the new table.
    EXPECT_EQ(std::count(rebuilt.log.begin(), rebuilt.log.end(), "AfterCreateTable"), 1);
}

TEST_F(RebuildTest, SharedNamePairsShowNoWarning) {
    ScriptedMessageBoxes boxes;
    // Every record now has the same name and first-name pair, which AddRecord would warn about.
    other.Exec("UPDATE TX SET C_NAME='DUPONT', C_FIRST='Jean'");
    Rebuild();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Column("SELECT C_NAME FROM TX"), "DUPONT|DUPONT|DUPONT");
    rebuilt.AddRecord({{2, u"DUPONT"}, {3, u"Jean"}}, 0); // warns again afterwards
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(RebuildTest, DoesNothingInsideATransactionOrOnAReadOnlyTable) {
    db.BeginTransaction();
    Rebuild();
    // The rebuild inside the open transaction must leave TX alone; the rollback ends the
    // transaction so that ExpectUnchanged can check InTransaction.
    db.Rollback();
    TestRecords readOnly(NewFields(), "TX", true);
    readOnly.SetDb(&db);
    readOnly.RebuildTable(kNewFieldOf, {}, {}, {});
    ExpectUnchanged();
}

// A record refused half-way (here by a hook; a duplicate unique value does
// the same) leaves the old table with every record.
TEST_F(RebuildTest, FailureHalfWayLosesNothing) {
    int added = 0;
    rebuilt.onBeforeAdd = [&](TQXFieldTextMap&) {
        if (++added == 3)
            throw TQXDbException(u"", u"refused");
    };
    EXPECT_THROW(Rebuild(), TQXDbException);
    // The third add throws, so the two records already in the working table are discarded with it.
    EXPECT_EQ(added, 3);
    ExpectUnchanged();

    // C_LIC is declared with the trailing true flag, and three equal licences make the copy fail
    // on a duplicate.
    other.Exec("UPDATE TX SET C_LIC='FRA1'");
    rebuilt.onBeforeAdd = nullptr;
    EXPECT_THROW(Rebuild(), TQXDbException);
    EXPECT_EQ(Other("SELECT COUNT(*) FROM TX WHERE C_LIC='FRA1'"), "3");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM sqlite_master WHERE name='TX_REBUILD'"), "0");
}

TEST_F(RebuildTest, PassingFailuresAreRepeatedABoundedNumberOfTimes) {
    int added = 0;
    rebuilt.onBeforeAdd = [&](TQXFieldTextMap&) {
        if (++added == 2)
            throw TQXDbException(u"", u"busy", 5);
    };
    Rebuild();
    // The failure on the second add can pass, so after one pause the whole copy starts again from
    // the first record: adds 1 and 2, then 3, 4 and 5.
    EXPECT_EQ(added, 5); // one failed attempt, then three records
    EXPECT_EQ(clock.PauseCount(), 1);
    EXPECT_EQ(Column("SELECT C_IDX FROM TX ORDER BY C_IDX"), "3|7|20");
    // C_CODE holds the text scrambled once, even though the copy ran twice.
    EXPECT_EQ(Other("SELECT C_CODE FROM TX WHERE C_IDX=3"),
              platform::Utf16ToUtf8(ScrambleFieldText(u"abc")));

    TestRecords back(StandardFields(), "TX");
    back.SetDb(&db);
    // The exclusive lock on the second connection makes every attempt fail. The pause count goes
    // from 1 to 10, which is nine more pauses, before the exception.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_THROW(back.RebuildTable({{1, 1}}, {}, {}, {}), TQXDbException);
    EXPECT_EQ(clock.PauseCount(), 10);
    other.Exec("COMMIT");
    // Once the lock ends, TX still holds all three keys and no working table is left.
    EXPECT_EQ(Column("SELECT C_IDX FROM TX ORDER BY C_IDX"), "3|7|20");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM sqlite_master WHERE name='TX_REBUILD'"), "0");
}

} // namespace
