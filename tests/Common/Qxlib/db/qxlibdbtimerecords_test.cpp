// The line-ordered table base, through its concrete score table.
#include "Common/Qxlib/db/qxlibdbscorerecords.h"

#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

namespace {

const AnsiString kTable = "TSCORERECORDS_HEAT1";

// Binds the score table to db and reads its stored state back through other, so each test can
// compare the object's memory with what the table holds.
class TimeRecordsTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        records.SetDb(&db);
        // CreateTable and Load must both succeed before any test runs; this first Load returns
        // true on the new, empty table, while later tests expect false when no other connection
        // has written.
        ASSERT_TRUE(records.CreateTable());
        ASSERT_TRUE(records.Load());
    }

    // Rows with numbers 1 to n, judge column holding "j" and the number.
    void AddRows(int n) {
        for (int number = 1; number <= n; ++number)
            records.Add(number, {{2, "j" + Dec(number)}});
    }
    // Lines, numbers and judge texts as the table holds them.
    AnsiString Stored() {
        // Rows joins the columns with commas and ends each row with a semicolon, giving text such
        // as 1,9,j9;2,1,j1; and InMemory builds the same form so the two compare directly.
        return Rows(other, "SELECT C_LINE, C_NUM, C_JUDGE FROM " + kTable + " ORDER BY C_LINE");
    }
    AnsiString InMemory() {
        AnsiString out;
        for (int line = 1; line <= records.RowCount(); ++line)
            out +=
                Dec(line) + "," + Dec(records.NumberAt(line)) + "," + records.TextAt(line, 2) + ";";
        return out;
    }
    // Numbers are joined with no separator, so the numbers 1, 50 and 2 read as 1502.
    AnsiString Numbers() {
        AnsiString out;
        for (int line = 1; line <= records.RowCount(); ++line)
            out += Dec(records.NumberAt(line));
        return out;
    }
    // The update counter as the database holds it; LastUpdateValue is the counter the object
    // remembers, and several tests require the two to match after the object's own writes.
    int Counter() { return other.GetUpdateValue(kTable); }

    // Writable score table; the read-only test at the end builds one with true instead.
    TQXDbScoreRecords records{false, kTable};
};

} // namespace

TEST_F(TimeRecordsTest, AddAppendsLinesInDatabaseAndMemory) {
    // Add returns the new line; field 18 is stored in C_TRANSPONDER_NUM and field 21 in C_INFO2,
    // as the raw queries show, and the apostrophe comes back unchanged.
    EXPECT_EQ(records.Add(10, {{1, "0"}, {2, "3"}, {18, "it's"}}), 1);
    EXPECT_EQ(records.Add(20, {}), 2);
    EXPECT_EQ(records.Add(30, {{21, "9"}}), 3);
    EXPECT_EQ(records.NumberAt(3), 30);
    EXPECT_EQ(records.TextAt(1, 18), "it's");
    EXPECT_EQ(Rows(other, "SELECT C_TRANSPONDER_NUM FROM " + kTable + " WHERE C_LINE=1"), "it's;");
    EXPECT_EQ(Rows(other, "SELECT C_LINE, C_NUM, C_INFO2 FROM " + kTable + " ORDER BY C_LINE"),
              "1,10,;2,20,;3,30,9;");
    EXPECT_EQ(records.Count(), 3);
    EXPECT_EQ(records.RowCount(), 3);
    // The object's own writes keep its remembered counter equal to the database one, so the next
    // Load finds nothing new and returns false.
    EXPECT_EQ(records.LastUpdateValue(), Counter());
    EXPECT_FALSE(records.Load());
}

TEST_F(TimeRecordsTest, ReadsOutsideTheRowsAnswerEmpty) {
    AddRows(2);
    EXPECT_EQ(records.TextAt(0, 2), "");
    EXPECT_EQ(records.TextAt(1, 22), "");
    EXPECT_EQ(records.TextAt(1, 0), "");
    EXPECT_EQ(records.TextAt(3, 2), "");
    EXPECT_EQ(records.NumberAt(3), 0);
    EXPECT_EQ(records.NumberAt(0), 0);
    // ClassName reports the base class, not the concrete score table.
    EXPECT_EQ(records.ClassName(), "TQXDbCustomTimeRecords");
}

TEST_F(TimeRecordsTest, InsertPutsTheRowOnItsLineAndMovesTheOthersDown) {
    AddRows(3);
    records.Insert(1, 9, {{2, "j9"}});
    EXPECT_EQ(Stored(), "1,9,j9;2,1,j1;3,2,j2;4,3,j3;");
    EXPECT_EQ(InMemory(), Stored());
    records.Insert(3, 8, {{2, "j8"}});
    records.Insert(9, 7, {{2, "j7"}}); // beyond the end: stays last
    records.Insert(0, 6, {{2, "j6"}});
    EXPECT_EQ(Numbers(), "9182376");
    EXPECT_EQ(InMemory(), Stored());
    EXPECT_FALSE(records.Load());
}

TEST_F(TimeRecordsTest, MoveKeepsTheLinesContiguous) {
    struct Case {
        int line, delta;
        const char* numbers;
        bool moved;
    };
    const Case cases[] = {
        {2, 2, "13425", true},  {4, -3, "41235", true},  {1, 4, "23451", true},
        {5, -4, "51234", true}, {1, 0, "12345", false},  {5, 1, "12345", false},
        {0, 2, "12345", false}, {3, -3, "12345", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " by " + std::to_string(c.delta));
        // Each case starts again from five rows, and the counter is read after they are added so
        // only the move counts.
        records.DeleteAll();
        AddRows(5);
        const int counter = Counter();
        records.Move(c.line, c.delta);
        EXPECT_EQ(Numbers(), c.numbers);
        EXPECT_EQ(InMemory(), Stored());
        // A move that shifts several lines raises the database counter by exactly one, and a
        // refused move leaves it unchanged.
        EXPECT_EQ(Counter(), counter + (c.moved ? 1 : 0));
        EXPECT_EQ(records.LastUpdateValue(), Counter());
    }
}

TEST_F(TimeRecordsTest, DeleteClosesTheGap) {
    AddRows(4);
    records.Delete(2);
    EXPECT_EQ(Stored(), "1,1,j1;2,3,j3;3,4,j4;");
    EXPECT_EQ(InMemory(), Stored());
    const int counter = Counter();
    records.Delete(4);
    records.Delete(0);
    EXPECT_EQ(Counter(), counter);
    records.Delete(3);
    records.Delete(1);
    EXPECT_EQ(Stored(), "1,3,j3;");
    EXPECT_EQ(InMemory(), Stored());
    EXPECT_FALSE(records.Load());
}

TEST_F(TimeRecordsTest, SetValueSetValuesAndSetNumber) {
    AddRows(2);
    // Field 3 is stored in C_SCORE_1 and field 4 in C_SCORE_2; field 4 of row 1 is never set and
    // reads back empty.
    records.SetValue(1, 3, "8.5'");
    records.SetValues(2, {{3, "7"}, {4, "6"}});
    records.SetNumber(2, 40);
    EXPECT_EQ(Rows(other, "SELECT C_NUM, C_SCORE_1, C_SCORE_2 FROM " + kTable + " ORDER BY C_LINE"),
              "1,8.5',;40,7,6;");
    EXPECT_EQ(records.TextAt(1, 3), "8.5'");
    EXPECT_EQ(records.TextAt(2, 4), "6");
    EXPECT_EQ(records.NumberAt(2), 40);

    // A line outside the rows changes nothing, and both counters rise.
    records.SetValue(7, 3, "1");
    records.SetNumber(7, 1);
    EXPECT_EQ(records.LastUpdateValue(), Counter());
    EXPECT_FALSE(records.Load());

    // Field 22 and an empty value list are refused with an exception, and the counters still match
    // afterwards.
    EXPECT_THROW(records.SetValue(1, 22, "1"), TQXDbException);
    EXPECT_THROW(records.SetValues(1, {}), TQXDbException);
    EXPECT_EQ(records.LastUpdateValue(), Counter());
}

TEST_F(TimeRecordsTest, LoadsOnlyAfterForeignWrites) {
    EXPECT_FALSE(records.Load());
    // The foreign rows arrive in reverse line order; the load orders them by line.
    ForeignWrite(other, kTable,
                 {"INSERT INTO " + kTable + " (C_LINE, C_NUM, C_JUDGE) VALUES('2','5','b')",
                  "INSERT INTO " + kTable + " (C_LINE, C_NUM, C_JUDGE) VALUES('1','4','a')"});
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(InMemory(), "1,4,a;2,5,b;");
    EXPECT_EQ(records.TextAt(1, 3), ""); // NULL reads as the empty text
    EXPECT_FALSE(records.Load());
    // ForceReload returns true even though nothing changed since the last Load.
    EXPECT_TRUE(records.ForceReload());

    int remembered = 0, database = 0;
    // One ForeignWrite call holding two inserts leaves both counters at 1.
    records.GetUpdateValues(remembered, database);
    EXPECT_EQ(remembered, 1);
    EXPECT_EQ(database, 1);
}

TEST_F(TimeRecordsTest, FailedLoadKeepsTheRows) {
    AddRows(2);
    // Renaming the table makes the next Load fail; the rows already in memory stay and the object
    // still counts as loaded.
    ForeignWrite(other, kTable, {"ALTER TABLE " + kTable + " RENAME TO TMOVED"});
    EXPECT_FALSE(records.Load());
    EXPECT_EQ(Numbers(), "12");
    EXPECT_TRUE(records.IsLoaded());
}

TEST_F(TimeRecordsTest, AddAfterAForeignAddKeepsTheTableWithoutAGap) {
    AddRows(1);
    ForeignWrite(other, kTable, {"INSERT INTO " + kTable + " (C_LINE, C_NUM) VALUES('2','50')"});
    EXPECT_EQ(records.Add(2, {}), 2);
    EXPECT_EQ(Rows(other, "SELECT C_LINE, C_NUM FROM " + kTable + " ORDER BY C_LINE"),
              "1,1;2,50;3,2;");
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(Numbers(), "1502");
}

TEST_F(TimeRecordsTest, DatabaseOnlyWritesLeaveMemory) {
    AddRows(1);
    // Storage mode 1 writes the table only: the table goes 1,2 then 9,2 then 2,9 while memory
    // keeps its single row until Load reads the table.
    records.SetStorageMode(1);
    EXPECT_EQ(records.Add(2, {}), 2);
    records.SetNumber(1, 9);
    records.Move(2, -1);
    EXPECT_EQ(Numbers(), "1");
    EXPECT_EQ(Rows(other, "SELECT C_NUM FROM " + kTable + " ORDER BY C_LINE"), "2;9;");
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(Numbers(), "29");
}

TEST_F(TimeRecordsTest, MemoryOnlyWritesLeaveTheDatabaseUntilTheNextLoad) {
    AddRows(2);
    const AnsiString stored = Stored();
    const int counter = Counter();
    records.SetStorageMode(2);
    EXPECT_EQ(records.Add(3, {{2, "j3"}}), 3);
    records.Insert(1, 4, {{2, "j4"}});
    records.Delete(2);
    records.SetValue(1, 2, "x");
    EXPECT_EQ(InMemory(), "1,4,x;2,2,j2;3,3,j3;");
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(Counter(), counter);
    // Load returns true although the database counter has not moved, and it replaces the
    // memory-only rows with the stored ones.
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(InMemory(), stored);
}

TEST_F(TimeRecordsTest, MemoryOnlyWritesStillReloadWhenTheCountersMeet) {
    records.SetStorageMode(2);
    records.Add(1, {});
    ForeignWrite(other, kTable, {"INSERT INTO " + kTable + " (C_LINE, C_NUM) VALUES('1','50')"});
    // The memory-only add and the foreign insert leave both counters equal, yet Load still reads
    // the table and finds the foreign row.
    ASSERT_EQ(records.LastUpdateValue(), Counter());
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(Numbers(), "50");
}

// The insert's move fails after its add reached memory; the transaction
// takes the add back from the table, and the next load from memory.
TEST_F(TimeRecordsTest, FailedInsertMakesTheNextLoadReadTheTable) {
    AddRows(2);
    // The trigger aborts every UPDATE on the table, so the step of Insert that shifts the other
    // rows fails.
    other.Exec("CREATE TRIGGER TNOUPDATE BEFORE UPDATE ON " + kTable +
               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(records.Insert(1, 9, {}), TQXDbException);
    // After the throw no transaction is left open on db, while memory keeps the add as number 9 at
    // the end.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Numbers(), "129");
    EXPECT_TRUE(records.Load());
    EXPECT_EQ(Numbers(), "12");
}

TEST_F(TimeRecordsTest, DeleteAllNeedsAnOpenBackend) {
    AddRows(2);
    // With the connection closed, DeleteAll leaves both rows in memory, and a table never given a
    // database counts zero rows.
    db.Close();
    records.DeleteAll();
    EXPECT_EQ(records.RowCount(), 2);
    TQXDbScoreRecords unbound(false, kTable);
    EXPECT_EQ(unbound.Count(), 0);
}

TEST_F(TimeRecordsTest, AppendFromCopiesEveryColumn) {
    AddRows(1);
    // The source is never given a database; in storage mode 2 its rows live in memory only, and
    // AppendFrom adds them after the existing line, field 21 included.
    TQXDbScoreRecords source(false, "TSOURCE");
    source.SetStorageMode(2);
    source.Add(7, {{2, "j7"}, {21, "z"}});
    source.Add(8, {{2, "j8"}});
    records.AppendFrom(source);
    EXPECT_EQ(Stored(), "1,1,j1;2,7,j7;3,8,j8;");
    EXPECT_EQ(records.TextAt(2, 21), "z");
}

TEST_F(TimeRecordsTest, ReadOnlyTableChangesMemoryUntilTheNextLoad) {
    AddRows(1);
    // Read-only table on the same connection: Add changes memory, the table keeps its one row, and
    // the next Load returns true and drops the added row.
    TQXDbScoreRecords readOnly(true, kTable);
    readOnly.SetDb(&db);
    ASSERT_TRUE(readOnly.Load());
    readOnly.Add(5, {});
    EXPECT_EQ(readOnly.RowCount(), 2);
    EXPECT_EQ(RowsIn(other, kTable), 1);
    EXPECT_TRUE(readOnly.Load());
    EXPECT_EQ(readOnly.RowCount(), 1);
}
