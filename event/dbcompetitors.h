#pragma once
// TDbCompetitors: the event's competitor table TCOMPETITORS, one record per
// competitor keyed by C_IDX, with the 37 numbered fields that the whole
// program addresses competitor data by (rankings, grids, the live feed, the
// teams and licence codes, the list importers), and the joined name 38.
//
// The record table base (TQXDbCompetitors) stores, caches, selects and
// checks; this class gives the field layout and the per-field rules. Its
// field settings (captions, fields in use, the default value of field 26)
// live in a parameters table, the event's TPARAMETERS for TCOMPETITORS, as
// keys followed by the field number:
//   COMPETITORS_INFO_NAMEn           caption (n = 1 to 38)
//   COMPETITORS_INFO_ACTIVEn         "1" in use, "0" not (n = 1 to 37)
//   COMPETITORS_INFO_DEFAULT_VALUE26 the default of field 26, as lines
// Which fields exist, their captions and their defaults follow the event's
// federation list (event/listfields.h) and its rules, asked of the context.
//
// CreateTable creates a missing table, or brings an older one to the current
// layout (COMPETITORS_FORMAT_VERSION, "2.06" now): see
// dbcompetitors_upgrade.cpp.
//
// List mode (SetListMode) serves a table that holds a federation list rather
// than the event's competitors: field 1 is no bib, no default or category
// is computed, and the rules take list 11 in place of the event's list.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "event/parameterstable.h"

class TParameters;
class TQXDbParameters;

// The competitor field numbers.
enum TCompetitorField : int {
    cfNumber = 1,
    cfTransponder1 = 2,
    cfTransponder2 = 3,
    cfLastName = 4,
    cfFirstName = 5,
    cfCode = 6,
    cfNatCode = 7,
    cfSex = 8,
    cfYear = 9,
    cfCategory = 10,
    cfSerie = 11,
    cfNation = 12,
    cfCommittee = 13,
    cfClub = 14,
    cfTeam = 15,
    cfTicket = 17, // "1" while the competitor holds a licence or ticket code
    cfFirstPoints = 21,
    cfLastPoints = 25,
    cfHandicap = 26,
    cfShots = 30,
    cfShotPenalty = 31,
    cfFieldCount = 37,
    cfJoinedName = 38, // name and first name together; no column
};

// The highest bib, and the highest value of a points field.
inline constexpr int kMaxBib = 99999;
inline constexpr int kMaxPointsValue = 9999999;

// The points fields: 21 to 25 and 27 to 31 (26 is the handicap's).
bool IsPointsField(int field);

class TDbCompetitors : public TQXDbCompetitors {
public:
    // The parameters table is not owned (see AttachParametersTable).
    TDbCompetitors(bool readOnly, const AnsiString& tableName, TParameters* context,
                   TQXDbParameters* parameters);
    ~TDbCompetitors() override;

    // Writes the default field settings.
    void AfterCreateTable() override;

    // Field 1, or none in a team event (none exists in this program).
    int NumberField() const override;
    int FirstNameField() const override { return cfFirstName; }
    int NameField() const override { return cfLastName; }
    int Transponder1Field() const override { return cfTransponder1; }
    int Transponder2Field() const override { return cfTransponder2; }
    int CodeField() const override { return cfCode; }
    int SexField() const override { return cfSex; }
    int YearField() const override { return cfYear; }
    int CategoryField() const override { return cfCategory; }
    // Shots, shot penalty, ticket and handicap.
    int RoleField1() const override { return cfShots; }
    int RoleField2() const override { return cfShotPenalty; }
    int RoleField3() const override { return cfTicket; }
    int RoleField4() const override { return cfHandicap; }

    // The prefix of the field settings' keys in the parameters table.
    static constexpr const char* SettingPrefix = "COMPETITORS_INFO_";

    TQXDbParameters* ParametersTable() const override { return parameters_.Get(); }
    // Not owned.
    void SetParametersTable(TQXDbParameters* parameters) override;

    bool IsFieldAvailable(int field) const override;
    // Fields 1 to 15 have names of their own, every other number "C_Inn".
    AnsiString ColumnName(int field) const override;
    WideString DefaultCaption(int field) const override;
    WideString Caption(int field) const override;
    void SetCaption(int field, const WideString& caption) override;
    bool CanSwitchField(int field) const override;
    bool IsFieldActive(int field) const override;
    void SetFieldActive(int field, bool active) override;
    bool CanSwitchFieldOption(int) const override { return false; }
    bool FieldOption(int) const override { return true; }
    void SetFieldOption(int, bool) override {}
    TQXDbCompetitorsFieldType FieldType(int field) const override;
    WideString DefaultValue(int field) const override;
    int DisplayWidth(int field) const override;
    int MaxLength(int field) const override;
    int Decimals(int field) const override;
    bool CanChangeDecimals(int) const override { return false; }
    // Decimals are fixed by the rules: nothing is stored.
    void SetDecimals(int, int) override {}
    int MinValue(int) const override { return 0; }
    int MaxValue(int field) const override;
    // Field 8 only: none, man, woman.
    void ValueList(int field, TQXListRef<int, WideString>& list) const override;
    AnsiString DisplayPattern(int) const override { return AnsiString(); }
    bool CheckUniqueOnWrite() const override { return true; }
    bool IsUniqueField(int field) const override;
    int SortField1() const override { return cfLastName; }
    int SortField2() const override { return cfFirstName; }

    // The category of a new record from its sex and birth year.
    void BeforeAdd(TQXFieldTextMap& values) override;
    // The competitor's licence codes go with him.
    void BeforeDelete(int key) override;

    TQXCompetitorsFilter* NewFilter() const override;
    // Creates the table, or upgrades an older layout; true when created now.
    bool CreateTable() override;
    // Sex from a word ("Homme", "dame"), empty points and handicap from the
    // event's defaults, the rest by field type.
    WideString NormaliseValue(int field, const WideString& text) const override;

    // Replaces the parameters table, deleting the current one when owned.
    virtual void AttachParametersTable(TQXDbParameters* parameters, bool owned);
    // Field 26 only.
    virtual bool HasDefaultValueSetting(int field) const;
    virtual void SetDefaultValue(int field, const WideString& value);
    // The category rule of an update: each of sex, birth year and category
    // that the values lack is taken from the stored record.
    virtual void UpdateCategory(int key, TQXFieldTextMap& values);
    virtual void SetListMode();
    // Makes field 11 (series) usable.
    virtual void SetSeriesUsed(bool used);

    TParameters* Context() const { return context_; }
    bool IsListMode() const { return listMode_; }

protected:
    // The event's federation list, or 11 in list mode.
    int ListNumber() const;
    // Today's year: the highest birth year.
    static int CurrentYear();
    // The highest value of a field: the bib's, 2 for the sex, today's year,
    // the points' cap where capPoints holds, else no limit.
    static int FieldMaxValue(int field, bool capPoints);

private:
    bool ReadActiveFlag(int field) const;
    void WriteFormatVersion(const WideString& version);
    // Whether the table's columns are those of the current layout.
    bool HasCurrentLayout();
    void RebuildWithMap(const std::map<int, int>& newFieldOf);
    bool UpgradeFormat();

    TParameters* context_;
    TParametersTableHolder parameters_;
    bool listMode_ = false;
    bool seriesUsed_ = false;
    // Set while CreateTable runs: the rebuild creates the table again.
    bool upgrading_ = false;
};
