// The record table's values, schema and cache.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "record_table_util.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

namespace {

// One row of the normalisation table: the field number, the text typed in and the text
// NormaliseValue must return for it.
struct ValueCase {
    int field;
    WideString in;
    WideString out;
};

// Points are kept in hundredths. "12,5" and "12.5" both give 1250, so either separator is read.
// "0,125" is 12.5 hundredths and becomes 13. "2000" is 200000 hundredths and is held to 100000.
// Sex and paid texts are matched exactly: "Women" gives 2 but "women" comes back unchanged, and of
// the paid texts only O, x and Y give 1. Names, times, scrambled fields and unknown field 42 come
// back untouched, spaces included.
TEST(RecordValues, NormaliseValuePerFieldType) {
    // Sets the decimal separator to '.' and the date pattern to dd/mm/yyyy for the test. The full
    // date then parses, and the incomplete "31/12" gives 0 whatever the machine's settings are.
    LocaleSettingsGuard locale('.', "dd/mm/yyyy");
    TestRecords t;
    const ValueCase cases[] = {
        {kPoints, u"12,5", u"1250"},
        {kPoints, u"12.5", u"1250"},
        {kPoints, u"0,125", u"13"}, // halves go up
        {kPoints, u"-3", u"0"},     // lower bound 0
        {kPoints, u"2000", u"100000"},
        {kPoints, u"abc", u"0"},
        {kNum, u"12.6", u"13"},
        {kBirth, u"31/12/2014", u"42004"},
        {kBirth, u"31/12", u"0"},
        {kSex, u"Women", u"2"},
        {kSex, u"Men", u"1"},
        {kSex, u"women", u"women"},
        {kPaid, u"O", u"1"},
        {kPaid, u"x", u"1"},
        {kPaid, u"Y", u"1"},
        {kPaid, u"N", u"0"},
        {kPaid, u"", u"0"},
        {kPaid, u"yes", u"0"},
        {kName, u" Dupont ", u" Dupont "},
        {kTime, u"1:02", u"1:02"},
        {kSecret, u"abc", u"abc"},
        {42, u"any", u"any"},
    };
    // The field number and the UTF-8 input are streamed so a failing row can be told apart from
    // the others.
    for (const ValueCase& c : cases)
        EXPECT_EQ(t.NormaliseValue(c.field, c.in), c.out)
            << c.field << " " << platform::Utf16ToUtf8(c.in);
}

// SqlValue gives the text placed in a statement. Texts are cut to the field's length first and
// their quotes doubled after, so "O'Neil-Smith" becomes "O'Neil-S" (8 characters) and then
// "O''Neil-S". The cut counts UTF-16 units but never splits a surrogate pair. Seven digits plus
// the emoji is 9 units, so the emoji is dropped. Six digits plus it is exactly 8, so it is kept as
// its four UTF-8 bytes.
TEST(RecordValues, SqlValuePerFieldType) {
    TestRecords t;
    // Transponder codes lose leading zeros ("000123" gives "123"), though "0" and "00" stay, and
    // are cut to 10 characters. Numbers are not read as decimals here, so "1.5" points gives 0.
    // Points are held to 0..100000 and a negative time gives 0, while a negative birth is kept.
    // Paid is 1 for any positive value, and an unknown field yields an empty string.
    struct Case {
        int field;
        WideString in;
        AnsiString out;
    } cases[] = {
        {kLicence, u"O'Neil-Smith", "O''Neil-S"},    // cut to 8, then the quote doubled
        {kLicence, u"1234567\U0001F600", "1234567"}, // never half a character
        {kLicence, u"123456\U0001F600", "123456\xF0\x9F\x98\x80"},
        {kName, u"Zoë", "Zo\xC3\xAB"},
        {kTr1, u"000123", "123"},
        {kTr2, u"000123", "123"},
        {kTr1, u"0", "0"},
        {kTr1, u"00", "00"},
        {kTr1, u"abc", "abc"},
        {kTr1, u"1'2", "1''2"},
        {kTr1, u"123456789012", "1234567890"},
        {kTr1, u"é1",
         "\xC3\xA9"
         "1"},
        {kPoints, u"99999", "99999"},
        {kPoints, u"200000", "100000"},
        {kPoints, u"-5", "0"},
        {kPoints, u"1.5", "0"},
        {kSex, u"women", "0"},
        {kTime, u"-70", "0"},
        {kBirth, u"-5", "-5"},
        {kBirth, u"x", "0"},
        {kPaid, u"7", "1"},
        {kPaid, u"-2", "0"},
        {kPaid, u"1", "1"},
        {42, u"5", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.SqlValue(c.field, c.in), c.out)
            << c.field << " " << platform::Utf16ToUtf8(c.in);
}

// A scrambled field is stored scrambled and cut like a text field; the cut
// scrambled text is the scrambled cut text, since each character is scrambled
// by its position.
TEST(RecordValues, ScrambledTextIsStoredScrambledAndCut) {
    TestRecords t;
    // The 12-character input is cut to the 8 characters "Secret'C" before scrambling, and only the
    // scrambled text is quoted, so the stored text differs from the plain quoted form.
    const AnsiString stored = t.SqlValue(kSecret, u"Secret'Code!");
    EXPECT_EQ(stored, QuoteSqlWide(ScrambleFieldText(u"Secret'C")));
    EXPECT_NE(stored, "Secret''C");
    // The emoji case is cut as for licences, and unscrambling the stored text gives back the 7
    // digits.
    EXPECT_EQ(UnscrambleFieldText(Utf8ToWide(t.SqlValue(kSecret, u"1234567\U0001F600"))),
              u"1234567");
    // Scrambling then unscrambling returns non-ASCII letters and spaces unchanged.
    EXPECT_EQ(UnscrambleFieldText(ScrambleFieldText(u"Zoë 1")), u"Zoë 1");
}

// LowerCaseCompare is true with no database, false for a SQLite one and true for a KindNone one.
// Setting an ini file detaches the database, so GetDb becomes null and the answer is true again.
TEST(RecordValues, LowerCaseCompareFollowsTheBackend) {
    TestRecords t;
    EXPECT_TRUE(t.LowerCaseCompare());
    TQXDb sqlite(TQXDb::KindSqlite);
    t.SetDb(&sqlite);
    EXPECT_FALSE(t.LowerCaseCompare());
    TQXDb none(TQXDb::KindNone);
    t.SetDb(&none);
    EXPECT_TRUE(t.LowerCaseCompare());
    t.SetDb(&sqlite);
    TQXIniFile ini(u"");
    t.SetIniFile(&ini);
    EXPECT_TRUE(t.LowerCaseCompare());
    EXPECT_EQ(t.GetDb(), nullptr);
    EXPECT_EQ(t.ClassName(), "TQXDbCompetitors");
}

// The fixture has already created TX. The key column C_IDX comes first and is the primary key, and
// each text column is declared at twice its cut length: C_LIC's 8 characters become VARCHAR(16).
// The number column gets index I1TX. A second call returns false and runs no hook.
TEST_F(RecordTableTest, CreateTableWritesTheExactSchemaOnce) {
    EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE name='TX'"),
              "CREATE TABLE TX (C_IDX INTEGER NOT NULL, C_NUM INTEGER, C_NAME VARCHAR(40), "
              "C_FIRST VARCHAR(40), C_TR1 VARCHAR(20), C_TR2 VARCHAR(20), C_SEX INTEGER, "
              "C_BIRTH INTEGER, C_POINTS INTEGER, C_TIME INTEGER, C_PAID INTEGER, "
              "C_SECRET VARCHAR(16), C_LIC VARCHAR(16), PRIMARY KEY(C_IDX))");
    EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='TX'"),
              "CREATE INDEX I1TX ON TX (C_NUM)");
    EXPECT_FALSE(table.CreateTable());
    EXPECT_TRUE(table.log.empty());

    // Inside an open transaction CreateTable returns false and creates nothing, so the rollback
    // leaves no TY behind.
    db.BeginTransaction();
    TestRecords inside({{"C_A", qftText, 5}}, "TY");
    inside.SetDb(&db);
    EXPECT_FALSE(inside.CreateTable());
    db.Rollback();
    EXPECT_FALSE(db.TableExists("TY"));
}

// With number set to 0 there is no number column, so no index is made. The type 9 column is left
// out, a boolean becomes an INTEGER column and text size 5 becomes VARCHAR(10).
TEST_F(RecordTableTest, CreateTableWithoutNumberFieldHasNoIndexAndSkipsUnknownTypes) {
    TestRecords t({{"C_A", qftText, 5},
                   {"C_X", static_cast<TQXDbCompetitorsFieldType>(9)},
                   {"C_B", qftBoolean}},
                  "TY");
    t.number = 0;
    t.SetDb(&db);
    EXPECT_TRUE(t.CreateTable());
    EXPECT_EQ(t.log, std::vector<std::string>{"AfterCreateTable"});
    EXPECT_EQ(Other("SELECT sql FROM sqlite_master WHERE name='TY'"),
              "CREATE TABLE TY (C_IDX INTEGER NOT NULL, C_A VARCHAR(10), C_B INTEGER, "
              "PRIMARY KEY(C_IDX))");
    EXPECT_EQ(Other("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name='TY' AND type='index'"),
              "0");
}

TEST_F(RecordTableTest, CreateTableWaitsOutABusyFileABoundedTime) {
    TestRecords t({{"C_A", qftText, 5}}, "TY");
    t.SetDb(&db);
    // The other connection holds an exclusive lock, so every attempt by CreateTable finds the file
    // busy.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_THROW(t.CreateTable(), TQXDbException);
    // Ten attempts leave nine pauses between them on the test clock, and then the call throws.
    EXPECT_EQ(clock.PauseCount(), 9); // ten attempts
    other.Exec("COMMIT");
    // The failed attempts leave no transaction open, so the call made after the lock is released
    // succeeds.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_TRUE(t.CreateTable());

    // SQLite names ignore case: "tx" is the existing table TX.
    TestRecords lower(StandardFields(), "tx");
    lower.SetDb(&db);
    EXPECT_FALSE(lower.CreateTable());
}

// The cache remembers the last change counter it saw, and RefreshCache reloads only when the
// stored counter differs. Writes by this table keep the two in step; bare statements from the
// other connection do not move the counter.
TEST_F(RecordTableTest, CacheReloadsOnlyWhenAnotherWriterMovedTheCounter) {
    table.SetCacheMode(true, false);
    EXPECT_EQ(table.log, std::vector<std::string>{"AfterReload"}); // counter 0 differs from -1
    EXPECT_EQ(table.LastUpdateValue(), 0);
    EXPECT_FALSE(table.RefreshCache());

    const int key = Add(Person(7, u"DUPONT", u"Jean"));
    EXPECT_FALSE(table.RefreshCache()); // our own write
    EXPECT_EQ(table.LastUpdateValue(), 1);

    other.Exec("UPDATE TX SET C_NAME='MARTIN'");
    EXPECT_EQ(table.FieldText(key, kName), u"MARTIN"); // not cached yet: read now
    other.Exec("UPDATE TX SET C_NAME='DURAND'");
    EXPECT_EQ(table.FieldText(key, kName), u"MARTIN"); // served from memory
    EXPECT_FALSE(table.RefreshCache());                // the other writer kept the counter

    // Raising the counter as another writer would makes the next refresh reload and drop the stale
    // name.
    other.IncrementUpdateValue("TX");
    EXPECT_TRUE(table.RefreshCache());
    EXPECT_EQ(table.FieldText(key, kName), u"DURAND");

    other.IncrementUpdateValue("TX");
    db.BeginTransaction();
    EXPECT_FALSE(table.RefreshCache()); // never inside a transaction
    db.Rollback();
    // After the rollback the pending counter change is picked up.
    EXPECT_TRUE(table.RefreshCache());
}

// A lookup that finds nothing is cached too. The row the other connection inserts therefore stays
// invisible to Exists, FindByNumber and FindByCode until the counter moves and the cache reloads.
TEST_F(RecordTableTest, CacheRemembersMisses) {
    table.SetCacheMode(true, false);
    EXPECT_FALSE(table.Exists(5));
    EXPECT_EQ(table.FieldText(5, kName), u""); // caches an empty record
    EXPECT_EQ(table.FindByNumber(12), 0);
    EXPECT_EQ(table.FindByCode("77"), 0);
    other.Exec("INSERT INTO TX (C_IDX, C_NUM, C_NAME, C_TR1) VALUES (5, 12, 'X', '77')");
    EXPECT_FALSE(table.Exists(5));
    EXPECT_EQ(table.FindByNumber(12), 0);
    EXPECT_EQ(table.FindByCode("77"), 0);
    other.IncrementUpdateValue("TX");
    EXPECT_TRUE(table.RefreshCache());
    EXPECT_TRUE(table.Exists(5));
    EXPECT_EQ(table.FindByNumber(12), 5);
    EXPECT_EQ(table.FindByCode("77"), 5);
}

// With the second flag true the whole table is read when the cache turns on, so rows deleted
// afterwards are still served and counted. Number 12 is held by both keys 3 and 9.
TEST_F(RecordTableTest, WholeTableLoadServesRowsNumbersAndCount) {
    other.Exec("INSERT INTO TX (C_IDX, C_NUM, C_NAME) VALUES (3, 12, 'A')");
    other.Exec("INSERT INTO TX (C_IDX, C_NUM, C_NAME) VALUES (9, 12, 'B')");
    other.Exec("INSERT INTO TX (C_IDX, C_NUM, C_NAME) VALUES (4, 0, 'C')");
    table.SetCacheMode(true, true);
    other.Exec("DELETE FROM TX");
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.FindByNumber(12), 9); // the later record in storage order
    EXPECT_EQ(table.FieldText(4, kName), u"C");
    // The joined field is the name, a space and the first name, so "C" with no first name gives "C
    // ".
    EXPECT_EQ(table.FieldText(4, kJoined), u"C ");
    EXPECT_TRUE(table.Exists(3));
    EXPECT_EQ(table.FindByNumber(0), 0); // a number 0 is never cached as present
}

// Dropping the table makes the reload fail. RefreshCache returns false, the remembered counter
// stays 0 and no AfterReload is logged, so the stored counter 1 still differs and a later refresh
// tries again.
TEST_F(RecordTableTest, FailedReloadKeepsTheOldCounter) {
    table.SetCacheMode(true, true);
    other.Exec("DROP TABLE TX");
    other.IncrementUpdateValue("TX");
    table.log.clear();
    EXPECT_FALSE(table.RefreshCache());
    EXPECT_EQ(table.LastUpdateValue(), 0);
    EXPECT_TRUE(table.log.empty());
}

// Captions go into the map by field number, and field 3, being inactive, is left out. The joined
// caption appears under 4, one past the three fields, because name and first are set. With the
// first flag false field 1 is left out; with it true it is listed.
TEST_F(RecordTableTest, FieldCaptionsOfActiveFields) {
    TestRecords t({{"C_N", qftDecimal, 0, 0, 0, 0, u"N"},
                   {"C_A", qftText, 5, 0, 0, 0, u"A"},
                   {"C_B", qftText, 5, 0, 0, 0, u"B"}},
                  "TY");
    t.name = 2;
    t.first = 3;
    t.SetFieldActive(3, false);
    std::map<int, WideString> captions;
    t.FieldCaptions(captions, false, true);
    EXPECT_EQ(captions, (std::map<int, WideString>{{2, u"A"}, {4, u"Nom Prénom"}}));
    t.SetFieldActive(4, false);
    // The map is emptied before filling: caption 4, now inactive, is gone rather than kept from
    // the earlier call.
    t.FieldCaptions(captions, true, true);
    EXPECT_EQ(captions, (std::map<int, WideString>{{1, u"N"}, {2, u"A"}}));
}

} // namespace
