/*
 * Tests for TQXCompetitorsFilter: its CR LF separated text form (name, mode, then a field number,
 * operation code and value for each condition), the removal of line breaks, and the SQL it builds.
 * ConditionSql turns one condition into a fragment for a column of the TestRecords table, and
 * gives an empty result when the field type and the operation do not go together. BuildWhere wraps
 * each non-empty fragment in parentheses and joins them according to the mode. Conditions live in
 * three parallel lists (Fields, Operations, Values), indexed from 1, whose counts must stay equal.
 */
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "record_table_util.h"

#include <gtest/gtest.h>

namespace {

// Name, mode 0, then one condition: field 9, code 0 (equal) and a value holding a range.
const WideString kJuniors = u"Juniors\r\n0\r\n9\r\n0\r\n100|200";

TEST(CompetitorsFilter, TextFormRoundTrip) {
    TQXCompetitorsFilter f;
    f.LoadFromText(kJuniors);
    EXPECT_EQ(f.GetName(), u"Juniors");
    ASSERT_EQ(f.Fields.Count(), 1);
    EXPECT_EQ(f.Fields.Get(1), 9);
    EXPECT_EQ(f.Operations.Get(1), cfoEqual);
    EXPECT_EQ(f.Values.Get(1), u"100|200");
    // Saving what was loaded gives back exactly the same text.
    EXPECT_EQ(f.SaveToText(), kJuniors);

    TQXCompetitorsFilter g;
    g.SetName(u"Juniors");
    g.AddCondition(9, cfoEqual, u"100|200");
    g.AddCondition(14, cfoNotEqual, u"3");
    // Each added condition appends three more lines; cfoNotEqual is saved as code 2.
    EXPECT_EQ(g.SaveToText(), u"Juniors\r\n0\r\n9\r\n0\r\n100|200\r\n14\r\n2\r\n3");
}

TEST(CompetitorsFilter, LoadingEdgeCases) {
    struct Case {
        WideString text;
        WideString name;
        int mode;
        std::vector<int> fields;
    } cases[] = {
        {u"One line", u"One line", 0, {}},
        {u"N\r\n1", u"N", 1, {}},
        {u"N\r\nx", u"N", 0, {}},                               // mode no number
        {u"N\r\n0\r\n\r\n2\r\n0\r\nv", u"N", 0, {}},            // empty third line ends
        {u"N\r\n0\r\nabc\r\n0\r\nv", u"N", 0, {0}},             // field no number: 0
        {u"N\r\n0\r\n4\r\n1\r\nMa\r\n", u"N", 0, {4}},          // trailing CR LF
        {u"N\r\n1\r\n4\r\n1\r\nMa\r\n6\r\n0", u"N", 1, {4, 6}}, // value missing
        {u"", u"", 0, {}},
    };
    for (const Case& c : cases) {
        TQXCompetitorsFilter f;
        // The tag and an old condition are set first, so each case also proves that loading resets
        // the tag to 0 and drops earlier conditions.
        f.SetTag(5);
        f.AddCondition(1, cfoEqual, u"old");
        f.LoadFromText(c.text);
        EXPECT_EQ(f.Name, c.name);
        EXPECT_EQ(f.Mode, c.mode);
        EXPECT_EQ(Ints(f.Fields), c.fields);
        EXPECT_EQ(f.Tag, 0);
        // Whatever the input, the three lists keep one length, so a missing value line still adds
        // a condition (field 6 in the seventh case).
        EXPECT_EQ(f.Operations.Count(), f.Fields.Count());
        EXPECT_EQ(f.Values.Count(), f.Fields.Count());
    }
    TQXCompetitorsFilter f;
    f.LoadFromText(u"N\r\n0\r\nabc\r\n7\r\nv");
    // The unreadable field became 0, while operation code 7, outside the known codes, is written
    // back unchanged.
    EXPECT_EQ(f.SaveToText(), u"N\r\n0\r\n0\r\n7\r\nv"); // codes beyond 5 are kept
}

TEST(CompetitorsFilter, LineBreaksCannotEnterTheTextForm) {
    TQXCompetitorsFilter f;
    // SetName and AddCondition drop both CR and LF, so a name or value cannot split into extra
    // lines of the text form.
    f.SetName(u"Two\r\nlines");
    f.AddCondition(kName, cfoEqual, u"A\rB\nC");
    EXPECT_EQ(f.GetName(), u"Twolines");
    EXPECT_EQ(f.Values.Get(1), u"ABC");
    // The editor writes the members directly; saving strips them too.
    f.Name = u"X\r\n";
    f.Values.Set(1, u"\nD");
    // Field kName is saved as 2, and the breaks that were assigned directly are removed on save.
    EXPECT_EQ(f.SaveToText(), u"X\r\n0\r\n2\r\n0\r\nD");
    TQXCompetitorsFilter g;
    g.LoadFromText(f.SaveToText());
    // Reloading finds exactly one condition, so no stray break shifted the lines.
    EXPECT_EQ(g.Fields.Count(), 1);
}

TEST(CompetitorsFilter, EmptyAndClear) {
    TQXCompetitorsFilter f;
    EXPECT_TRUE(f.IsEmpty());
    // A condition on field 0 with an empty value still counts: emptiness depends on the list, not
    // on its contents.
    f.AddCondition(0, cfoEqual, u"");
    EXPECT_FALSE(f.IsEmpty());
    f.SetMode(1);
    f.SetName(u"n");
    // Clear resets the mode and name as well as the conditions.
    f.Clear();
    EXPECT_TRUE(f.IsEmpty());
    EXPECT_EQ(f.Mode, 0);
    EXPECT_EQ(f.GetName(), u"");
}

struct SqlCase {
    int field;
    int code;
    WideString value;
    AnsiString sql;
    AnsiString lowerSql; // with lowerCaseCompare; "=" means the same as sql
};

class ConditionSqlTest : public ::testing::Test {
protected:
    // Runs each case twice, without and with lowerCaseCompare, naming the field and code in any
    // failure.
    void Check(const std::vector<SqlCase>& cases) {
        for (const SqlCase& c : cases) {
            auto op = static_cast<TQXCompetitorsFilterOperation>(c.code);
            EXPECT_EQ(filter.ConditionSql(&table, c.field, op, c.value, false), c.sql)
                << "field " << c.field << " code " << c.code;
            EXPECT_EQ(filter.ConditionSql(&table, c.field, op, c.value, true),
                      c.lowerSql == "=" ? c.sql : c.lowerSql)
                << "lower, field " << c.field << " code " << c.code;
        }
    }
    // Supplies the column names and field types that ConditionSql looks up.
    TestRecords table;
    TQXCompetitorsFilter filter;
};

TEST_F(ConditionSqlTest, TextField) {
    // Single quotes are doubled, while % and _ in a value go into LIKE untouched, so "5%_" still
    // acts as wildcards. Codes 6 and -1 have no SQL. Lower-case compare wraps the column, or its
    // SUBSTR, in LOWER and lowers the value.
    Check({
        {kName, 0, u"O'Brien", "C_NAME = 'O''Brien'", "LOWER(C_NAME) = 'o''brien'"},
        {kName, 0, u"Zoë", "C_NAME = 'Zo\xC3\xAB'", "LOWER(C_NAME) = 'zo\xC3\xAB'"},
        {kName, 1, u"Ma", "C_NAME LIKE 'Ma%'", "LOWER(C_NAME) LIKE 'ma%'"},
        {kName, 1, u"5%_", "C_NAME LIKE '5%_%'", "LOWER(C_NAME) LIKE '5%_%'"},
        {kName, 2, u"X", "C_NAME <> 'X'", "LOWER(C_NAME) <> 'x'"},
        {kName, 3, u"'ABC','DEF'", "SUBSTR(C_NAME,1,3) NOT IN ('ABC','DEF')",
         "LOWER(SUBSTR(C_NAME,1,3)) NOT IN ('abc','def')"},
        {kName, 3, u"'O''B'", "SUBSTR(C_NAME,1,3) NOT IN ('O''B')",
         "LOWER(SUBSTR(C_NAME,1,3)) NOT IN ('o''b')"},
        {kName, 3, u"''", "SUBSTR(C_NAME,1,3) NOT IN ('')",
         "LOWER(SUBSTR(C_NAME,1,3)) NOT IN ('')"},
        {kName, 4, u"D'", "SUBSTR(C_NAME,1,1) <> 'D'''", "LOWER(SUBSTR(C_NAME,1,1)) <> 'd'''"},
        {kName, 5, u"an", "C_NAME LIKE '%an%'", "LOWER(C_NAME) LIKE '%an%'"},
        {kName, 6, u"an", "", ""},
        {kName, -1, u"an", "", ""},
    });
}

// Code 3 takes nothing but a list of quoted literals: anything else could
// carry SQL of its own.
TEST_F(ConditionSqlTest, FirstThreeNotInIsParsedStrictly) {
    // Only "'ABC'" here is a valid list and the loop checks it separately; the rest lack quotes,
    // are empty, end in a comma, hold spaces, have text after a literal, leave a quote unbalanced
    // or add SQL after the list.
    const WideString refused[] = {
        u"ABC,DEF",
        u"",
        u"'ABC'",
        u"'ABC',",
        u"'ABC', 'DEF'",
        u" 'ABC'",
        u"'ABC'x",
        u"'A'B'",
        u"'''",
        u"'ABC') OR 1=1 --",
        u"'x') OR ('1'='1",
        u"'ABC' OR '1'='1'",
        u"'ABC';DROP TABLE TX",
    };
    for (const WideString& value : refused) {
        AnsiString sql = filter.ConditionSql(&table, kName, cfoFirstThreeNotIn, value, false);
        if (value == u"'ABC'")
            EXPECT_EQ(sql, "SUBSTR(C_NAME,1,3) NOT IN ('ABC')");
        else
            EXPECT_EQ(sql, "") << platform::Utf16ToUtf8(value);
    }
    // Doubled quotes stay inside a literal, so the "); x" here is part of the first value, not
    // SQL.
    EXPECT_EQ(filter.ConditionSql(&table, kName, cfoFirstThreeNotIn, u"'a''); x','b'", false),
              "SUBSTR(C_NAME,1,3) NOT IN ('a''); x','b')");
}

TEST_F(ConditionSqlTest, ScrambledField) {
    // The expected text is built the order ConditionSql must follow: scramble, then lower-case,
    // then double the quotes.
    const AnsiString s = QuoteSqlWide(ScrambleFieldText(u"Code'1"));
    const AnsiString ls = QuoteSqlWide(LowerCaseWide(ScrambleFieldText(u"Code'1")));
    // On this field codes 3 and 4 give no SQL.
    Check({
        {kSecret, 0, u"Code'1", "C_SECRET = '" + s + "'", "LOWER(C_SECRET) = '" + ls + "'"},
        {kSecret, 1, u"Code'1", "C_SECRET LIKE '" + s + "%'", "LOWER(C_SECRET) LIKE '" + ls + "%'"},
        {kSecret, 2, u"Code'1", "C_SECRET <> '" + s + "'", "LOWER(C_SECRET) <> '" + ls + "'"},
        {kSecret, 5, u"Code'1", "C_SECRET LIKE '%" + s + "%'",
         "LOWER(C_SECRET) LIKE '%" + ls + "%'"},
        {kSecret, 3, u"'ABC'", "", ""},
        {kSecret, 4, u"A", "", ""},
    });
}

TEST_F(ConditionSqlTest, DecimalAndDateFields) {
    // Decimal and date values pass through a number parse, so LOWER never applies; "abc" and "1'2"
    // both become '0', so no quote reaches the SQL. "500|" gives an upper bound of 0, not-equal
    // uses only the lower bound of a range ("100|200" gives <> '100'), and codes 1 and 5 give
    // nothing.
    for (int field : {kPoints, kBirth}) {
        const AnsiString c = table.ColumnName(field);
        Check({
            {field, 0, u"500", c + " = '500'", "="},
            {field, 0, u"500|1000", c + " >= '500' AND " + c + " <= '1000'", "="},
            {field, 0, u"500|", c + " >= '500' AND " + c + " <= '0'", "="},
            {field, 0, u"abc", c + " = '0'", "="},
            {field, 0, u"1'2", c + " = '0'", "="},
            {field, 2, u"100|200", c + " <> '100'", "="},
            {field, 2, u"7", c + " <> '7'", "="},
            {field, 1, u"7", "", ""},
            {field, 5, u"7", "", ""},
        });
    }
}

TEST_F(ConditionSqlTest, ListBooleanIntegerAndUnknownFields) {
    // kSex takes equal and not equal and kPaid only equal; kTime and the unknown field 42 give
    // nothing for the codes shown, with or without lower-case compare.
    Check({
        {kSex, 0, u"2", "C_SEX = '2'", "="},
        {kSex, 2, u"2", "C_SEX <> '2'", "="},
        {kSex, 1, u"2", "", ""},
        {kPaid, 0, u"1", "C_PAID = '1'", "="},
        {kPaid, 2, u"1", "", ""},
        {kTime, 0, u"1", "", ""},
        {kTime, 2, u"1", "", ""},
        {42, 0, u"1", "", ""},
    });
    // Without a table the field type cannot be looked up, so no SQL results.
    EXPECT_EQ(filter.ConditionSql(nullptr, kSex, cfoEqual, u"2", false), "");
}

TEST_F(ConditionSqlTest, BuildWhereJoinsByMode) {
    // Field 0 and the kTime condition produce no fragment and are left out of the join.
    filter.AddCondition(kName, cfoStartsWith, u"Ma");
    filter.AddCondition(0, cfoEqual, u"skipped");
    filter.AddCondition(kTime, cfoEqual, u"no SQL");
    filter.AddCondition(kSex, cfoEqual, u"2");
    EXPECT_EQ(filter.BuildWhere(&table, false), "(C_NAME LIKE 'Ma%') AND (C_SEX = '2')");
    // Mode 1 joins with OR; mode 2 keeps only the first fragment here.
    filter.SetMode(1);
    EXPECT_EQ(filter.BuildWhere(&table, false), "(C_NAME LIKE 'Ma%') OR (C_SEX = '2')");
    filter.SetMode(2);
    EXPECT_EQ(filter.BuildWhere(&table, false), "(C_NAME LIKE 'Ma%')");
    TQXCompetitorsFilter none;
    none.AddCondition(kTime, cfoEqual, u"1");
    // With no fragment at all the clause is empty rather than "()".
    EXPECT_EQ(none.BuildWhere(&table, false), "");
}

} // namespace
