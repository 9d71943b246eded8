#pragma once
// TQXDbTimeInfos: the time-info table of one heat (or one run of a heat).
// For every bib one row of 30 fields: 1 status, 2 time, 3 penalty, 4 to 12
// intermediate times 1 to 9, 13 to 21 speeds 1 to 9, 22 to 29 data values 1
// to 8, 30 the reason text (at most 45 characters).
//
// Times are integer milliseconds, read back cut to the table's time
// precision; speeds are integers in thousandths of the speed unit, read back
// cut to the table's speed decimals. The stored values are never cut.
//
// Status codes: 0 valid, 1 did not start, 2 did not finish, 3 disqualified.
// The status maximum and the value list stay virtual so that a derived table
// can admit further codes.

#include "Common/Qxlib/db/qxlibdbcustomtimeinfos.h"

class TQXDbTimeInfos : public TQXDbCustomTimeInfos {
public:
    static constexpr int FieldStatus = 1;
    static constexpr int FieldTime = 2;
    static constexpr int FieldPenalty = 3;
    static constexpr int FieldFirstInter = 4;  // intermediate n is field n + 3
    static constexpr int FieldFirstSpeed = 13; // speed n is field n + 12
    static constexpr int FieldFirstData = 22;  // data value n is field n + 21
    static constexpr int FieldReason = 30;
    static constexpr int FieldTotal = 30;
    static constexpr int InterCount = 9;
    static constexpr int SpeedCount = 9;
    static constexpr int DataCount = 8;
    static constexpr int ReasonLength = 45;

    TQXDbTimeInfos(bool readOnly, const AnsiString& tableName);
    ~TQXDbTimeInfos() override;

    AnsiString FieldName(int field) const override;
    WideString FieldCaption(int field) const override;
    int FieldKind(int field) const override;
    bool FieldEnabled(int field) const override;
    bool FieldEditable(int field) const override;
    int FieldLength(int field) const override;
    int FieldMin(int field) const override;
    int FieldMax(int field) const override;
    int FieldDecimals(int field) const override;
    int FieldDefault(int field) const override;
    void FieldValueList(int field, TQXCodeTexts& list) const override;
    int StatusField() const override { return FieldStatus; }
    int StatusCodeDns() const override { return 1; }
    int StatusCodeDnf() const override { return 2; }
    int StatusCodeDsq() const override { return 3; }

    // The competitor is noted to the application before any value is
    // written for a bib.
    void SetValue(int bib, int field, const AnsiString& text) override;
    void SetValues(int bib, const TQXFieldValues& values) override;

    TQXTimeInfosEditor* CreateEditDialog(int bib, TQXDbCompetitors* competitors,
                                         bool restricted) override;

    // Makes the record editor edit the penalty as a race time.
    virtual void SetPenaltyIsTime() { penaltyIsTime_ = true; }

    virtual int TimeOf(int bib) const;
    virtual int PenaltyOf(int bib) const;
    // Subtracted from time plus penalty by the rankings that use it.
    virtual int CorrectionOf(int /*bib*/) const { return 0; }
    // n from 1 to 9 (data values: 1 to 8); 0 for any other n.
    virtual int InterOf(int bib, int n) const;
    virtual int SpeedOf(int bib, int n) const;
    virtual int DataOf(int bib, int n) const;
    virtual WideString ReasonOf(int bib) const;

    virtual void SetTime(int bib, int value);
    virtual void SetPenalty(int bib, int value);
    // n outside the range of its kind writes nothing.
    virtual void SetInter(int bib, int n, int value);
    virtual void SetSpeed(int bib, int n, int value);
    virtual void SetData(int bib, int n, int value);
    // Cut to 45 characters.
    virtual void SetReason(int bib, const WideString& text);

private:
    bool penaltyIsTime_ = false;
};
