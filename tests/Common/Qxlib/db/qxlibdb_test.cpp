/*
 * Tests the database layer over SQLite: opening and creating files, per-table key and change
 * counters shared between two connections on one file, the quoting helpers, and errors raised as
 * exceptions that carry a code. They also cover whole-result queries, transactions and their
 * guard, read-only table access, CreateTableOnce and the busy-retry helpers. The
 * TwoConnectionsTest fixture gives db and other on the same file, plus a clock that counts pauses.
 * A change through one connection is checked through the other only after it commits.
 */
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "tests/support/db_fixtures.h"

#include <gtest/gtest.h>

namespace {

using ConnectionTest = TempFolderTest;
using CountersTest = TwoConnectionsTest;
using TransactionTest = TwoConnectionsTest;
using QueryTest = TwoConnectionsTest;

// Reads sqlite_master sorted by name and joins the names, each followed by ';', so the exact set
// of tables compares as one string; query rows and columns count from 1.
AnsiString TableNames(TQXDb& db) {
    TQXDbQuery q;
    q.SetDb(&db);
    q.Execute("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    AnsiString names;
    for (int r = 1; r <= q.RowCount(); ++r)
        names += q.Cell(r, 1) + ";";
    return names;
}

// Returns the result code of the TQXDbException the call throws, or -1 when it throws none; any
// other exception passes through.
int ResultCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQXDbException& e) {
        return e.ResultCode();
    }
    return -1;
}

// A test table written the way every table class writes: statement and
// counter increment in one transaction.
void AddRow(TQXDb& db, int value) {
    // The insert and the counter increment commit together; if either throws, the guard leaves
    // uncommitted and both are rolled back.
    TQXDbTransactionGuard guard;
    guard.BeginDb(&db);
    db.Exec("INSERT INTO TX VALUES('" + std::to_string(value) + "')");
    db.IncrementUpdateValue("TX");
    guard.Commit();
}

} // namespace

TEST_F(ConnectionTest, MissingFileWithoutCreateAnswersFalseAndCreatesNothing) {
    TQXDb db(TQXDb::KindSqlite);
    // Open with create false on a missing file returns false and leaves no file behind.
    EXPECT_FALSE(db.Open(WidePath("none.qxdb"), u"", u"", false));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(Exists("none.qxdb"));
}

TEST_F(ConnectionTest, CreatedFileHoldsExactlyTheCounterTables) {
    TQXDb db(TQXDb::KindSqlite);
    ASSERT_TRUE(db.Open(WidePath("new.qxdb"), u"a", u"b", true));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.FileName(), WidePath("new.qxdb"));
    // A new file holds only the two counter tables; no table of the program is made here.
    EXPECT_EQ(TableNames(db), "TKEYVALUES;TUPDATEVALUES;");
    EXPECT_TRUE(db.TableExists("TKEYVALUES"));
    EXPECT_FALSE(db.TableExists("tkeyvalues")); // the comparison is case-sensitive
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.FileName().empty());
    // A second Close has nothing open and returns false.
    EXPECT_FALSE(db.Close());

    // Reopened, the file is not created again.
    ASSERT_TRUE(db.Open(WidePath("new.qxdb"), u"", u"", true));
    EXPECT_EQ(TableNames(db), "TKEYVALUES;TUPDATEVALUES;");
}

TEST_F(ConnectionTest, FileNameWithNonAsciiCharactersIsUtf8ForSqlite) {
    TQXDb db(TQXDb::KindSqlite);
    // The path holds UTF-8 bytes; the file exists under the same byte name, so the wide path was
    // passed to SQLite as UTF-8.
    ASSERT_TRUE(db.Open(WidePath("\xC3\xA9t\xC3\xA9.qxdb"), u"", u"", true));
    EXPECT_TRUE(Exists("\xC3\xA9t\xC3\xA9.qxdb"));
}

TEST_F(ConnectionTest, AFileThatIsNoDatabaseIsKeptAndItsStatementsFail) {
    // 2048 bytes of 'x' carry no SQLite header; the result of Open is not checked, and the first
    // statement fails with SQLite's code 26 (not a database).
    WriteBytes("damaged.qxdb", std::string(2048, 'x'));
    TQXDb db(TQXDb::KindSqlite);
    db.Open(WidePath("damaged.qxdb"), u"", u"", true);
    EXPECT_EQ(ResultCodeOf([&] { db.QueryValue("SELECT 1 FROM TKEYVALUES"); }), 26);
    db.Close();
    // The file's bytes are unchanged after open and close: a create request does not overwrite a
    // file that is there.
    EXPECT_EQ(ReadBytes("damaged.qxdb"), std::string(2048, 'x'));
}

TEST_F(ConnectionTest, WithoutBackendEverythingAnswersEmpty) {
    // With KindNone, each call returns a neutral value (false, empty, 0) and none throws, whatever
    // the statement.
    TQXDb db(TQXDb::KindNone);
    EXPECT_EQ(db.Kind(), 0);
    EXPECT_FALSE(db.Open(WidePath("x.qxdb"), u"", u"", true));
    EXPECT_FALSE(Exists("x.qxdb"));
    db.BeginTransaction();
    EXPECT_FALSE(db.InTransaction());
    db.Exec("garbage");
    EXPECT_EQ(db.QueryValue("garbage"), "");
    EXPECT_EQ(db.NextKey("T"), 0);
    EXPECT_EQ(db.GetUpdateValue("T"), 0);
    EXPECT_FALSE(db.TableExists("T"));
    EXPECT_FALSE(db.Close());
    // A kind number that is not known also yields kind 0.
    EXPECT_EQ(TQXDb(7).Kind(), 0);
}

TEST_F(CountersTest, KeysCountFromOnePerTable) {
    // Counters start at 1 for each table name, and the other connection continues from the shared
    // value, so it gets 3.
    EXPECT_EQ(db.NextKey("TCOMPETITORS"), 1);
    EXPECT_EQ(db.NextKey("TCOMPETITORS"), 2);
    EXPECT_EQ(db.NextKey("TTEAMS"), 1);
    EXPECT_EQ(other.NextKey("TCOMPETITORS"), 3); // the other process shares the counter
    // NextKey run outside a transaction leaves none open behind it.
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(CountersTest, KeyInsideATransactionJoinsIt) {
    db.BeginTransaction();
    // NextKey inside an open transaction is part of it: the rollback undoes the increment, so 1 is
    // handed out again.
    EXPECT_EQ(db.NextKey("T"), 1);
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
    EXPECT_EQ(db.NextKey("T"), 1);
}

TEST_F(CountersTest, ChangeCountersAreSeenByTheOtherConnection) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    EXPECT_EQ(other.GetUpdateValue("TX"), 0);
    AddRow(db, 1);
    EXPECT_EQ(other.GetUpdateValue("TX"), 1);
    AddRow(db, 2);
    AddRow(other, 3);
    // Three increments from both connections give 3: each connection sees the other's committed
    // increments.
    EXPECT_EQ(db.GetUpdateValue("TX"), 3);
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "3");
}

TEST_F(CountersTest, FirstIncrementRolledBackDoesNotLoseLaterOnes) {
    db.BeginTransaction();
    // The first increment is rolled back and leaves the counter at 0; the later ones still count
    // 1, then 2.
    db.IncrementUpdateValue("TX");
    db.Rollback();
    EXPECT_EQ(other.GetUpdateValue("TX"), 0);
    db.IncrementUpdateValue("TX");
    EXPECT_EQ(other.GetUpdateValue("TX"), 1);
    db.IncrementUpdateValue("TX");
    EXPECT_EQ(other.GetUpdateValue("TX"), 2);
}

TEST_F(CountersTest, TableNamesHoldingQuotesStayInsideTheirLiteral) {
    // The name has quotes and the shape of an injected condition; it is stored as one literal
    // name, so TOTHER keeps its own counters.
    const AnsiString name = "T'X') OR ('1'='1";
    EXPECT_EQ(db.NextKey(name), 1);
    EXPECT_EQ(db.NextKey("TOTHER"), 1);
    db.IncrementUpdateValue(name);
    EXPECT_EQ(db.GetUpdateValue(name), 1);
    EXPECT_EQ(db.GetUpdateValue("TOTHER"), 0);
    EXPECT_EQ(db.QueryValue("SELECT TABLENAME FROM TKEYVALUES WHERE KEYVALUE=1 ORDER BY TABLENAME"),
              "T'X') OR ('1'='1");
    // TableExists with a quoted condition does not match every table.
    EXPECT_FALSE(db.TableExists("x' OR '1'='1"));
}

// QuoteSql doubles each single quote, drops NUL bytes and leaves double quotes alone; QuoteSqlWide
// does the same on the UTF-8 form; QuoteSqlName wraps in double quotes and doubles those inside.
TEST(QuoteSql, DoublesSingleQuotesAndDropsNuls) {
    using namespace std::string_literals;
    struct Case {
        AnsiString in, out;
    } cases[] = {{"", ""},         {"abc", "abc"},  {"O'Neil", "O''Neil"}, {"''", "''''"},
                 {"a\"b", "a\"b"}, {"a\0b"s, "ab"}, {"\0'\0"s, "''"},      {"\0\0"s, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(QuoteSql(c.in), c.out) << c.in;
    EXPECT_EQ(QuoteSqlWide(u"l'\u00E9t\u00E9"), "l''\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(QuoteSqlWide(u"x\0y"s), "xy");
    EXPECT_EQ(QuoteSqlName("TPARAMETERS"), "\"TPARAMETERS\"");
    EXPECT_EQ(QuoteSqlName("A\"B"), "\"A\"\"B\"");
    EXPECT_EQ(QuoteSqlName("T\0X"s), "\"TX\"");
}

// A NUL inside a literal would end the statement there: the write would fail
// and a select would answer nothing.
TEST_F(QueryTest, ANulInAQuotedTextNeitherCutsTheStatementNorReachesTheFile) {
    using namespace std::string_literals;
    db.Exec("CREATE TABLE TN (C TEXT)");
    // The NUL is dropped, so 'A' and 'B' are stored as "AB"; the wide "\0" becomes an empty text.
    db.Exec("INSERT INTO TN VALUES('" + QuoteSql("A\0B"s) + "')");
    db.Exec("INSERT INTO TN VALUES('" + QuoteSqlWide(u"\0"s) + "')");
    EXPECT_EQ(other.QueryValue("SELECT group_concat(C, '|') FROM TN"), "AB|");
    // The NUL-only literal quotes to '', which matches the one empty row.
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TN WHERE C = '" + QuoteSql("\0"s) + "'"), "1");
}

TEST_F(QueryTest, QuotedTableNameDesignatesTheBareTable) {
    // A double-quoted name refers to the same table as the bare name, for TableExists and for the
    // other connection.
    db.Exec("CREATE TABLE " + QuoteSqlName("TPARAMETERS") + " (C_PARAM CHAR(32))");
    EXPECT_TRUE(db.TableExists("TPARAMETERS"));
    other.Exec("INSERT INTO TPARAMETERS VALUES('A')");
    EXPECT_EQ(db.QueryValue("SELECT C_PARAM FROM " + QuoteSqlName("TPARAMETERS")), "A");
}

TEST(ResultCodeText, KnownCodesAndTheRest) {
    // Known codes map to fixed texts; any other code, such as 26 or -1, gets the fallback text.
    EXPECT_EQ(TQXDb::ResultCodeText(0), "Successful result");
    EXPECT_EQ(TQXDb::ResultCodeText(5), "The database file is locked");
    EXPECT_EQ(TQXDb::ResultCodeText(19), "Abort due to contraint violation");
    EXPECT_EQ(TQXDb::ResultCodeText(101), "sqlite_step() has finished executing");
    EXPECT_EQ(TQXDb::ResultCodeText(26), "SQL Error N.C");
    EXPECT_EQ(TQXDb::ResultCodeText(-1), "SQL Error N.C");
}

TEST_F(QueryTest, FailingStatementsCarryStatementTextAndCode) {
    try {
        db.Exec("INSERT INTO NOWHERE VALUES(1)");
        FAIL() << "no exception";
    } catch (const TQXDbException& e) {
        // The exception keeps the failing statement, SQLite's message and its code (1 for a
        // missing table or a syntax error).
        EXPECT_EQ(e.Statement(), u"INSERT INTO NOWHERE VALUES(1)");
        EXPECT_EQ(e.Message(), u"SQL error or missing database");
        EXPECT_EQ(e.ResultCode(), 1);
        EXPECT_FALSE(e.IsBusyOrLocked());
    }
    db.Exec("CREATE TABLE TU (A INTEGER PRIMARY KEY)");
    db.Exec("INSERT INTO TU VALUES(1)");
    // A duplicate primary key fails with SQLite's code 19 (constraint).
    EXPECT_EQ(ResultCodeOf([&] { db.Exec("INSERT INTO TU VALUES(1)"); }), 19);
    EXPECT_EQ(ResultCodeOf([&] { db.QueryValue("SELEKT 1"); }), 1);
    // After these failures the connection is still open and reads work.
    EXPECT_TRUE(db.IsOpen()); // the connection stays usable
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TU"), "1");
}

// A guard that catches std::exception (the GUI's event guard does) shows the
// database's message, not "Unknown error".
TEST_F(QueryTest, DatabaseErrorsAreStandardExceptionsWithTheirMessage) {
    try {
        db.Exec("INSERT INTO NOWHERE VALUES(1)");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // TQXDbException is a std::exception whose what() gives the database message.
        EXPECT_STREQ(e.what(), "SQL error or missing database");
    }
    // A message built in wide text comes back from what() as UTF-8 bytes.
    const TQXDbException refused(u"", u"Le dossard est d\u00E9j\u00E0 pris");
    const std::runtime_error& base = refused;
    EXPECT_STREQ(base.what(), "Le dossard est d\xC3\xA9j\xC3\xA0 pris");
}

TEST_F(QueryTest, ValuesComeBackAsStoredBytes) {
    db.Exec("CREATE TABLE TV (A, B)");
    db.Exec("INSERT INTO TV VALUES('" + QuoteSqlWide(u"\u00C9l\u00E9onore") + "', NULL)");
    // QueryValue returns the stored UTF-8 bytes as they are; QueryWideValue decodes them.
    EXPECT_EQ(db.QueryValue("SELECT A FROM TV"), "\xC3\x89l\xC3\xA9onore");
    EXPECT_EQ(db.QueryWideValue("SELECT A FROM TV"), u"\u00C9l\u00E9onore");
    // NULL, no row, and an empty statement all give an empty text.
    EXPECT_EQ(db.QueryValue("SELECT B FROM TV"), "");
    EXPECT_EQ(db.QueryValue("SELECT A FROM TV WHERE 0"), "");
    EXPECT_EQ(db.QueryValue(""), "");
    // A NUL inside a result value is kept: the text is three bytes long.
    EXPECT_EQ(db.QueryValue("SELECT 'a' || char(0) || 'b'"), std::string("a\0b", 3));
}

TEST_F(QueryTest, WholeResultWithColumnNamesAndBounds) {
    db.Exec("CREATE TABLE TQ (C_IDX INTEGER, C_NAME VARCHAR(20))");
    for (int i = 1; i <= 3; ++i)
        db.Exec("INSERT INTO TQ VALUES(" + std::to_string(i) + ",'n" + std::to_string(i) + "')");
    TQXDbQuery q;
    // Without a connection Execute does nothing and throws nothing.
    q.Execute("SELECT * FROM TQ"); // no connection yet: nothing, no error
    EXPECT_EQ(q.RowCount(), 0);
    q.SetDb(&db);
    // The true argument also fills ColumnNames; both rows and columns count from 1.
    q.Execute("SELECT * FROM TQ ORDER BY C_IDX", true);
    ASSERT_EQ(q.RowCount(), 3);
    ASSERT_EQ(q.ColumnCount(), 2);
    EXPECT_EQ(q.ColumnNames().Count(), 2);
    EXPECT_EQ(q.ColumnNames().Get(2), "C_NAME");
    EXPECT_EQ(q.Cell(1, 1), "1");
    EXPECT_EQ(q.Cell(3, 2), "n3");
    EXPECT_EQ(q.CellWide(2, 2), u"n2");
    // Row 0, row 4, column 0 and column 3 lie outside the three-by-two result and read as empty.
    for (auto [r, c] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 3}})
        EXPECT_EQ(q.Cell(r, c), "") << r << "," << c;

    q.Execute("SELECT * FROM TQ");
    // Executing without the flag leaves the column names empty.
    EXPECT_EQ(q.ColumnNames().Count(), 0);
    // A failed Execute throws and leaves an empty result, not the previous one.
    EXPECT_THROW(q.Execute("SELECT * FROM MISSING"), TQXDbException);
    EXPECT_EQ(q.RowCount(), 0);
    EXPECT_EQ(q.ColumnCount(), 0);
    q.Clear();
    EXPECT_EQ(q.Cell(1, 1), "");
}

TEST_F(TransactionTest, SecondBeginRaisesAndKeepsTheFirst) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    db.BeginTransaction();
    db.Exec("INSERT INTO TX VALUES(1)");
    try {
        // A second begin throws while one is active; the first transaction stays open with its
        // row.
        db.BeginTransaction();
        FAIL() << "no exception";
    } catch (const TQXDbException& e) {
        EXPECT_EQ(e.Message(), u"BeginTransactionEx : transaction is already active");
        // The statement text shows transactions are begun under a name.
        EXPECT_EQ(e.Statement(), u"BEGIN TRANSACTION T1");
    }
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "1");
}

TEST_F(TransactionTest, GuardWithoutCommitRollsBackRowAndCounter) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    try {
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        db.Exec("INSERT INTO TX VALUES(1)");
        db.IncrementUpdateValue("TX");
        // This statement throws before Commit; the guard's destructor during unwinding rolls back
        // both the row and the counter.
        db.Exec("INSERT INTO NOWHERE VALUES(1)");
        guard.Commit();
    } catch (const TQXDbException&) {
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "0");
    EXPECT_EQ(other.GetUpdateValue("TX"), 0);
}

TEST_F(TransactionTest, GuardWhoseBeginThrewLeavesTheOuterTransaction) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    db.BeginTransaction();
    db.Exec("INSERT INTO TX VALUES(1)");
    {
        TQXDbTransactionGuard inner;
        // A guard whose BeginDb threw is not armed, so its destructor leaves the outer transaction
        // and its row alone.
        EXPECT_THROW(inner.BeginDb(&db), TQXDbException);
    }
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "1");
}

TEST_F(TransactionTest, BeginningAnArmedGuardRollsBackFirst) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    TQXDbTransactionGuard guard;
    guard.BeginDb(&db);
    db.Exec("INSERT INTO TX VALUES(1)");
    // Beginning an armed guard again first rolls back its open transaction, so row 1 is dropped
    // and the sum is 2.
    guard.BeginDb(&db);
    db.Exec("INSERT INTO TX VALUES(2)");
    guard.Commit();
    EXPECT_EQ(other.QueryValue("SELECT SUM(C_V) FROM TX"), "2");
    // With nothing armed and a null connection, BeginDb does nothing.
    guard.BeginDb(nullptr); // nothing armed: nothing happens
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(TransactionTest, FailedRollbackClearsTheFlagOnceSqliteRolledBack) {
    db.BeginTransaction();
    // SQLite ends the transaction behind the flag's back, as it does after a
    // full disk or an I/O error; the named ROLLBACK then fails.
    db.Exec("ROLLBACK");
    EXPECT_TRUE(db.InTransaction());
    // Rollback fails in SQLite since the transaction already ended, yet it clears the flag, so a
    // new transaction can begin.
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    db.BeginTransaction(); // usable again
    db.Commit();
}

TEST_F(TransactionTest, CloseClearsTheFlag) {
    db.BeginTransaction();
    // Close clears the flag, so the reopened connection can begin again.
    db.Close();
    EXPECT_FALSE(db.InTransaction());
    ASSERT_TRUE(db.Open(WidePath("event.qxdb"), u"", u"", false));
    db.BeginTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
}

TEST_F(TransactionTest, CommitMeetingAReaderKeepsTheTransactionForTheGuard) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    db.Exec("INSERT INTO TX VALUES(0)");
    other.BeginTransaction();
    // The open read transaction keeps a shared lock on the file, which blocks db's commit.
    other.QueryValue("SELECT COUNT(*) FROM TX"); // holds a shared lock
    {
        TQXDbTransactionGuard guard;
        guard.BeginDb(&db);
        db.Exec("INSERT INTO TX VALUES(1)");
        try {
            guard.Commit();
            FAIL() << "the commit should meet the reader's lock";
        } catch (const TQXDbException& e) {
            EXPECT_TRUE(e.IsBusyOrLocked());
        }
        // A busy commit keeps the transaction open; the guard, still armed, rolls it back when it
        // leaves scope.
        EXPECT_TRUE(db.InTransaction());
    }
    EXPECT_FALSE(db.InTransaction());
    other.Commit();
    // Only the first row is there once the reader commits, since the guard rolled back the second.
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "1");
}

TEST_F(TransactionTest, ReadsMeetingAnExclusiveLockAreBusy) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    other.Exec("BEGIN EXCLUSIVE");
    // With the other connection in an exclusive transaction, a read fails with SQLite's code 5
    // (busy).
    EXPECT_EQ(ResultCodeOf([&] { db.QueryValue("SELECT COUNT(*) FROM TX"); }), 5);
    // An increment of the counter is blocked by the same lock, with the same code.
    EXPECT_EQ(ResultCodeOf([&] { db.IncrementUpdateValue("TX"); }), 5);
    other.Exec("COMMIT");
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TX"), "0");
}

namespace {

// A minimal concrete table class; its constructor flag is true in the read-only test below.
class TestTable : public TQXDbCustomAccess {
public:
    using TQXDbCustomAccess::TQXDbCustomAccess;
    AnsiString ClassName() const override { return "TestTable"; }
    int LastUpdateValue() const override { return 0; }
};

} // namespace

TEST_F(TransactionTest, ReadOnlyTableSilencesWritesButReads) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    TestTable table(true);
    EXPECT_FALSE(table.IsOpen());
    // With no connection bound, NextKey answers 0.
    EXPECT_EQ(table.NextKey("TX"), 0);
    table.SetDb(&db);
    EXPECT_TRUE(table.IsOpen());
    EXPECT_TRUE(table.TableExists("TX"));
    // On a read-only table the write and the increment do nothing, and NextKey answers 0; reads
    // still reach the file.
    table.Exec("INSERT INTO TX VALUES(1)");
    table.IncrementUpdateValue("TX");
    EXPECT_EQ(table.NextKey("TX"), 0);
    EXPECT_EQ(table.QueryValue("SELECT COUNT(*) FROM TX"), "0");
    EXPECT_EQ(table.GetUpdateValue("TX"), 0);
    // No key counter row was written in TKEYVALUES.
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TKEYVALUES"), "0");

    // The guard still opens a real transaction on a read-only table.
    TQXDbTransactionGuard guard;
    // Begin and Rollback go through to the connection even on a read-only table.
    guard.Begin(&table);
    EXPECT_TRUE(table.InTransaction());
    guard.Rollback();
    EXPECT_FALSE(table.InTransaction());
}

TEST_F(TransactionTest, RunWriteJoinsOrOpensATransaction) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    TestTable table(false);
    table.SetDb(&db);
    // With no transaction open, RunWrite opens one, runs the writes and commits them.
    table.RunWrite([&] {
        EXPECT_TRUE(db.InTransaction());
        table.Exec("INSERT INTO TX VALUES(1)");
        table.IncrementUpdateValue("TX");
    });
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(other.GetUpdateValue("TX"), 1);

    // When the writes throw, RunWrite rolls back its own transaction and throws again; neither the
    // row nor the counter stays.
    EXPECT_THROW(table.RunWrite([&] {
        table.Exec("INSERT INTO TX VALUES(2)");
        table.IncrementUpdateValue("TX");
        table.Exec("INSERT INTO NOWHERE VALUES(1)");
    }),
                 TQXDbException);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(other.GetUpdateValue("TX"), 1);
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "1");

    db.BeginTransaction();
    // Inside the caller's transaction RunWrite joins it and commits nothing, so the caller's
    // rollback removes row 3.
    table.RunWrite([&] { table.Exec("INSERT INTO TX VALUES(3)"); });
    EXPECT_TRUE(db.InTransaction()); // the caller's transaction stays open
    db.Rollback();
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TX"), "1");
}

TEST_F(TransactionTest, CreateTableOnceLooksAgainAfterAMomentaryLock) {
    // The clock's pause runs onPause, so the other connection commits its lock during the first
    // pause and the second attempt finds the file free.
    ReleasingClock releasing;
    platform::ScopedClock useReleasing(releasing);
    TestTable table(false);
    table.SetDb(&db);
    int creates = 0;
    auto create = [&] {
        ++creates;
        table.Exec("CREATE TABLE TX (C_V INTEGER)");
    };
    auto lockForOneAttempt = [&] {
        other.Exec("BEGIN EXCLUSIVE");
        releasing.onPause = [&] { other.Exec("COMMIT"); };
    };

    lockForOneAttempt();
    // CreateTableOnce returns true after creating the table; one pause shows one attempt met the
    // lock.
    EXPECT_TRUE(table.CreateTableOnce("TX", create));
    EXPECT_EQ(releasing.PauseCount(), 1);
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM sqlite_master WHERE name='TX'"), "1");

    // The look that met the lock is repeated, never taken for "missing";
    // SQLite names ignore case.
    lockForOneAttempt();
    // The table exists under another case, so CreateTableOnce returns false and does not run
    // create again.
    EXPECT_FALSE(table.CreateTableOnce("tx", create));
    EXPECT_EQ(releasing.PauseCount(), 2);
    EXPECT_EQ(creates, 1);

    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_EQ(ResultCodeOf([&] { table.CreateTableOnce("TY", create); }), 5);
    // With the lock held throughout there are ten attempts, so nine more pauses: 2 + 9 = 11; then
    // the busy error is thrown.
    EXPECT_EQ(releasing.PauseCount(), 11); // ten attempts
    other.Exec("COMMIT");
    EXPECT_FALSE(db.InTransaction());

    // A failing statement rolls its own transaction back.
    EXPECT_EQ(ResultCodeOf([&] {
                  table.CreateTableOnce("TZ", [&] {
                      table.Exec("CREATE TABLE TZ (C_V INTEGER)");
                      table.Exec("INSERT INTO NOWHERE VALUES(1)");
                  });
              }),
              1);
    EXPECT_FALSE(db.HasTable("TZ"));
    EXPECT_FALSE(db.InTransaction());
}

// The timing program makes the same table between the look and the
// creation (it moves to the next heat as the display does): the creation
// fails as "already exists", which is no failure, and what the timing
// program wrote there stays and is read; nothing of the display's own
// creation (its defaults) is written over it.
TEST_F(TransactionTest, CreateTableOnceLeavesATableAnotherProgramMadeMeanwhile) {
    bool made = false;
    struct HookGuard {
        TQXDbStatementHook previous;
        // Putting the previous hook back when the scope ends keeps this hook out of later tests.
        ~HookGuard() { SetDbStatementHook(std::move(previous)); }
    } guard{SetDbStatementHook([&](const TQXDb& on, const char* sql) {
        if (made || &on == &other || AnsiString(sql).rfind("CREATE TABLE TX", 0) != 0)
            return;
        made = true;
        other.Exec("CREATE TABLE TX (C_V INTEGER)");
        other.Exec("INSERT INTO TX VALUES(7)");
    })};
    // Opened after the hook: the hook sees its statements.
    TQXDb mine(TQXDb::KindSqlite);
    ASSERT_TRUE(mine.Open(db.FileName(), u"", u"", false));
    TestTable table(false);
    table.SetDb(&mine);
    bool filled = false;
    bool created = true;
    // The creation meets "already exists": nothing is thrown, false is returned, and the rest of
    // create never runs.
    EXPECT_NO_THROW(created = table.CreateTableOnce("TX", [&] {
        table.Exec("CREATE TABLE TX (C_V INTEGER)");
        table.Exec("INSERT INTO TX VALUES(1)");
        filled = true;
    }));
    EXPECT_TRUE(made);
    EXPECT_FALSE(created);
    EXPECT_FALSE(filled);
    EXPECT_FALSE(mine.InTransaction());
    // Only the other program's row 7 is in the table, and mine has no transaction left open.
    EXPECT_EQ(mine.QueryValue("SELECT group_concat(C_V) FROM TX"), "7");
}

TEST_F(TransactionTest, CreateTableOnceNeedsAnOpenBackendOutsideATransaction) {
    int creates = 0;
    auto create = [&] { ++creates; };
    TestTable unbound(false);
    // CreateTableOnce returns false without calling create when no backend is bound.
    EXPECT_FALSE(unbound.CreateTableOnce("TX", create));

    TestTable table(false);
    table.SetDb(&db);
    db.BeginTransaction();
    // It also refuses while the caller has a transaction open.
    EXPECT_FALSE(table.CreateTableOnce("TX", create));
    db.Rollback();

    TQXDb closed(TQXDb::KindSqlite);
    table.SetDb(&closed);
    // A connection that is not open is refused too.
    EXPECT_FALSE(table.CreateTableOnce("TX", create));

    TQXIniFile ini(WidePath("tables.ini"));
    table.SetIniFile(&ini);
    EXPECT_FALSE(table.CreateTableOnce("TX", create)); // a section always exists
    EXPECT_EQ(creates, 0);
}

TEST_F(TransactionTest, RetriesRepeatOnlyWhileBusyAndAreBounded) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    int attempts = 0;
    auto read = [&] {
        ++attempts;
        db.QueryValue("SELECT COUNT(*) FROM TX");
    };

    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(RetryWhileBusy(read, 3, 20));
    EXPECT_EQ(attempts, 3);
    // RetryWhileBusy(call, attempts, pauseMs): three busy attempts with a 20 ms pause before each
    // repeat give 2 pauses and 40 ms, and it returns false.
    EXPECT_EQ(clock.PauseCount(), 2); // a pause before each repeat
    EXPECT_EQ(clock.PausedMs(), 40u);

    attempts = 0;
    EXPECT_TRUE(RetryWhileBusy(
        [&] {
            if (attempts == 1)
                other.Exec("COMMIT"); // the other program lets go before the second attempt
            read();
        },
        5, 1));
    EXPECT_EQ(attempts, 2);

    attempts = 0;
    EXPECT_FALSE(RetryWhileBusy(
        [&] {
            ++attempts;
            db.QueryValue("SELECT * FROM MISSING");
        },
        5, 1));
    // A non-busy error stops at once with no pause; the count 3 is the 2 pauses of the first case
    // plus the 1 of the second.
    EXPECT_EQ(attempts, 1); // a lasting error ends the attempts at once
    EXPECT_EQ(clock.PauseCount(), 3);

    // ReadWhileBusy returns the call's value, or the given default when the call fails.
    EXPECT_EQ(ReadWhileBusy([&] { return db.QueryValue("SELECT 'v'"); }, AnsiString("d")), "v");
    EXPECT_EQ(
        ReadWhileBusy([&] { return db.QueryValue("SELECT * FROM MISSING"); }, AnsiString("d")),
        "d");
}

TEST_F(TransactionTest, RunWhileBusyPassesOnTheLastError) {
    db.Exec("CREATE TABLE TX (C_V INTEGER)");
    int attempts = 0;
    other.Exec("BEGIN EXCLUSIVE");
    try {
        // RunWhileBusy retries the same way but throws the last error again: three busy attempts,
        // 2 pauses of 20 ms.
        RunWhileBusy(
            [&] {
                ++attempts;
                db.QueryValue("SELECT COUNT(*) FROM TX");
            },
            3, 20);
        ADD_FAILURE() << "no exception";
    } catch (const TQXDbException& e) {
        EXPECT_TRUE(e.IsBusyOrLocked());
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(clock.PausedMs(), 40u);
    other.Exec("COMMIT");

    attempts = 0;
    EXPECT_THROW(RunWhileBusy(
                     [&] {
                         ++attempts;
                         db.Exec("INSERT INTO MISSING VALUES (1)");
                     },
                     5, 20),
                 TQXDbException);
    // A non-busy error is thrown after the first attempt, with no retry.
    EXPECT_EQ(attempts, 1);
    RunWhileBusy([&] { db.Exec("INSERT INTO TX VALUES (1)"); }, 5, 20);
    EXPECT_EQ(db.QueryValue("SELECT COUNT(*) FROM TX"), "1");
}
