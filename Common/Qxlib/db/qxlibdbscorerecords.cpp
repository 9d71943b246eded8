/*
 * Names the score table's columns, builds its CREATE TABLE statement, and keeps an in-memory index
 * from competitor number to the lines of its rows. AfterReload rebuilds the index from every row,
 * AfterNumberChanged redoes one number and AfterAdd appends the last row; each first runs the
 * base's hook. Index lookups read memory only, while ScoreOf queries the database.
 */
#include "Common/Qxlib/db/qxlibdbscorerecords.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <string>

TQXDbScoreRecords::TQXDbScoreRecords(bool readOnly, const AnsiString& tableName)
    : TQXDbCustomTimeRecords(ColumnTotal, readOnly, tableName) {}

TQXDbScoreRecords::~TQXDbScoreRecords() = default;

AnsiString TQXDbScoreRecords::ColumnName(int column) const {
    switch (column) {
    case ColumnStatus:
        return "C_STATUS";
    case ColumnJudge:
        return "C_JUDGE";
    case ColumnTransponderNum:
        return "C_TRANSPONDER_NUM";
    case ColumnTransponderInfos:
        return "C_TRANSPONDER_INFOS";
    case ColumnInfo1:
        return "C_INFO1";
    case ColumnInfo2:
        return "C_INFO2";
    }
    // Score columns 3 to 17: column 5 gives 5 - 3 + 1 = 3, so C_SCORE_3. Any other column gets an
    // empty name.
    if (column >= ColumnFirstScore && column < ColumnFirstScore + ScoreCount)
        return "C_SCORE_" + std::to_string(column - ColumnFirstScore + 1);
    return AnsiString();
}

bool TQXDbScoreRecords::CreateTable() {
    AnsiString statement =
        "CREATE TABLE " + TableName() + " (C_LINE INTEGER NOT NULL, C_NUM INTEGER";
    // Data columns follow C_LINE and C_NUM in ColumnName's order, so the base's Load reads column
    // c from result column c + 2.
    for (int c = 1; c <= ColumnTotal; ++c)
        statement +=
            ", " + ColumnName(c) + (c == ColumnTransponderNum ? " VARCHAR(20)" : " INTEGER");
    return CreateTableOnce(TableName(), statement + ", PRIMARY KEY(C_LINE))");
}

// ---------------------------------------------------------------------------
// Number index

bool TQXDbScoreRecords::IsIndexed(int line) const {
    // Number 0 marks a row without a competitor, so it stays out of the index.
    return NumberAt(line) != 0 && StatusAt(line) != StatusNotIndexed;
}

// operator[] creates the number's vector on first use; appending keeps it ascending only when
// lines arrive in order.
void TQXDbScoreRecords::IndexLine(int line) { linesOfNumber_[NumberAt(line)].push_back(line); }

void TQXDbScoreRecords::AfterReload() {
    TQXDbCustomTimeRecords::AfterReload();
    linesOfNumber_.clear();
    for (int i = 1; i <= RowCount(); ++i)
        if (IsIndexed(i))
            IndexLine(i);
}

void TQXDbScoreRecords::AfterNumberChanged(int number) {
    TQXDbCustomTimeRecords::AfterNumberChanged(number);
    // A row whose status became StatusNotIndexed drops out here; one that left that status comes
    // back.
    linesOfNumber_.erase(number);
    for (int i = 1; i <= RowCount(); ++i)
        if (NumberAt(i) == number && IsIndexed(i))
            IndexLine(i);
}

void TQXDbScoreRecords::AfterAdd() {
    TQXDbCustomTimeRecords::AfterAdd();
    const int line = RowCount();
    if (line > 0 && IsIndexed(line))
        IndexLine(line);
}

int TQXDbScoreRecords::LineCountOfNumber(int number) const {
    auto it = linesOfNumber_.find(number);
    return (number == 0 || it == linesOfNumber_.end()) ? 0 : static_cast<int>(it->second.size());
}

int TQXDbScoreRecords::LineOfNumber(int number, int k) const {
    // Any k outside 1 to the count answers 0, so at() below only runs for a number that has an
    // entry.
    if (k < 1 || k > LineCountOfNumber(number))
        return 0;
    return linesOfNumber_.at(number)[static_cast<size_t>(k - 1)];
}

int TQXDbScoreRecords::FirstLineOfNumber(int number) const { return LineOfNumber(number, 1); }

int TQXDbScoreRecords::LastLineOfNumber(int number) const {
    return LineOfNumber(number, LineCountOfNumber(number));
}

uint8_t TQXDbScoreRecords::StatusAt(int line) const {
    // Text that is not a number reads as 0; status "257" gives 257 & 0xFF = 1.
    return static_cast<uint8_t>(StrToIntDef(TextAt(line, ColumnStatus), 0) & 0xFF);
}

// ---------------------------------------------------------------------------
// Direct lookup

int TQXDbScoreRecords::ScoreOf(int number, int judge, int scoreIndex) const {
    if (scoreIndex < 1 || scoreIndex > ScoreCount)
        return 0;
    const AnsiString statement =
        "SELECT " + ColumnName(scoreIndex + ColumnFirstScore - 1) + " FROM " + TableName() +
        " WHERE C_NUM =" + std::to_string(number) + " AND C_JUDGE =" + std::to_string(judge) + ";";
    return StrToIntDef(QueryValue(statement), 0);
}
