#pragma once
// TQXDbVideoTable: what the two video record tables (encoder and recorder)
// answer alike. Field 1 is the number field; no field plays another role,
// none has a caption, a value list or a display pattern; every field is
// available and active; the writes check no names. Fields from 4 on are
// decimal numbers named "C_I04", "C_I05", ...; the concrete tables name and
// type fields 1 to 3. The owner gives the table name and the field count.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

class TQXDbVideoTable : public TQXDbCompetitors {
public:
    TQXDbVideoTable(int fieldCount, bool readOnly, const AnsiString& tableName);
    ~TQXDbVideoTable() override;

    int NumberField() const override { return 1; }
    int FirstNameField() const override { return 0; }
    int NameField() const override { return 0; }
    int Transponder1Field() const override { return 0; }
    int Transponder2Field() const override { return 0; }
    int CodeField() const override { return 0; }
    int SexField() const override { return 0; }
    int YearField() const override { return 0; }
    int CategoryField() const override { return 0; }

    TQXDbParameters* ParametersTable() const override { return parameters_; }
    void SetParametersTable(TQXDbParameters* parameters) override { parameters_ = parameters; }

    bool IsFieldAvailable(int field) const override;
    AnsiString ColumnName(int field) const override;
    WideString DefaultCaption(int field) const override;
    WideString Caption(int field) const override;
    void SetCaption(int field, const WideString& caption) override;
    bool CanSwitchField(int field) const override;
    bool IsFieldActive(int field) const override;
    void SetFieldActive(int field, bool active) override;
    bool CanSwitchFieldOption(int field) const override;
    bool FieldOption(int field) const override;
    void SetFieldOption(int field, bool option) override;
    TQXDbCompetitorsFieldType FieldType(int field) const override;
    WideString DefaultValue(int field) const override;
    int DisplayWidth(int field) const override;
    int MaxLength(int field) const override;
    int Decimals(int field) const override;
    bool CanChangeDecimals(int field) const override;
    void SetDecimals(int field, int decimals) override;
    int MinValue(int field) const override;
    int MaxValue(int field) const override;
    void ValueList(int field, TQXListRef<int, WideString>& list) const override;
    AnsiString DisplayPattern(int field) const override;
    bool CheckUniqueOnWrite() const override;
    int SortField1() const override { return 0; }
    int SortField2() const override { return 0; }
    TQXCompetitorsFilter* NewFilter() const override;

    // A number or flag from field 3 on shows empty when it is 0; fields 1
    // and 2 and text fields show as the base shows them.
    WideString QueryFieldDisplayText(int key, int field) override;

protected:
    // Fields 1 to 3 of the concrete table.
    struct FieldDefinition {
        const char* column;
        TQXDbCompetitorsFieldType type;
        int displayWidth;
    };
    virtual const FieldDefinition& NamedField(int field) const = 0;

private:
    static constexpr int kNamedFields = 3;
    bool IsNamed(int field) const { return field >= 1 && field <= kNamedFields; }

    TQXDbParameters* parameters_ = nullptr;
};
