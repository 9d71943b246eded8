// The competitor table's format upgrade at the opening of an event: which
// tables are rebuilt with which map, and that no record is lost or changed.

#include "event/dbcompetitors.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Decimal text of an integer, used both for record keys and for cell values in the SQL built
// below.
AnsiString Dec(int value) { return std::to_string(value); }

// Old column name of a field: "C_F" and at least two digits, so fields 1 to 37 give C_F01 to
// C_F37, which fit the 8-byte buffer with its terminator.
AnsiString OldColumn(int field) {
    char name[8];
    std::snprintf(name, sizeof name, "C_F%02d", field);
    return name;
}

// A table of an older format: 37 text columns of other names, in the old
// field order.
AnsiString OldTable() {
    // Key column C_IDX first, then C_F01 to C_F37, all VARCHAR(60), so any old field can hold any
    // text.
    AnsiString statement = "CREATE TABLE TCOMPETITORS (C_IDX INTEGER NOT NULL";
    for (int field = 1; field <= 37; ++field)
        statement += ", " + OldColumn(field) + " VARCHAR(60)";
    return statement + ", PRIMARY KEY(C_IDX))";
}

// Names only the given fields, so every other old column is NULL in the row; each value goes
// through QuoteSql before it is put between single quotes.
AnsiString OldRow(int key, const std::map<int, AnsiString>& values) {
    AnsiString columns = "C_IDX", cells = Dec(key);
    for (const auto& [field, value] : values) {
        columns += ", " + OldColumn(field);
        cells += ", '" + QuoteSql(value) + "'";
    }
    return "INSERT INTO TCOMPETITORS (" + columns + ") VALUES (" + cells + ")";
}

// One competitor in the old field order of tables below 2.00.
const std::map<int, AnsiString> kOldRecord = {
    {1, "12"},   {2, "DUPONT"},       {3, "Marie"},   {4, "1234"},     {5, "FRA1"},
    {6, "2"},    {7, "1990"},         {8, "Dame"},    {12, "LE CLUB"}, {15, "dropped"},
    {18, "old"}, {21, "1250"},        {27, "divers"}, {28, "mail@x"},  {30, "1"},
    {33, "rue"}, {29, "dropped too"},
};

// Reads the stored table through `other` with plain SQL, so the checks see what was written to the
// database and not what the table object holds.
class UpgradeTest : public EventContextTest {
protected:
    // The context hands out its competitor table through a base type; the cast assumes the object
    // is a TDbCompetitors.
    TDbCompetitors& Table() { return static_cast<TDbCompetitors&>(*Context().GetDbCompetitors()); }

    AnsiString Cell(int key, const AnsiString& column) {
        return other.QueryValue("SELECT " + column + " FROM TCOMPETITORS WHERE C_IDX=" + Dec(key));
    }
    AnsiString Columns() {
        TQXDbQuery query;
        query.SetDb(&other);
        query.Execute("PRAGMA table_info(TCOMPETITORS)");
        AnsiString names;
        for (int r = 1; r <= query.RowCount(); ++r)
            names += (r > 1 ? "," : "") + query.Cell(r, 2);
        return names;
    }
    // rfind with a start position of 0 only matches at the front, which makes this a prefix test
    // on the column list.
    bool IsOldLayout() { return Columns().rfind("C_IDX,C_F01,C_F02", 0) == 0; }
};

// Neither a version text nor the 2.00 flag is stored, so the rebuild uses map A: old field 2 goes
// to C_LAST_NAME, 4 to C_TRANSPONDER1, 5 to C_CODE, 12 to C_CLUB, 28 to C_I18, 30 to C_I17, 27 to
// C_I32, while old fields 15 and 29 land nowhere and C_I29 takes 99999.
TEST_F(UpgradeTest, ATableBelow200MovesItsFieldsByMapA) {
    // Captions for old fields 4, 18 and 28 and switches for 4, 14, 18 and 28, so the test can see
    // where each one goes.
    PrepareEvent({{"COMPETITORS_INFO_NAME4", "Puce"},
                  {"COMPETITORS_INFO_ACTIVE4", "1"},
                  {"COMPETITORS_INFO_NAME18", "Ancien"},
                  {"COMPETITORS_INFO_ACTIVE18", "0"},
                  {"COMPETITORS_INFO_NAME28", "Courriel"},
                  {"COMPETITORS_INFO_ACTIVE28", "1"},
                  {"COMPETITORS_INFO_ACTIVE14", "1"}},
                 {OldTable(), OldRow(3, kOldRecord), OldRow(9, {{1, "7"}, {2, "MARTIN"}})});
    // The upgrade runs while the event is attached; the version then reads 2.06 and the C_F
    // columns are gone.
    ASSERT_TRUE(AttachEvent());
    EXPECT_FALSE(IsOldLayout());
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");

    const std::pair<const char*, const char*> moved[] = {
        {"C_NUM", "12"},
        {"C_TRANSPONDER1", "1234"},
        {"C_TRANSPONDER2", ""},
        {"C_LAST_NAME", "DUPONT"},
        {"C_FIRST_NAME", "Marie"},
        {"C_CODE", "FRA1"},
        {"C_NAT_CODE", ""},
        {"C_SEX", "2"},
        {"C_YEAR", "1990"},
        {"C_CATEGORY", "Dame"},
        {"C_CLUB", "LE CLUB"},
        {"C_TEAM", ""},
        {"C_I17", "1"},
        {"C_I18", "mail@x"},
        {"C_I21", "1250"},
        {"C_I32", "divers"},
        {"C_I33", "rue"},
        {"C_I29", "99999"},
    };
    for (const auto& [column, value] : moved)
        EXPECT_EQ(Cell(3, column), value) << column;
    // A record with only two old fields moves as well; its missing fields come back empty.
    EXPECT_EQ(Cell(9, "C_LAST_NAME"), "MARTIN");

    // Captions and flags follow their fields; a field no old field fills
    // keeps its default caption.
    TDbCompetitors& table = Table();
    EXPECT_EQ(table.Caption(2), u"Puce");
    EXPECT_EQ(table.Caption(4), u""); // old field 2 had none
    EXPECT_EQ(table.Caption(18), u"Courriel");
    EXPECT_EQ(table.Caption(3), table.DefaultCaption(3));
    // Switches move like captions: old 28 turns on new 18, old 4 turns on new 2 and old 14 turns
    // on new 16, while new 3 gets no switch.
    EXPECT_TRUE(table.IsFieldActive(18));
    EXPECT_TRUE(table.IsFieldActive(2));
    EXPECT_TRUE(table.IsFieldActive(16));
    EXPECT_FALSE(table.IsFieldActive(3));

    // Every record keeps its key, and new keys follow the highest.
    EXPECT_EQ(table.AddRecord({{4, u"NOUVEAU"}}, 0), 10);
}

// The 2.00 flag without a version text picks map B, so the same old number lands elsewhere than in
// map A: old 30 goes to C_I17, old 28 to C_I18, old 27 to C_I32, 8 to C_SEX and 9 to C_YEAR.
TEST_F(UpgradeTest, AFormat200TableWithoutVersionMovesItsFieldsByMapB) {
    std::map<int, AnsiString> record;
    for (int field = 1; field <= 37; ++field)
        record[field] = "v" + Dec(field);
    // Fields 1, 8, 9 and 19 to 31 get number-like texts, for example "130" in field 30, so the
    // check can tell which old field each numeric column came from.
    record[1] = "5";
    record[8] = "1";
    record[9] = "2001";
    for (int field = 19; field <= 31; ++field)
        record[field] = Dec(100 + field);
    PrepareEvent({{"COMPETITORS_FORMAT2.00", "1"}}, {OldTable(), OldRow(4, record)});
    ASSERT_TRUE(AttachEvent());
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");
    const std::pair<const char*, const char*> moved[] = {
        {"C_NUM", "5"},     {"C_TRANSPONDER1", "v2"}, {"C_LAST_NAME", "v4"},
        {"C_CLUB", "v14"},  {"C_TEAM", "v15"},        {"C_I16", ""},
        {"C_I17", "130"},   {"C_I18", "128"},         {"C_I32", "127"},
        {"C_I27", "99999"}, {"C_I29", "99999"},       {"C_I26", "126"},
        {"C_I37", "v37"},   {"C_YEAR", "2001"},       {"C_SEX", "1"},
    };
    for (const auto& [column, value] : moved)
        EXPECT_EQ(Cell(4, column), value) << column;
}

// The version text decides; the flag serves only tables stored before the
// text existed.
TEST_F(UpgradeTest, AVersionTextOf204OrLaterIsOnlyStamped) {
    // A null format200 leaves the 2.00 flag out for that case, as its trace text shows.
    struct Case {
        const char* version;
        const char* format200;
    };
    // "2,05" has a comma and still counts as 2.04 or later, even with the 2.00 flag set.
    for (const Case& c :
         {Case{"2.04", nullptr}, Case{"2.04", "1"}, Case{"2,05", "1"}, Case{"2.05", nullptr}}) {
        SCOPED_TRACE(std::string(c.version) + (c.format200 ? " with the 2.00 flag" : ""));
        PrepareEvent(
            {{"COMPETITORS_FORMAT_VERSION", c.version}, {"COMPETITORS_FORMAT2.00", c.format200}},
            {OldTable(), OldRow(3, kOldRecord)});
        ASSERT_TRUE(AttachEvent());
        // No rebuild takes place: the old columns and their values stay, and only the version text
        // is rewritten to 2.06.
        EXPECT_TRUE(IsOldLayout());
        EXPECT_EQ(Cell(3, "C_F02"), "DUPONT");
        EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");
        // Closes the event so that the next case prepares its own database from scratch.
        ForgetEvent();
    }
}

// A table already in the current layout but with no version text is left as it is; the
// concatenated values read the same before and after the attach.
TEST_F(UpgradeTest, ACurrentTableWithoutVersionIsOnlyStamped) {
    OpenEvent();
    const int key = Table().AddRecord(
        {{1, u"8"}, {2, u"555"}, {4, u"DURAND"}, {6, u"FRA8"}, {21, u"4200"}, {18, u"a@b"}}, 0);
    // Removes the version text only after the table was made in the current layout.
    SetParameters({{"COMPETITORS_FORMAT_VERSION", nullptr}});
    const AnsiString before =
        other.QueryValue("SELECT C_NUM||C_TRANSPONDER1||C_LAST_NAME||C_CODE||C_I18||C_I21 FROM "
                         "TCOMPETITORS");
    ASSERT_TRUE(AttachEvent());
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");
    EXPECT_EQ(other.QueryValue("SELECT C_NUM||C_TRANSPONDER1||C_LAST_NAME||C_CODE||C_I18||C_I21 "
                               "FROM TCOMPETITORS"),
              before);
    EXPECT_EQ(Table().FieldText(key, 4), u"DURAND");
}

// A table made at opening is stamped 2.05; the next attach moves it to 2.06 and, after that,
// CreateTable returns false.
TEST_F(UpgradeTest, ANewTableStartsAt205AndTakesTheLastStepAtItsNextOpening) {
    OpenEvent();
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.05");
    ASSERT_TRUE(AttachEvent());
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");
    // Update counter of TPARAMETERS; it stays the same here, showing that the parameters were not
    // written again.
    const int counter = other.GetUpdateValue("TPARAMETERS");
    EXPECT_FALSE(Table().CreateTable());
    EXPECT_EQ(other.GetUpdateValue("TPARAMETERS"), counter); // nothing written
}

// Records go back as they were stored: two sharing a transponder (which a
// new record could not), and a category the event's grid would not give.
TEST_F(UpgradeTest, EveryRecordComesBackUnchanged) {
    // Same name, transponder 1234 and category Dame as record 3, and only the code differs.
    std::map<int, AnsiString> twin = kOldRecord;
    twin[2] = "DUPONT";
    twin[3] = "Marie";
    twin[5] = "FRA2";
    // Grid category 1 takes every sex and every year from 1900 to 2100 and is named Tous; the
    // rebuilt records still keep Dame.
    PrepareEvent({{"COMPETITORS_CATEGORY1_SEX", "0"},
                  {"COMPETITORS_CATEGORY1_YEAR_MIN", "1900"},
                  {"COMPETITORS_CATEGORY1_YEAR_MAX", "2100"},
                  {"COMPETITORS_CATEGORY1_NAME", "Tous"},
                  {"COMPETITORS_CATEGORY_UPDATE", "1"}},
                 {OldTable(), OldRow(3, kOldRecord), OldRow(4, twin)});
    ASSERT_TRUE(AttachEvent());
    EXPECT_FALSE(IsOldLayout());
    EXPECT_EQ(other.QueryValue("SELECT group_concat(C_IDX||':'||C_TRANSPONDER1||':'||C_CATEGORY||"
                               "':'||C_CODE, ' ') FROM TCOMPETITORS"),
              "3:1234:Dame:FRA1 4:1234:Dame:FRA2");
}

TEST_F(UpgradeTest, ARebuildStoppedHalfWayLosesNothingAndIsDoneAtTheNextOpening) {
    // The TUPDATEVALUES row seeds the competitor table's update counter at 5 before the first
    // attach.
    PrepareEvent({}, {OldTable(), OldRow(3, kOldRecord), OldRow(9, {{2, "MARTIN"}}),
                      OldRow(12, {{2, "PETIT"}}),
                      "INSERT INTO TUPDATEVALUES VALUES('TCOMPETITORS', '5')"});
    // The attach fails and the event stays closed, but the old table keeps all three records, no
    // TCOMPETITORS_REBUILD table remains, and the version is not stamped 2.06.
    FailTableWritesFrom(other, "TCOMPETITORS", 7); // the second record's write
    EXPECT_FALSE(AttachEvent());
    EXPECT_FALSE(Context().IsEventOpen());
    EXPECT_TRUE(IsOldLayout());
    EXPECT_EQ(other.QueryValue("SELECT group_concat(C_IDX||C_F02) FROM TCOMPETITORS"),
              "3DUPONT,9MARTIN,12PETIT");
    EXPECT_EQ(
        other.QueryValue("SELECT COUNT(*) FROM sqlite_master WHERE name='TCOMPETITORS_REBUILD'"),
        "0");
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "-");

    // Once writes work again, the next attach finishes the rebuild with the same keys and names.
    StopFailingWrites(other);
    ASSERT_TRUE(AttachEvent());
    EXPECT_FALSE(IsOldLayout());
    EXPECT_EQ(other.QueryValue("SELECT group_concat(C_IDX||C_LAST_NAME) FROM TCOMPETITORS"),
              "3DUPONT,9MARTIN,12PETIT");
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.06");
}

} // namespace
