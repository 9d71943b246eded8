#pragma once
// TQXDbScoreRecords: the judges' scores of one heat of a judged event, one
// table per heat ("TSCORERECORDS_HEAT" and the heat number). Each row in line
// order holds one judge's scores for one competitor: data columns 1 C_STATUS,
// 2 C_JUDGE, 3 to 17 C_SCORE_1 to C_SCORE_15, 18 C_TRANSPONDER_NUM,
// 19 C_TRANSPONDER_INFOS, 20 C_INFO1, 21 C_INFO2.
//
// An index from each competitor number to the lines of its rows (rows whose
// status is 1 left out) follows the memory rows through the hooks of the
// base.

#include "Common/Qxlib/db/qxlibdbtimerecords.h"

#include <cstdint>
#include <map>
#include <vector>

class TQXDbScoreRecords : public TQXDbCustomTimeRecords {
public:
    static constexpr int ColumnStatus = 1;
    static constexpr int ColumnJudge = 2;
    static constexpr int ColumnFirstScore = 3; // score k is column k + 2
    static constexpr int ScoreCount = 15;
    static constexpr int ColumnTransponderNum = 18;
    static constexpr int ColumnTransponderInfos = 19;
    static constexpr int ColumnInfo1 = 20;
    static constexpr int ColumnInfo2 = 21;
    static constexpr int ColumnTotal = 21;
    // Rows with this status stay out of the number index.
    static constexpr int StatusNotIndexed = 1;

    TQXDbScoreRecords(bool readOnly, const AnsiString& tableName);
    ~TQXDbScoreRecords() override;

    AnsiString ColumnName(int column) const override;
    void AfterReload() override;
    void AfterNumberChanged(int number) override;
    void AfterAdd() override;
    // Outside a transaction and when the table is missing, creates it in a
    // transaction of its own; true when it did. The counter does not move.
    bool CreateTable() override;

    // The indexed lines of a number, ascending; 0 for number 0 and numbers
    // without indexed rows.
    virtual int LineCountOfNumber(int number) const;
    virtual int LineOfNumber(int number, int k) const;
    virtual int FirstLineOfNumber(int number) const;
    virtual int LastLineOfNumber(int number) const;
    // The low byte of the row's status (0 outside the rows).
    virtual uint8_t StatusAt(int line) const;

    // One score (index 1 to 15) of a competitor and a judge, read from the
    // database; 0 when there is no such row or no such score.
    int ScoreOf(int number, int judge, int scoreIndex) const;

private:
    bool IsIndexed(int line) const;
    void IndexLine(int line);

    std::map<int, std::vector<int>> linesOfNumber_;
};
