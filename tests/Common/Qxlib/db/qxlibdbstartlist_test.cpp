/*
 * Checks TQXDbStartList, a list of lines that each hold a bib and a start time, kept both in
 * memory and in a table that a second connection, `other`, also writes and reads. SetUp creates
 * and loads the empty table through `db`, so each test starts from a list that is current. Stored
 * and InMemory print the table and memory in the same form, "line,bib,start;", so one comparison
 * shows whether they agree. Whether Load rereads depends on the table's update counter compared
 * with LastUpdateValue, which the list's own writes keep in step. A read-only list changes memory
 * only, until its next load.
 */
#include "Common/Qxlib/db/qxlibdbstartlist.h"

#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

namespace {

const AnsiString kTable = "TSTARTLIST_HEAT1";

class StartListTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        list.SetDb(&db);
        ASSERT_TRUE(list.CreateTable());
        // The first load of a new table answers true; the tests below count on memory being loaded
        // and current from this point.
        ASSERT_TRUE(list.Load());
    }

    AnsiString Stored() {
        // Reads through the other connection, so it shows what the table holds rather than the
        // list's memory.
        return Rows(other, "SELECT C_LINE, C_NUM, C_START FROM " + kTable + " ORDER BY C_LINE");
    }
    // The lines as memory holds them, in the form of Stored.
    AnsiString InMemory(const TQXDbStartList& l) {
        AnsiString out;
        // Lines run from 1 to Count, so an empty list prints an empty string.
        for (int line = 1; line <= l.Count(); ++line)
            out += Dec(line) + "," + Dec(l.NumberAt(line)) + "," + Dec(l.StartAt(line)) + ";";
        return out;
    }
    int Counter() { return other.GetUpdateValue(kTable); }

    TQXDbStartList list{false, kTable};
};

} // namespace

TEST_F(StartListTest, TableHasTheExactLayoutAndIsCreatedOnce) {
    EXPECT_EQ(
        CreateStatement(other, kTable),
        "CREATE TABLE " + kTable +
            " (C_LINE INTEGER NOT NULL, C_NUM INTEGER, C_START INTEGER, PRIMARY KEY(C_LINE))");
    EXPECT_EQ(Counter(), 0);
    EXPECT_FALSE(list.CreateTable());
    EXPECT_EQ(list.ClassName(), "TQXDbStartList");
}

TEST_F(StartListTest, AddAppendsLinesAndRefusesABibTwice) {
    list.Add(12, 60000);
    list.Add(12, 0);
    list.Add(0, 0);
    list.Add(0, 0);
    list.Add(7, 120000);
    EXPECT_EQ(Stored(), "1,12,60000;2,0,0;3,0,0;4,7,120000;");
    EXPECT_EQ(InMemory(list), Stored());
    EXPECT_EQ(list.LineOf(12), 1);
    EXPECT_EQ(list.LineOf(7), 4);
    // Bib 0 is not indexed, so its line reads 0 like any unknown bib. NumberAt and StartAt give 0
    // outside 1..Count.
    EXPECT_EQ(list.LineOf(0), 0);
    EXPECT_EQ(list.StartOf(7), 120000);
    EXPECT_EQ(list.StartOf(99), 0);
    EXPECT_EQ(list.StartOf(0), 0);
    EXPECT_EQ(list.NumberAt(0), 0);
    EXPECT_EQ(list.NumberAt(5), 0);
    EXPECT_EQ(list.StartAt(0), 0);
    // The list's own writes keep its counter equal to the table's, so the Load after them finds
    // nothing new and answers false.
    EXPECT_EQ(list.LastUpdateValue(), Counter());
    EXPECT_FALSE(list.Load());
}

TEST_F(StartListTest, SetNumberMovesTheIndex) {
    for (int bib : {1, 2, 12, 4, 25})
        list.Add(bib, 0);
    list.SetNumber(3, 25); // 25 stands on line 5: refused
    EXPECT_EQ(list.NumberAt(3), 12);
    list.SetNumber(3, 12); // already there, even on this line
    list.SetNumber(6, 30);
    list.SetNumber(0, 30);
    EXPECT_EQ(Stored(), "1,1,0;2,2,0;3,12,0;4,4,0;5,25,0;");

    list.SetNumber(3, 26);
    EXPECT_EQ(list.LineOf(12), 0);
    EXPECT_EQ(list.LineOf(26), 3);
    list.SetNumber(1, 12); // 12 can be placed again
    EXPECT_EQ(list.LineOf(12), 1);
    EXPECT_EQ(list.LineOf(1), 0);
    // Setting 0 clears the line's bib and its index entry; the line itself stays.
    list.SetNumber(2, 0);
    EXPECT_EQ(list.LineOf(2), 0);
    EXPECT_EQ(Stored(), "1,12,0;2,0,0;3,26,0;4,4,0;5,25,0;");
    EXPECT_EQ(InMemory(list), Stored());
    EXPECT_EQ(list.LastUpdateValue(), Counter());
}

TEST_F(StartListTest, SetStartChangesAnExistingLineOnly) {
    list.Add(3, 0);
    list.SetStart(1, 45000);
    list.SetStart(2, 45000);
    EXPECT_EQ(Stored(), "1,3,45000;");
    EXPECT_EQ(list.StartOf(3), 45000);
}

TEST_F(StartListTest, ExchangeSwapsBibsAndKeepsStartTimesOnTheirLines) {
    list.Add(7, 60000);
    list.Add(9, 120000);
    list.Add(0, 180000);
    const int counter = Counter();
    // Swapping the bibs of two lines is a single change of the table's counter, and each start
    // time stays on its line.
    list.Exchange(1, 2);
    EXPECT_EQ(Counter(), counter + 1);
    EXPECT_EQ(Stored(), "1,9,60000;2,7,120000;3,0,180000;");
    EXPECT_EQ(list.LineOf(9), 1);
    EXPECT_EQ(list.LineOf(7), 2);
    list.Exchange(2, 3);
    EXPECT_EQ(list.LineOf(7), 3);
    EXPECT_EQ(list.NumberAt(2), 0);
    list.Exchange(1, 4);
    EXPECT_EQ(Stored(), "1,9,60000;2,0,120000;3,7,180000;");
    EXPECT_EQ(InMemory(list), Stored());
}

TEST_F(StartListTest, DeleteAllThenAddStartsAgainAtLine1) {
    list.Add(5, 0);
    list.Add(6, 0);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LineOf(5), 0);
    list.Add(6, 10);
    EXPECT_EQ(Stored(), "1,6,10;");
    EXPECT_FALSE(list.Load());
}

TEST_F(StartListTest, LoadReadsForeignChangesAndIndexesTheFirstLineOfABib) {
    ForeignWrite(other, kTable,
                 {"INSERT INTO " + kTable + " VALUES('2','31','2000')",
                  "INSERT INTO " + kTable + " VALUES('1','30','1000')",
                  "INSERT INTO " + kTable + " VALUES('3','0','x')",
                  "INSERT INTO " + kTable + " VALUES('5','31','5000')",
                  "INSERT INTO " + kTable + " VALUES('4','32','4000')"});
    ASSERT_TRUE(list.Load());
    // Load orders the lines by C_LINE and reads the text start as 0.
    EXPECT_EQ(InMemory(list), "1,30,1000;2,31,2000;3,0,0;4,32,4000;5,31,5000;");
    // A bib on two lines is indexed at the first of them.
    EXPECT_EQ(list.LineOf(31), 2);
    EXPECT_EQ(list.LastUpdateValue(), Counter());
    EXPECT_FALSE(list.Load());
}

TEST_F(StartListTest, FailedLoadKeepsTheLines) {
    list.Add(4, 0);
    // Renaming the table makes the next read fail, while the lines in memory stay as they were.
    ForeignWrite(other, kTable, {"ALTER TABLE " + kTable + " RENAME TO TMOVED"});
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.LineOf(4), 1);
    EXPECT_EQ(list.Count(), 1);
}

// Memory is current while the table's counter is the one of the last load:
// another writer's change, or a read refused under its lock, makes it stale
// until a load succeeds.
TEST_F(StartListTest, IsCurrentWhileNobodyElseWrote) {
    // A list that was never loaded is not current, even on an empty table.
    TQXDbStartList unread(false, kTable);
    unread.SetDb(&db);
    EXPECT_FALSE(unread.IsCurrent()); // never read
    list.Add(4, 0);
    EXPECT_TRUE(list.IsCurrent());
    ForeignWrite(other, kTable, {"INSERT INTO " + kTable + " VALUES('2','50','0')"});
    EXPECT_FALSE(list.IsCurrent());
    // While the other connection holds the file exclusively, the load fails and the list stays
    // stale.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(list.Load());
    EXPECT_FALSE(list.IsCurrent());
    other.Exec("ROLLBACK");
    EXPECT_TRUE(list.Load());
    EXPECT_TRUE(list.IsCurrent());
}

// The timing program added a line since the last load: the new line goes
// after it in the table, and the next load brings memory back in step.
TEST_F(StartListTest, AddAfterAForeignAddKeepsTheTableWithoutAGap) {
    list.Add(1, 0);
    ForeignWrite(other, kTable, {"INSERT INTO " + kTable + " VALUES('2','50','0')"});
    list.Add(2, 0);
    EXPECT_EQ(Stored(), "1,1,0;2,50,0;3,2,0;");
    EXPECT_EQ(list.LineOf(2), 2);
    EXPECT_TRUE(list.Load());
    EXPECT_EQ(InMemory(list), Stored());
    EXPECT_EQ(list.LineOf(2), 3);
}

// A read-only list's own write raises only memory's counter; one write of
// the timing program then brings the table's counter to the same value.
TEST_F(StartListTest, ReadOnlyWritesStillReloadWhenTheCountersMeet) {
    // Constructed with true, this list writes nothing to the table.
    TQXDbStartList readOnly(true, kTable);
    readOnly.SetDb(&db);
    ASSERT_TRUE(readOnly.Load());
    readOnly.Add(2, 0);
    ForeignWrite(other, kTable, {"INSERT INTO " + kTable + " VALUES('1','50','0')"});
    // The table's counter stood at 0 after creation, so one foreign insert brings it up to the
    // value that the memory-only Add raised. The load below still rereads and drops bib 2.
    ASSERT_EQ(readOnly.LastUpdateValue(), Counter());
    EXPECT_TRUE(readOnly.Load());
    EXPECT_EQ(InMemory(readOnly), "1,50,0;");
}

TEST_F(StartListTest, EditorSaveInOneTransaction) {
    list.Add(1, 0);
    // The guard's transaction holds DeleteAll and both Adds, and after Commit the list is still
    // current.
    TQXDbTransactionGuard guard;
    guard.BeginDb(&db);
    list.DeleteAll();
    list.Add(8, 10);
    list.Add(9, 20);
    guard.Commit();
    EXPECT_EQ(Stored(), "1,8,10;2,9,20;");
    EXPECT_FALSE(list.Load());
}

TEST_F(StartListTest, FailingWriteLeavesMemoryAsItWas) {
    list.Add(1, 0);
    // The trigger aborts every UPDATE of the table, so each change below throws TQXDbException.
    other.Exec("CREATE TRIGGER TNOUPDATE BEFORE UPDATE ON " + kTable +
               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(list.SetNumber(1, 5), TQXDbException);
    EXPECT_THROW(list.SetStart(1, 5), TQXDbException);
    // Exchanging a line with itself still issues an update, so it throws too.
    EXPECT_THROW(list.Exchange(1, 1), TQXDbException);
    // After each throw, memory, the index, the transaction state and the counter are as they were
    // before the call.
    EXPECT_EQ(list.NumberAt(1), 1);
    EXPECT_EQ(list.StartAt(1), 0);
    EXPECT_EQ(list.LineOf(5), 0);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(list.LastUpdateValue(), Counter());
}

TEST_F(StartListTest, CopyFromAppendsAndRefusesBibsAlreadyThere) {
    list.Add(3, 0);
    // TSOURCE is a second table on the same connection; its lines hold bibs 5, 0 and 3.
    TQXDbStartList source(false, "TSOURCE");
    source.SetDb(&db);
    ASSERT_TRUE(source.CreateTable());
    source.Add(5, 100);
    source.Add(0, 200);
    source.Add(3, 300);
    // The source lines are appended after the list's own. The line with bib 3, which is already
    // there, is left out together with its start time; Add instead keeps a repeated bib's line and
    // stores the bib as 0.
    list.CopyFrom(source);
    EXPECT_EQ(Stored(), "1,3,0;2,5,100;3,0,200;");
}

TEST_F(StartListTest, ReadOnlyListChangesMemoryUntilTheNextLoad) {
    list.Add(1, 0);
    TQXDbStartList readOnly(true, kTable);
    readOnly.SetDb(&db);
    ASSERT_TRUE(readOnly.Load());
    readOnly.Add(2, 0);
    // Both changes stay in memory only: the table keeps its single line, and the next load brings
    // memory back to it.
    readOnly.SetNumber(1, 3);
    EXPECT_EQ(InMemory(readOnly), "1,3,0;2,2,0;");
    EXPECT_EQ(Stored(), "1,1,0;");
    EXPECT_TRUE(readOnly.Load());
    EXPECT_EQ(InMemory(readOnly), "1,1,0;");
}
