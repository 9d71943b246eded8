/*
 * Checks TQXDbScoreRecords, a table of numbered lines that each hold a competitor number, a
 * status, a judge and fifteen scores. The checks use two connections: SetUp makes the table
 * through `db`, and rows are written from `other` as the timing program writes them. After a load,
 * the rows are read back through the per-number index. That index lists a number's lines in line
 * order and leaves out number 0 and lines whose status reads 1. Later tests edit, add, move and
 * delete lines and check the index after each change, while ScoreOf is checked on its own, with no
 * load at all.
 */
#include "Common/Qxlib/db/qxlibdbscorerecords.h"

#include "tests/support/db_fixtures.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const AnsiString kTable = "TSCORERECORDS_HEAT2";

class ScoreRecordsTest : public TwoConnectionsTest {
protected:
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        scores.SetDb(&db);
        // CreateTable answers false when the table already exists (see the first test), so a table
        // left over from before would stop the test here.
        ASSERT_TRUE(scores.CreateTable());
    }

    // The timing program's rows: number, status, judge, first score.
    void ForeignRows(const std::vector<std::vector<AnsiString>>& rows) {
        // C_LINE counts from 1 in the order given, so the nth row becomes line n. C_SCORE_2 gets
        // the first score with a 5 appended, so a score of "30" stores 30 and 305, which ScoreOf
        // reads back below.
        int line = 0;
        for (const auto& row : rows)
            ForeignWrite(other, kTable,
                         {"INSERT INTO " + kTable +
                          " (C_LINE, C_NUM, C_STATUS, C_JUDGE, C_SCORE_1, C_SCORE_2) VALUES('" +
                          Dec(++line) + "','" + row[0] + "','" + row[1] + "','" + row[2] + "','" +
                          row[3] + "','" + row[3] + "5')"});
    }
    // Gathers a number's lines by asking the index for positions 1 up to its count, so the result
    // keeps the index's order and is empty for a number with no lines.
    std::vector<int> LinesOf(int number) {
        std::vector<int> lines;
        for (int k = 1; k <= scores.LineCountOfNumber(number); ++k)
            lines.push_back(scores.LineOfNumber(number, k));
        return lines;
    }

    TQXDbScoreRecords scores{false, kTable};
};

using Lines = std::vector<int>;

} // namespace

// The expected statement is built column by column, C_SCORE_1 to C_SCORE_15, and compared with the
// statement the database reports for the table.
TEST_F(ScoreRecordsTest, TableHasTheExactLayoutAndIsCreatedOnce) {
    AnsiString expected =
        "CREATE TABLE " + kTable +
        " (C_LINE INTEGER NOT NULL, C_NUM INTEGER, C_STATUS INTEGER, C_JUDGE INTEGER";
    for (int k = 1; k <= 15; ++k)
        expected += ", C_SCORE_" + Dec(k) + " INTEGER";
    expected += ", C_TRANSPONDER_NUM VARCHAR(20), C_TRANSPONDER_INFOS INTEGER, C_INFO1 INTEGER, "
                "C_INFO2 INTEGER, PRIMARY KEY(C_LINE))";
    EXPECT_EQ(CreateStatement(other, kTable), expected);
    // Creating the table leaves its update counter at 0.
    EXPECT_EQ(other.GetUpdateValue(kTable), 0);
    EXPECT_FALSE(scores.CreateTable());

    // Inside a transaction the caller opened, CreateTable of a new table answers false, and after
    // the rollback the other connection finds no such table.
    TQXDbScoreRecords second(false, "TSCORERECORDS_HEAT3");
    second.SetDb(&db);
    db.BeginTransaction();
    EXPECT_FALSE(second.CreateTable());
    db.Rollback();
    EXPECT_FALSE(other.TableExists("TSCORERECORDS_HEAT3"));
}

TEST_F(ScoreRecordsTest, ColumnNames) {
    // Column numbers start at the status: 1 and 2 are status and judge, score k sits at k + 2 (17
    // is C_SCORE_15), 18 to 21 are the trailing columns, and 0 or 22 give an empty name.
    const std::pair<int, const char*> cases[] = {
        {1, "C_STATUS"},
        {2, "C_JUDGE"},
        {3, "C_SCORE_1"},
        {17, "C_SCORE_15"},
        {18, "C_TRANSPONDER_NUM"},
        {19, "C_TRANSPONDER_INFOS"},
        {20, "C_INFO1"},
        {21, "C_INFO2"},
        {0, ""},
        {22, ""},
    };
    for (const auto& [column, name] : cases)
        EXPECT_EQ(scores.ColumnName(column), name) << column;
}

TEST_F(ScoreRecordsTest, IndexAfterLoad) {
    ForeignRows({{"7", "0", "1", "10"},
                 {"9", "0", "1", "20"},
                 {"7", "0", "2", "30"},
                 {"0", "0", "1", "40"},
                 {"8", "1", "1", "50"}});
    ASSERT_TRUE(scores.Load());
    EXPECT_EQ(scores.LineCountOfNumber(7), 2);
    EXPECT_EQ(scores.LineOfNumber(7, 2), 3);
    EXPECT_EQ(scores.FirstLineOfNumber(9), 2);
    EXPECT_EQ(scores.LastLineOfNumber(7), 3);
    EXPECT_EQ(scores.LineOfNumber(7, 3), 0);
    EXPECT_EQ(scores.LineOfNumber(7, 0), 0);
    // Number 0 and rows of status 1 are in no list.
    EXPECT_EQ(scores.LineCountOfNumber(0), 0);
    EXPECT_EQ(scores.LineCountOfNumber(8), 0);
    EXPECT_EQ(scores.LastLineOfNumber(8), 0);
    EXPECT_EQ(scores.FirstLineOfNumber(99), 0);
    EXPECT_EQ(scores.StatusAt(5), 1);
    EXPECT_EQ(scores.StatusAt(6), 0);
}

TEST_F(ScoreRecordsTest, StatusIsTheLowByte) {
    ForeignRows({{"7", "257", "1", "0"}, {"7", "256", "1", "0"}, {"7", "x", "1", "0"}});
    ASSERT_TRUE(scores.Load());
    EXPECT_EQ(scores.StatusAt(1), 1);
    EXPECT_EQ(scores.StatusAt(2), 0);
    EXPECT_EQ(scores.StatusAt(3), 0);
    EXPECT_EQ(LinesOf(7), Lines({2, 3}));
}

TEST_F(ScoreRecordsTest, IndexFollowsStatusAndNumberChanges) {
    ForeignRows({{"7", "0", "1", "10"}, {"9", "0", "1", "20"}, {"7", "0", "2", "30"}});
    ASSERT_TRUE(scores.Load());

    scores.SetValue(1, 1, "1");
    EXPECT_EQ(LinesOf(7), Lines({3}));
    scores.SetValues(1, {{1, "0"}, {3, "11"}});
    EXPECT_EQ(LinesOf(7), Lines({1, 3}));

    // Changing a line's number moves it from one list to the other; number 0 takes it out of every
    // list.
    scores.SetNumber(2, 7);
    EXPECT_EQ(scores.LineCountOfNumber(9), 0);
    EXPECT_EQ(LinesOf(7), Lines({1, 2, 3}));
    scores.SetNumber(3, 0);
    EXPECT_EQ(LinesOf(7), Lines({1, 2}));
}

TEST_F(ScoreRecordsTest, IndexFollowsAddsMovesAndDeletes) {
    ForeignRows({{"7", "0", "1", "10"}, {"9", "0", "1", "20"}, {"7", "0", "2", "30"}});
    ASSERT_TRUE(scores.Load());

    scores.Delete(1);
    EXPECT_EQ(LinesOf(7), Lines({2}));
    EXPECT_EQ(LinesOf(9), Lines({1}));

    scores.Add(9, {{1, "0"}});
    scores.Add(9, {{1, "1"}});
    scores.Add(0, {});
    EXPECT_EQ(LinesOf(9), Lines({1, 3}));

    scores.Move(3, -2);
    EXPECT_EQ(LinesOf(9), Lines({1, 2}));
    EXPECT_EQ(LinesOf(7), Lines({3}));
    scores.Insert(1, 7, {});
    EXPECT_EQ(LinesOf(7), Lines({1, 4}));

    scores.DeleteAll();
    EXPECT_EQ(scores.LineCountOfNumber(7), 0);
}

TEST_F(ScoreRecordsTest, ScoreOfReadsTheDatabase) {
    // No Load happens here; ScoreOf(number, judge, score) is answered from the rows the other
    // connection wrote.
    ForeignRows({{"7", "0", "1", "10"}, {"7", "0", "2", "30"}});
    EXPECT_EQ(scores.ScoreOf(7, 2, 1), 30);
    EXPECT_EQ(scores.ScoreOf(7, 2, 2), 305);
    EXPECT_EQ(scores.ScoreOf(7, 2, 3), 0);  // NULL
    EXPECT_EQ(scores.ScoreOf(7, 3, 1), 0);  // no such judge
    EXPECT_EQ(scores.ScoreOf(8, 1, 1), 0);  // no such competitor
    EXPECT_EQ(scores.ScoreOf(7, 1, 16), 0); // not a score
    EXPECT_EQ(scores.ScoreOf(7, 1, 0), 0);
    EXPECT_EQ(scores.RowCount(), 0); // memory is not used
}
