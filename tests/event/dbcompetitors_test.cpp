// The event's competitor table: its layout, the field rules that follow the
// event, its settings, normalised values and record hooks.

#include "event/dbcompetitors.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "event/dblicencecodes.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CompetitorsTest : public EventContextTest {
protected:
    // Casts the context's competitor table to TDbCompetitors so the tests reach its members; this
    // relies on the context handing out that concrete type.
    TDbCompetitors& Table() { return static_cast<TDbCompetitors&>(*Context().GetDbCompetitors()); }

    // Changes event parameters as the timing program does, then the
    // mediator's reload of the settings.
    void Settings(std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        SetParameters(parameters);
        // Clearing after the write makes the next read take the new parameters instead of values
        // kept from an earlier read.
        Context().ClearCache();
    }

    // Returns the new record's index, which later calls use as the record key; field texts are
    // keyed by field number.
    int Add(TQXFieldTextMap values) { return Table().AddRecord(values, 0); }
};

// Gives the decimal text used in parameter names and values, e.g. 21 becomes "21" in
// COMPETITORS_INFO_ACTIVE21.
AnsiString Dec(int value) { return std::to_string(value); }

TEST_F(CompetitorsTest, ANewTableHasTheExactLayout) {
    OpenEvent();
    // The whole CREATE statement is compared, so any change to column order, type or size fails
    // here.
    EXPECT_EQ(other.QueryValue("SELECT sql FROM sqlite_master WHERE name='TCOMPETITORS'"),
              "CREATE TABLE TCOMPETITORS (C_IDX INTEGER NOT NULL, C_NUM INTEGER, "
              "C_TRANSPONDER1 VARCHAR(24), C_TRANSPONDER2 VARCHAR(24), C_LAST_NAME VARCHAR(60), "
              "C_FIRST_NAME VARCHAR(60), C_CODE VARCHAR(60), C_NAT_CODE VARCHAR(60), "
              "C_SEX INTEGER, C_YEAR INTEGER, C_CATEGORY VARCHAR(30), C_SERIE VARCHAR(60), "
              "C_NATION VARCHAR(10), C_COMMITTEE VARCHAR(60), C_CLUB VARCHAR(60), "
              "C_TEAM VARCHAR(60), C_I16 VARCHAR(40), C_I17 VARCHAR(60), C_I18 VARCHAR(60), "
              "C_I19 INTEGER, C_I20 INTEGER, C_I21 INTEGER, C_I22 INTEGER, C_I23 INTEGER, "
              "C_I24 INTEGER, C_I25 INTEGER, C_I26 INTEGER, C_I27 INTEGER, C_I28 INTEGER, "
              "C_I29 INTEGER, C_I30 INTEGER, C_I31 INTEGER, C_I32 VARCHAR(120), "
              "C_I33 VARCHAR(60), C_I34 VARCHAR(60), C_I35 VARCHAR(60), C_I36 VARCHAR(60), "
              "C_I37 VARCHAR(60), PRIMARY KEY(C_IDX))");
    // Exactly one index is expected, on the bib column C_NUM.
    EXPECT_EQ(other.QueryValue("SELECT sql FROM sqlite_master WHERE type='index' AND "
                               "tbl_name='TCOMPETITORS'"),
              "CREATE INDEX I1TCOMPETITORS ON TCOMPETITORS (C_NUM)");
    EXPECT_EQ(StoredParameter("COMPETITORS_FORMAT_VERSION"), "2.05");
    // The name is built from the number alone: 38 gives C_I38 although the layout above has no
    // such column.
    EXPECT_EQ(Table().ColumnName(38), "C_I38"); // names no column
    // C_IDX is not counted, so field n is the n-th column after it: C_NUM is 1, C_LAST_NAME 4,
    // C_SEX 8, C_CATEGORY 10, C_I21 21. Field 38, the joined name, has no column.
    EXPECT_EQ(Table().FieldCount(), 37);
}

// The settings written with a new table follow the event's federation list:
// a member list (39, 42) shows dates and points instead of the category.
TEST_F(CompetitorsTest, DefaultSettingsFollowTheEventsList) {
    // For each case: parameters to open the event with, and for some fields the active flag
    // expected in the stored parameters.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<AnsiString, const char*>> parameters;
        std::vector<std::pair<int, const char*>> active;
    };
    const Case cases[] = {
        {"member list 39",
         {{"LEVEL", "2"}},
         {{1, "1"}, {10, "0"}, {16, "0"}, {20, "1"}, {21, "1"}, {22, "1"}, {32, "1"}, {23, "0"}}},
        {"FIS snowboard list 10",
         {{"LEVEL", "0"}, {"DISCIPLINE_TYPE", "41"}},
         {{1, "1"}, {10, "1"}, {16, "1"}, {20, "0"}, {21, "1"}, {25, "1"}, {27, "0"}, {5, "1"}}},
        {"no list",
         {{"LEVEL", "1"}, {"DISCIPLINE_TYPE", "0"}},
         {{1, "1"}, {10, "1"}, {16, "1"}, {4, "0"}, {21, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh event so its defaults are written anew; ForgetEvent drops it
        // before the next case.
        OpenEvent(c.parameters);
        for (const auto& [field, value] : c.active)
            EXPECT_EQ(StoredParameter("COMPETITORS_INFO_ACTIVE" + Dec(field)), value) << field;
        // The joined name's caption is stored as UTF-8 and equals the table's default caption for
        // field 38.
        EXPECT_EQ(StoredParameter("COMPETITORS_INFO_NAME38"),
                  platform::Utf16ToUtf8(Table().DefaultCaption(38)));
        EXPECT_NE(StoredParameter("COMPETITORS_INFO_NAME5"), "");
        ForgetEvent();
    }
}

TEST_F(CompetitorsTest, OnlyOptionalFieldsSwitchOff) {
    OpenEvent();
    TDbCompetitors& table = Table();
    // Both mandatory flags start set, so the checks below show that SetFieldActive leaves them,
    // while it writes "0" for the optional club field 14.
    SetParameters({{"COMPETITORS_INFO_ACTIVE4", "1"}, {"COMPETITORS_INFO_ACTIVE1", "1"}});
    table.SetFieldActive(4, false);
    table.SetFieldActive(1, false);
    table.SetFieldActive(14, false);
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_ACTIVE4"), "1");
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_ACTIVE1"), "1");
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_ACTIVE14"), "0");
    EXPECT_FALSE(table.IsFieldActive(14));
    table.SetFieldActive(14, true);
    EXPECT_TRUE(table.IsFieldActive(14));

    // The joined name is in use while either name field's flag is set; the
    // name field itself always is.
    struct Case {
        const char* name;
        const char* firstName;
        bool joined;
    };
    // Three cases: only when both name flags are "0" is the joined name inactive.
    for (const Case& c : {Case{"0", "0", false}, Case{"1", "0", true}, Case{"0", "1", true}}) {
        SetParameters(
            {{"COMPETITORS_INFO_ACTIVE4", c.name}, {"COMPETITORS_INFO_ACTIVE5", c.firstName}});
        EXPECT_EQ(table.IsFieldActive(38), c.joined) << c.name << c.firstName;
        // Field 4 reads active even when its stored flag is "0".
        EXPECT_TRUE(table.IsFieldActive(4));
    }
    // The joined name's state comes only from the two name flags, so the table refuses to switch
    // it.
    EXPECT_FALSE(table.CanSwitchField(38));
}

// Fields 7 and 27 to 31 exist in international USSA events only, field 17
// in national FFS ones; a field that does not exist has no caption.
TEST_F(CompetitorsTest, FieldsExistByFederationAndLevel) {
    OpenEvent();
    // The caption is stored first so the loop can show it is reported only while field 7 exists.
    SetParameter("COMPETITORS_INFO_NAME7", "Code USSA");
    TDbCompetitors& table = Table();
    struct Case {
        const char* regulation;
        const char* level;
        bool field7;
        bool field17;
    };
    const Case cases[] = {
        {"41", "0", true, false}, {"41", "1", false, false}, {"0", "0", false, false},
        {"0", "1", false, true},  {"0", "2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.regulation) + "/" + c.level);
        // Settings reloads, so each case sees its own regulation and level.
        Settings({{"REGULATION", c.regulation}, {"LEVEL", c.level}});
        EXPECT_EQ(table.IsFieldAvailable(7), c.field7);
        // Field 29 is expected to follow field 7 in every case.
        EXPECT_EQ(table.IsFieldAvailable(29), c.field7);
        EXPECT_EQ(table.Caption(7), c.field7 ? u"Code USSA" : u"");
        EXPECT_EQ(table.IsFieldAvailable(17), c.field17);
    }
    // A national FFS event always uses the ticket field.
    Settings({{"REGULATION", "0"}, {"LEVEL", "1"}, {"COMPETITORS_INFO_ACTIVE17", "0"}});
    EXPECT_TRUE(table.IsFieldActive(17));
    Settings({{"LEVEL", "2"}});
    EXPECT_FALSE(table.IsFieldActive(17));

    // Field 7 does not exist in this event, so the stored caption is left as it was.
    table.SetCaption(7, u"Ignored");
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_NAME7"), "Code USSA");
    SetParameter("COMPETITORS_INFO_NAME12", "");
    EXPECT_EQ(table.Caption(12), u""); // an empty caption stays empty
    // Field 11 exists only once the table is told series are used, and it is then active too.
    EXPECT_FALSE(table.IsFieldAvailable(11));
    table.SetSeriesUsed(true);
    EXPECT_TRUE(table.IsFieldAvailable(11));
    EXPECT_TRUE(table.IsFieldActive(11));
}

TEST_F(CompetitorsTest, WidthsAndDecimalsFollowTheEvent) {
    OpenEvent();
    TDbCompetitors& table = Table();
    struct Case {
        const char* name;
        std::initializer_list<std::pair<AnsiString, const char*>> parameters;
        // Expected display widths of fields 19, 22 and 23 and decimals of fields 22 and 26.
        int width19, width22, width23, decimals22, decimals26;
    };
    // Parameters are not reset between cases, so each case inherits earlier values: the Swiss and
    // "without DAR" cases still carry HANDICAP_RACE 1 from the masters case, and only "M: DAR x"
    // with a handicap gives field 26 four decimals.
    const Case cases[] = {
        {"snowboard, USSA national",
         {{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "1"}, {"REGULATION", "41"}},
         10,
         10,
         13,
         2,
         2},
        {"snowboard, FIS",
         {{"DISCIPLINE_TYPE", "41"}, {"LEVEL", "0"}, {"REGULATION", "0"}},
         10,
         13,
         10,
         2,
         2},
        {"freestyle", {{"DISCIPLINE_TYPE", "11"}}, 10, 10, 10, 2, 2},
        {"member list", {{"DISCIPLINE_TYPE", "0"}, {"LEVEL", "2"}}, 12, 10, 10, 0, 2},
        {"handicap, masters DAR",
         {{"LEVEL", "0"}, {"HANDICAP_RACE", "1"}, {"FIS_CATEGORY", "M: DAR x"}},
         10,
         10,
         10,
         2,
         4},
        {"handicap, Swiss national",
         {{"LEVEL", "1"}, {"REGULATION", "11"}, {"FIS_CATEGORY", "M: x x"}},
         10,
         10,
         10,
         2,
         0},
        {"handicap without DAR", {{"LEVEL", "0"}, {"REGULATION", "0"}}, 10, 10, 10, 2, 2},
        {"DAR without handicap",
         {{"HANDICAP_RACE", "0"}, {"FIS_CATEGORY", "M: DAR x"}},
         10,
         10,
         10,
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.parameters);
        EXPECT_EQ(table.DisplayWidth(19), c.width19);
        EXPECT_EQ(table.DisplayWidth(22), c.width22);
        EXPECT_EQ(table.DisplayWidth(23), c.width23);
        EXPECT_EQ(table.Decimals(22), c.decimals22);
        EXPECT_EQ(table.Decimals(26), c.decimals26);
        // Fields 27 and 9 keep 2 and 0 decimals whatever the event.
        EXPECT_EQ(table.Decimals(27), 2);
        EXPECT_EQ(table.Decimals(9), 0);
    }
    EXPECT_EQ(table.DisplayWidth(38), 24);
    // A number past the last field has width 0.
    EXPECT_EQ(table.DisplayWidth(39), 0);
}

TEST_F(CompetitorsTest, EnteredValuesAreNormalised) {
    // Level 0 with discipline 0 is an event whose maximum points are 99999.
    OpenEvent({{"LEVEL", "0"}, {"DISCIPLINE_TYPE", "0"}});
    TDbCompetitors& table = Table();
    struct Case {
        int field;
        const char16_t* entered;
        const char16_t* stored;
    };
    // Sex text matches "Homme"/"M" to 1 and "dame"/"F" to 2 regardless of case; anything else,
    // even "1", gives 0. A bib over the maximum is capped at 99999, and "12,5" with two decimals
    // becomes 1250.
    const Case sexes[] = {
        {8, u"Homme", u"1"},    {8, u"M", u"1"}, {8, u"dame", u"2"},       {8, u"F", u"2"},
        {8, u"X", u"0"},        {8, u"1", u"0"}, {1, u"123456", u"99999"}, // bib
        {21, u"12,5", u"1250"},                                            // points, two decimals
        {21, u"", u"99999"}, // no points: the event's maximum
        {27, u"", u"99999"},    {14, u"", u""},
    };
    for (const Case& c : sexes)
        EXPECT_EQ(table.NormaliseValue(c.field, c.entered), c.stored)
            << c.field << " " << platform::Utf16ToUtf8(c.entered);
    EXPECT_EQ(table.DefaultValue(21), u"99999");

    uint16_t year = 0, month = 0, day = 0;
    // Today's year comes from the day count; a birth year Y+1 is expected back as Y, so years
    // after the current one are capped.
    DecodeDateDays(TodayDays(), year, month, day);
    EXPECT_EQ(table.NormaliseValue(9, platform::AsciiToWide(Dec(year + 1))),
              platform::AsciiToWide(Dec(year)));

    // A snowboard event has no maximum points: empty points stay 0.
    Settings({{"DISCIPLINE_TYPE", "41"}});
    // Without maximum points, empty points become "0" and the field has no default.
    EXPECT_EQ(table.NormaliseValue(21, u""), u"0");
    EXPECT_EQ(table.DefaultValue(21), u"");

    // The handicap's default is kept as set, line breaks included.
    table.SetDefaultValue(26, u"12\r\n34");
    // Field 25 takes no default: its COUNT parameter stays "-".
    table.SetDefaultValue(25, u"ignored");
    EXPECT_EQ(table.NormaliseValue(26, u""), u"12\r\n34");
    EXPECT_EQ(table.DefaultValue(26), u"12\r\n34");
    EXPECT_EQ(StoredParameter("COMPETITORS_INFO_DEFAULT_VALUE25_COUNT"), "-");
}

TEST_F(CompetitorsTest, TheSexFieldListsNoneManAndWoman) {
    OpenEvent();
    // The list is 1-based; entry 1 has key 0 and empty text, standing for no sex.
    TQXListRef<int, WideString> list;
    Table().ValueList(8, list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetKey(1), 0);
    EXPECT_EQ(list.GetValueAt(1), u"");
    EXPECT_EQ(list.GetValueAt(2), u"Homme");
    EXPECT_EQ(list.GetValueAt(3), u"Dame");

    TQXListRef<int, WideString> categories;
    categories.Add(5, u"kept");
    // Count stays 1, so for the category field nothing is added to a list that already has an
    // entry.
    Table().ValueList(10, categories);
    EXPECT_EQ(categories.Count(), 1);
}

TEST_F(CompetitorsTest, ANewCompetitorGetsTheCategoryOfHisSexAndBirthYear) {
    // Row 1 is men born 2000 to 2010 named Benjamin; row 2 has sex -1 and is named Invité.
    // COMPETITORS_CATEGORY_UPDATE is 1.
    OpenEvent({{"COMPETITORS_CATEGORY1_SEX", "1"},
               {"COMPETITORS_CATEGORY1_YEAR_MIN", "2000"},
               {"COMPETITORS_CATEGORY1_YEAR_MAX", "2010"},
               {"COMPETITORS_CATEGORY1_NAME", "Benjamin"},
               {"COMPETITORS_CATEGORY2_SEX", "-1"},
               {"COMPETITORS_CATEGORY2_NAME", "Invité"},
               {"COMPETITORS_CATEGORY_UPDATE", "1"}});
    TDbCompetitors& table = Table();
    const int boy = Add({{4, u"MARTIN"}, {5, u"Léo"}, {8, u"1"}, {9, u"2005"}});
    const int guest = Add({{4, u"DURAND"}, {8, u"1"}, {9, u"2005"}, {10, u"Invité"}});
    // The girl fits neither row, so her entered category is replaced by an empty one; the guest's
    // entered "Invité" matches row 2 and stays.
    const int girl = Add({{4, u"PETIT"}, {8, u"2"}, {9, u"2005"}, {10, u"Ancienne"}});
    EXPECT_EQ(table.FieldText(boy, 10), u"Benjamin");
    EXPECT_EQ(table.FieldText(guest, 10), u"Invité");
    EXPECT_EQ(table.FieldText(girl, 10), u""); // named rows, none fits

    // An update keeps the category; the update rule computes it from what
    // the values lack.
    table.UpdateRecordChecked(boy, {{9, u"1980"}});
    EXPECT_EQ(table.FieldText(boy, 10), u"Benjamin");
    TQXFieldTextMap values = {{9, u"1980"}};
    // The given values are merged with the stored record before matching: the boy at 1980 fits no
    // row, while the girl given sex 1 and her stored 2005 fits Benjamin.
    table.UpdateCategory(boy, values);
    EXPECT_EQ(values[10], u"");
    values = {{8, u"1"}};
    table.UpdateCategory(girl, values);
    EXPECT_EQ(values[10], u"Benjamin");

    // No named row: the category stays as entered.
    SetParameters({{"COMPETITORS_CATEGORY1_NAME", ""},
                   {"COMPETITORS_CATEGORY2_NAME", ""},
                   {"COMPETITORS_CATEGORY_UPDATE", "2"}});
    // With both row names empty, the entered "Libre" is kept.
    const int free = Add({{4, u"BLANC"}, {8, u"1"}, {9, u"2005"}, {10, u"Libre"}});
    EXPECT_EQ(table.FieldText(free, 10), u"Libre");
}

TEST_F(CompetitorsTest, DeletingACompetitorDeletesHisLicenceCodes) {
    OpenEvent({{"LEVEL", "1"}}); // a national FFS event: the ticket field exists
    TDbCompetitors& table = Table();
    // Licence code field 1 holds the competitor index and field 4 the code, stored in C_TIC_CODE.
    TDbLicenceCodes& codes = *Context().GetDbLicenceCodes();
    const int leaving = Add({{1, u"1"}, {4, u"MARTIN"}});
    const int staying = Add({{1, u"2"}, {4, u"DURAND"}});
    // Three codes belong to the leaving competitor and one to the staying one.
    for (const char16_t* code : {u"FFS1", u"TIC61001", u"LCN7"})
        codes.AddRecord({{1, platform::AsciiToWide(Dec(leaving))}, {4, code}}, 0);
    codes.AddRecord({{1, platform::AsciiToWide(Dec(staying))}, {4, u"FFS2"}}, 0);

    table.DeleteRecord(leaving);
    // Only the staying competitor's code is left after the delete.
    EXPECT_EQ(other.QueryValue("SELECT group_concat(C_TIC_CODE) FROM TLICENCECODES"), "FFS2");
    EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM TCOMPETITORS"), "1");
    EXPECT_EQ(table.FieldText(staying, 17), u"1");
}

// A table that holds its parameters table frees it when it is replaced and
// when it goes; one it was only lent stays.
class TrackedParameters : public TQXDbParameters {
public:
    // Table name and caption are fixed; the flag reference must outlive the object, so every flag
    // is declared before any tracked table.
    explicit TrackedParameters(bool& deleted)
        : TQXDbParameters(false, "TPARAMETERS", "Parameters"), deleted_(deleted) {}
    // Sets the caller's flag so the test can see exactly when the competitor table frees this
    // object.
    ~TrackedParameters() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST_F(CompetitorsTest, AnOwnedParametersTableGoesWithItsTable) {
    bool first = false, second = false, lent = false, last = false;
    TrackedParameters lentTable(lent);
    {
        // A table built directly rather than taken from the context, so its destruction at the
        // closing brace can be observed.
        TDbCompetitors table(false, "TX", &Context(), nullptr);
        table.AttachParametersTable(new TrackedParameters(first), true);
        // Attaching an owned table frees the previously owned one: first goes, second stays.
        table.AttachParametersTable(new TrackedParameters(second), true);
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        // Lending a table frees the owned second one and keeps the lent one without taking
        // ownership.
        table.SetParametersTable(&lentTable);
        EXPECT_TRUE(second);
        EXPECT_EQ(table.ParametersTable(), &lentTable);
        // Lending the same table again is expected to change nothing; the next attach makes last
        // owned.
        table.SetParametersTable(&lentTable);
        table.AttachParametersTable(new TrackedParameters(last), true);
    }
    // Leaving the block freed the owned last table, while the lent one is still alive and is
    // destroyed later by the test itself.
    EXPECT_FALSE(lent);
    EXPECT_TRUE(last);
}

} // namespace
