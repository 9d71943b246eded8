/*
 * Checks two video tables through their shared competitors-style interface: the SQL layout and
 * index each one creates, the metadata reported for each field, the uniqueness of encoder numbers,
 * filtering on a flag, and how zero values are displayed. Both tables write through the fixture's
 * db connection, and schema text and row counts are read back through the second connection,
 * other, so the checks see what reached the database.
 */
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbvideoencoder.h"
#include "Common/Qxlib/db/qxlibdbvideorecorder.h"
#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The first constructor argument matches the named columns after C_IDX: 4 for the encoder, C_NUM
// to C_I04, and 5 for the recorder, C_STARTHOUR to C_I05.
class VideoTablesTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        encoder.SetDb(&db);
        recorder.SetDb(&db);
        // Both tables are created in SetUp, so every test starts from empty tables with their
        // indexes.
        ASSERT_TRUE(encoder.CreateTable());
        ASSERT_TRUE(recorder.CreateTable());
    }
    AnsiString IndexStatement(const AnsiString& index) {
        // sqlite_master is SQLite's catalog; its sql column holds the statement that created the
        // named index.
        return other.QueryValue("SELECT sql FROM sqlite_master WHERE type='index' AND name='" +
                                index + "'");
    }

    TQXDbVideoEncoder encoder{4, false, "TVIDEOENCODER"};
    TQXDbVideoRecorder recorder{5, false, "TVIDEORECORDER"};
};

} // namespace

TEST_F(VideoTablesTest, TablesAndIndexesHaveTheirLayouts) {
    // C_IDX is the integer primary key, and columns past the named ones are C_I followed by the
    // two-digit field number.
    EXPECT_EQ(CreateStatement(other, "TVIDEOENCODER"),
              "CREATE TABLE TVIDEOENCODER (C_IDX INTEGER NOT NULL, C_NUM INTEGER, C_ISENCODED "
              "INTEGER, C_ISUPLOADED INTEGER, C_I04 INTEGER, PRIMARY KEY(C_IDX))");
    // Each table has one index, on the column of field 1.
    EXPECT_EQ(IndexStatement("I1TVIDEOENCODER"),
              "CREATE INDEX I1TVIDEOENCODER ON TVIDEOENCODER (C_NUM)");
    EXPECT_EQ(CreateStatement(other, "TVIDEORECORDER"),
              "CREATE TABLE TVIDEORECORDER (C_IDX INTEGER NOT NULL, C_STARTHOUR INTEGER, "
              "C_STOPHOUR INTEGER, C_FILENAME VARCHAR(510), C_I04 INTEGER, C_I05 INTEGER, "
              "PRIMARY KEY(C_IDX))");
    EXPECT_EQ(IndexStatement("I1TVIDEORECORDER"),
              "CREATE INDEX I1TVIDEORECORDER ON TVIDEORECORDER (C_STARTHOUR)");
    // ClassName reports TQXDbCompetitors rather than a video class name.
    EXPECT_EQ(encoder.ClassName(), "TQXDbCompetitors");
}

TEST_F(VideoTablesTest, FieldDefinitions) {
    struct Case {
        TQXDbVideoTable* table;
        int field;
        const char* column;
        TQXDbCompetitorsFieldType type;
        int width;
    };
    // Each row gives the field number, column name, type and display width; recorder field 12
    // still has a column name although the table has 5 fields.
    const Case cases[] = {
        {&encoder, 1, "C_NUM", qftDecimal, 10},        {&encoder, 2, "C_ISENCODED", qftBoolean, 2},
        {&encoder, 3, "C_ISUPLOADED", qftBoolean, 2},  {&encoder, 4, "C_I04", qftDecimal, 8},
        {&recorder, 1, "C_STARTHOUR", qftInteger, 10}, {&recorder, 2, "C_STOPHOUR", qftInteger, 10},
        {&recorder, 3, "C_FILENAME", qftText, 32},     {&recorder, 12, "C_I12", qftDecimal, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(c.table->ColumnName(c.field), c.column);
        EXPECT_EQ(c.table->FieldType(c.field), c.type);
        EXPECT_EQ(c.table->DisplayWidth(c.field), c.width);
        // Every field listed shares the remaining attributes: 255 characters, no decimals, range 0
        // to the largest 32-bit int, and empty caption, default and pattern.
        EXPECT_EQ(c.table->MaxLength(c.field), 255);
        EXPECT_EQ(c.table->Decimals(c.field), 0);
        EXPECT_EQ(c.table->MinValue(c.field), 0);
        EXPECT_EQ(c.table->MaxValue(c.field), 2147483647);
        EXPECT_EQ(c.table->Caption(c.field), u"");
        EXPECT_EQ(c.table->DefaultValue(c.field), u"");
        EXPECT_EQ(c.table->DisplayPattern(c.field), "");
        EXPECT_TRUE(c.table->FieldOption(c.field));
        EXPECT_FALSE(c.table->CanSwitchField(c.field));
    }
    // Only encoder field 1 is unique; the recorder's start hour, also field 1, is not.
    EXPECT_TRUE(encoder.IsUniqueField(1));
    EXPECT_FALSE(encoder.IsUniqueField(2));
    EXPECT_FALSE(recorder.IsUniqueField(1));
    // Recorder field 5 is active; field 6 is past its fields and is not available, nor is encoder
    // field 0.
    EXPECT_TRUE(recorder.IsFieldActive(5));
    EXPECT_FALSE(recorder.IsFieldAvailable(6));
    EXPECT_FALSE(encoder.IsFieldAvailable(0));
    for (TQXDbVideoTable* table :
         {static_cast<TQXDbVideoTable*>(&encoder), static_cast<TQXDbVideoTable*>(&recorder)}) {
        // Both tables use field 1 as the number, and the ten other role fields sum to 0.
        EXPECT_EQ(table->NumberField(), 1);
        EXPECT_EQ(table->NameField() + table->FirstNameField() + table->Transponder1Field() +
                      table->Transponder2Field() + table->CodeField() + table->SexField() +
                      table->YearField() + table->CategoryField() + table->SortField1() +
                      table->SortField2(),
                  0);
        // CheckUniqueOnWrite is false on both tables, yet AddRecord below still refuses a repeated
        // encoder number.
        EXPECT_FALSE(table->CheckUniqueOnWrite());
    }

    TQXDbParameters settings(false, "TPARAMETERS", "");
    // There is no parameters table until one is set, and the pointer that was set is the one
    // returned.
    EXPECT_EQ(encoder.ParametersTable(), nullptr);
    encoder.SetParametersTable(&settings);
    EXPECT_EQ(encoder.ParametersTable(), &settings);
}

TEST_F(VideoTablesTest, EncoderNumbersAreUnique) {
    // A second number 12 throws; the key AddRecord returned for 12 is the one FindByNumber finds.
    const int first = encoder.AddRecord({{1, u"12"}, {2, u"1"}}, 0);
    EXPECT_THROW(encoder.AddRecord({{1, u"12"}}, 0), TQXDbException);
    encoder.AddRecord({{1, u"0"}}, 0);
    encoder.AddRecord({{1, u"0"}}, 0); // 0 is no number: never a conflict
    EXPECT_EQ(encoder.FindByNumber(12), first);
    EXPECT_EQ(RowsIn(other, "TVIDEOENCODER"), 3);

    // Recorder start hours may repeat, so both recordings are stored.
    recorder.AddRecord({{1, u"36000000"}, {3, u"run1.mp4"}}, 0);
    recorder.AddRecord({{1, u"36000000"}, {3, u"run2.mp4"}}, 0);
    EXPECT_EQ(RowsIn(other, "TVIDEORECORDER"), 2);
}

TEST_F(VideoTablesTest, FilterOnTheEncodedFlag) {
    // The condition field 2 equal to 1 keeps a and c whatever field 3 holds, drops the row with 0,
    // and Select fills keys in that order.
    const int a = encoder.AddRecord({{1, u"1"}, {2, u"1"}}, 0);
    encoder.AddRecord({{1, u"2"}, {2, u"0"}}, 0);
    const int c = encoder.AddRecord({{1, u"3"}, {2, u"1"}, {3, u"1"}}, 0);
    // NewFilter returns a filter the test must delete, which the unique_ptr does.
    std::unique_ptr<TQXCompetitorsFilter> filter(encoder.NewFilter());
    filter->AddCondition(2, cfoEqual, u"1");
    TQXList2<int> keys;
    TQXList2<int> sort;
    encoder.Select(keys, sort, filter.get());
    EXPECT_EQ(Items(keys), std::vector<int>({a, c}));
}

TEST_F(VideoTablesTest, ZeroValuesShowEmptyFromField3On) {
    // Encoder field 3 holding 0 shows empty, while field 1 shows 12 and field 4 shows 7.
    const int key = encoder.AddRecord({{1, u"12"}, {2, u"0"}, {3, u"0"}, {4, u"7"}}, 0);
    EXPECT_EQ(encoder.FieldDisplayText(key, 1), u"12");
    EXPECT_EQ(encoder.FieldDisplayText(key, 3), u"");
    EXPECT_EQ(encoder.FieldDisplayText(key, 4), u"7");

    const int recording =
        recorder.AddRecord({{1, u"36000000"}, {2, u"0"}, {3, u"finish.mp4"}, {4, u"0"}}, 0);
    EXPECT_EQ(recorder.FieldDisplayText(recording, 3), u"finish.mp4");
    EXPECT_EQ(recorder.FieldDisplayText(recording, 4), u"");
}
