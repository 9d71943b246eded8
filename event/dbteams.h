#pragma once
// TDbTeams: the event's table TTEAMS, one record per team of a team race:
// its number and name, two free information fields and up to eight member
// fields (11 to 18) holding the record index (C_IDX) of a competitor of
// TCOMPETITORS. The field settings live in the event parameters as
// TEAMS_INFO_NAMEn (caption) and TEAMS_INFO_ACTIVEn (in use).
//
// A filter given to a team selection is a competitor filter: it selects
// competitors, and a team is selected when its first member is among them
// and so is every further member up to the event's member count. No
// discipline of this program is a team event, so no member field is in use;
// the table still exists in every event and answers.

#include "Common/Qxlib/containers/qxlistops.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include <functional>

class TParameters;
class TQXDbParameters;

class TDbTeams : public TQXDbCompetitors {
public:
    static constexpr int FieldCountValue = 18;
    static constexpr int FirstMemberField = 11;
    static constexpr int MemberSlots = 8;

    // Neither pointer is owned.
    TDbTeams(bool readOnly, const AnsiString& tableName, TParameters* context,
             TQXDbParameters* parameters);
    ~TDbTeams() override;

    // Writes the built-in captions and the default fields in use.
    void AfterCreateTable() override;

    int NumberField() const override { return 1; }
    int FirstNameField() const override { return 0; }
    int NameField() const override { return 2; }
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
    // Fields 8 and 9 only.
    bool CanSwitchField(int field) const override;
    bool IsFieldActive(int field) const override;
    void SetFieldActive(int field, bool active) override;
    bool CanSwitchFieldOption(int) const override { return false; }
    bool FieldOption(int) const override { return true; }
    void SetFieldOption(int, bool) override {}
    TQXDbCompetitorsFieldType FieldType(int field) const override;
    WideString DefaultValue(int) const override { return WideString(); }
    int DisplayWidth(int field) const override;
    int MaxLength(int field) const override;
    int Decimals(int) const override { return 0; }
    bool CanChangeDecimals(int) const override { return false; }
    void SetDecimals(int, int) override {}
    int MinValue(int) const override { return 0; }
    int MaxValue(int field) const override;
    void ValueList(int, TQXListRef<int, WideString>&) const override {}
    AnsiString DisplayPattern(int) const override { return AnsiString(); }
    bool CheckUniqueOnWrite() const override { return false; }
    bool IsUniqueField(int field) const override { return field == 1 || field == 2; }
    int SortField1() const override { return 1; }
    int SortField2() const override { return 2; }

    TQXCompetitorsFilter* NewFilter() const override;

    // The team holding, as a member, the competitor that carries the
    // transponder code; 0 when none.
    int FindByCode(const AnsiString& code) override;
    // Team records in the order of the sort, restricted to the qualifying
    // teams of the competitors that the filter selects.
    void QuerySelect(TQXList2<int>& keys, const TQXList2<int>& sort,
                     TQXCompetitorsFilter* filter) override;
    void QuerySelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort,
                          const TQXFilterList& filters, int join) override;
    // The numbers of the qualifying teams, in the order of their first
    // members among the selected competitors (by record index).
    void QuerySelectNumbers(TQXList2<int>& numbers, const TQXList2<int>& sort,
                            TQXCompetitorsFilter* filter) override;
    void SelectNumbersMulti(TQXList2<int>& numbers, const TQXList2<int>& sort,
                            const TQXFilterList& filters, int join) override;
    // A member shows as the competitor's full name.
    WideString QueryFieldDisplayText(int key, int field) override;
    // A member is entered by the competitor's code or full name and stored as
    // his record index ("0" when no competitor matches).
    WideString NormaliseValue(int field, const WideString& text) const override;
    // Teams carry no transponder.
    int ReassignTransponder(int, const AnsiString&) override { return 0; }

    // The teams whose first member is among the competitors and whose
    // further members all are: their record indexes and numbers, each once,
    // in the order of the competitors.
    void TeamsOfCompetitors(TQXList2<int>& teamKeys, TQXList2<int>& teamNumbers,
                            const TQXList2<int>& competitorKeys);

private:
    bool IsMemberField(int field) const {
        return field >= FirstMemberField && field < FirstMemberField + MemberSlots;
    }
    TQXDbCompetitors* Competitors() const;
    // The teams that qualify with the competitors the selection gives.
    using MemberSelection = std::function<void(TQXDbCompetitors&, TQXList2<int>&)>;
    void QualifyingTeams(const MemberSelection& selectMembers, TQXList2<int>& teamKeys,
                         TQXList2<int>& teamNumbers);

    TParameters* context_;
    TQXDbParameters* parameters_;
};
