#pragma once
// TDbLicenceCodes: the event's table TLICENCECODES. Each record ties one
// federation race-licence or day-ticket code to a competitor record of
// TCOMPETITORS: which competitor (C_COMP_IDX), the date, the heat that used
// the code (0 while unused), the code itself and its type. Type 1 with heat 0
// is a code reserved and not yet used.
//
// The table keeps the competitors' ticket field (field 17) in step: "1" while
// a competitor holds at least one code here, "0" once his last one went.
// Its fields carry no settings: all ten are in use, none can be switched or
// captioned.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/parameterstable.h"

class TParameters;
class TQXDbParameters;

class TDbLicenceCodes : public TQXDbCompetitors {
public:
    static constexpr int FieldCountValue = 10;

    // The parameters table is not owned (see AttachParametersTable).
    TDbLicenceCodes(bool readOnly, const AnsiString& tableName, TParameters* context,
                    TQXDbParameters* parameters);
    ~TDbLicenceCodes() override;

    int NumberField() const override { return 0; }
    int FirstNameField() const override { return 0; }
    int NameField() const override { return 0; }
    int Transponder1Field() const override { return 0; }
    int Transponder2Field() const override { return 0; }
    int CodeField() const override { return 0; }
    int SexField() const override { return 0; }
    int YearField() const override { return 0; }
    int CategoryField() const override { return 0; }
    // The ticket field: the code.
    int RoleField3() const override { return TicketCodeField(); }

    TQXDbParameters* ParametersTable() const override { return parameters_.Get(); }
    void SetParametersTable(TQXDbParameters* parameters) override;

    bool IsFieldAvailable(int field) const override;
    AnsiString ColumnName(int field) const override;
    WideString DefaultCaption(int) const override { return WideString(); }
    WideString Caption(int field) const override { return DefaultCaption(field); }
    void SetCaption(int, const WideString&) override {}
    bool CanSwitchField(int) const override { return false; }
    bool IsFieldActive(int field) const override { return IsFieldAvailable(field); }
    void SetFieldActive(int, bool) override {}
    bool CanSwitchFieldOption(int) const override { return false; }
    bool FieldOption(int) const override { return true; }
    void SetFieldOption(int, bool) override {}
    TQXDbCompetitorsFieldType FieldType(int field) const override;
    WideString DefaultValue(int) const override { return WideString(); }
    int DisplayWidth(int) const override { return 8; }
    int MaxLength(int) const override { return 30; }
    int Decimals(int) const override { return 0; }
    bool CanChangeDecimals(int) const override { return false; }
    void SetDecimals(int, int) override {}
    int MinValue(int) const override { return 0; }
    int MaxValue(int field) const override;
    void ValueList(int, TQXListRef<int, WideString>&) const override {}
    AnsiString DisplayPattern(int) const override { return AnsiString(); }
    bool CheckUniqueOnWrite() const override { return false; }
    bool IsUniqueField(int) const override { return false; }
    int SortField1() const override { return 0; }
    int SortField2() const override { return 0; }

    // The competitor's ticket field goes to "0" when his last code goes.
    void BeforeDelete(int key) override;
    // The competitor's ticket field goes to "1".
    void AfterAdd(TQXFieldTextMap& values) override;

    TQXCompetitorsFilter* NewFilter() const override;

    // Replaces the parameters table, deleting the current one when owned.
    virtual void AttachParametersTable(TQXDbParameters* parameters, bool owned);
    virtual int CompetitorField() const { return 1; }
    virtual int DateField() const { return 2; }
    virtual int UsedByHeatField() const { return 3; }
    virtual int TicketTypeField() const { return 5; }
    int TicketCodeField() const { return 4; }

    // The code of the given type that the competitor record holds, the one
    // stored last when there are several; empty when none.
    WideString GetTicketCode(int competitor, int type);

private:
    // The competitors whose ticket field follows this table.
    TQXDbCompetitors* Competitors() const;

    TParameters* context_;
    TParametersTableHolder parameters_;
};
