// The team table: its fields, settings and selections by competitor filters.

#include "event/dbteams.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"
#include "event/parameterstable.h"

#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The largest team number field 1 accepts; member fields accept up to kMaxMemberValue, as they
// hold competitor record indexes.
constexpr int kMaxTeamNumber = 99999;
constexpr int kMaxMemberValue = 99999999;

// Start of every team setting key; with SettingKey it forms the caption key and the in-use key of
// each field.
constexpr const char* kSettingPrefix = "TEAMS_INFO_";

// "Divers 1", "Concurrent 3": a common text and a number.
WideString Numbered(int text, const char16_t* defaultText, int n) {
    // Joins a common text, one space and the number, so Numbered(300, u"Concurrent", 3) gives
    // "Concurrent 3" with the default text.
    return GetCommonMessageText(text, defaultText) + u" " + DecimalWide(n);
}

} // namespace

// The base learns the field count (18); the context and the parameters table are only stored.
TDbTeams::TDbTeams(bool readOnly, const AnsiString& tableName, TParameters* context,
                   TQXDbParameters* parameters)
    : TQXDbCompetitors(FieldCountValue, readOnly, tableName), context_(context),
      parameters_(parameters) {}

TDbTeams::~TDbTeams() = default;

TQXDbCompetitors* TDbTeams::Competitors() const {
    // Without a context there is no competitor table, and member lookups then store "0", display
    // nothing and find no team.
    return context_ ? context_->GetDbCompetitors() : nullptr;
}

// ---------------------------------------------------------------------------
// Fields

bool TDbTeams::IsFieldAvailable(int field) const {
    // Fields 3 to 7 and 10 are never available; only the number, the name, information fields 8
    // and 9 and the member fields 11 to 18 are.
    return field == 1 || field == 2 || field == 8 || field == 9 || IsMemberField(field);
}

AnsiString TDbTeams::ColumnName(int field) const {
    if (field == 1)
        return "C_NUM";
    if (field == 2)
        return "C_NAME";
    // Field 0 and negative fields have no column; every field from 3 up is C_I and two digits, so
    // field 8 gives "C_I08" and field 11 gives "C_I11".
    if (field < 1)
        return AnsiString();
    char name[16];
    std::snprintf(name, sizeof name, "C_I%02d", field);
    return name;
}

TQXDbCompetitorsFieldType TDbTeams::FieldType(int field) const {
    // Members are stored as record indexes, hence decimal like the number; fields 3 to 5 are
    // decimal too, everything else is text.
    return field == 1 || (field >= 3 && field <= 5) || IsMemberField(field) ? qftDecimal : qftText;
}

int TDbTeams::DisplayWidth(int field) const {
    if (field == 1)
        return 5;
    if (field == 2)
        return 12;
    // Fields that are neither the number, the name, 8, 9 nor a member get width 0.
    return field == 8 || field == 9 || IsMemberField(field) ? 20 : 0;
}

// Only information field 9 takes up to 60 characters.
int TDbTeams::MaxLength(int field) const { return field == 9 ? 60 : 30; }

int TDbTeams::MaxValue(int field) const {
    if (field == 1)
        return kMaxTeamNumber;
    // Fields without a limit here, the name and fields 8 and 9 included, answer 0.
    return IsMemberField(field) ? kMaxMemberValue : 0;
}

// A team selection filters competitors, so its filter is a competitor filter.
TQXCompetitorsFilter* TDbTeams::NewFilter() const { return new TQXCompetitorsFilter(); }

// ---------------------------------------------------------------------------
// Captions and fields in use

WideString TDbTeams::DefaultCaption(int field) const {
    // Level 0 counts as international and changes the captions of fields 8 and 9 only.
    const bool international = context_->GetLevel() == 0;
    if (field == 1)
        return GetCommonMessageText(623, u"Dos.");
    // Field 19, one past the last field, is captioned like the name.
    if (field == 2 || field == FieldCount() + 1)
        return GetCommonMessageText(319, u"Equipe");
    if (field == 8)
        return international ? GetMessageText("CommonSki", "Code", u"Code")
                             : Numbered(303, u"Divers", 1);
    if (field == 9)
        return international ? GetCommonMessageText(303, u"Divers") : Numbered(303, u"Divers", 2);
    if (IsMemberField(field))
        return Numbered(300, u"Concurrent", field - FirstMemberField + 1);
    return WideString();
}

WideString TDbTeams::Caption(int field) const {
    // Field 19, and every field of a table without parameters, keeps the built-in caption;
    // otherwise an available field shows its stored caption, which AfterCreateTable first writes
    // from the built-in one.
    if (!parameters_ || field == FieldCount() + 1)
        return DefaultCaption(field);
    if (!IsFieldAvailable(field))
        return WideString();
    return parameters_->ReadWideString(SettingKey(kSettingPrefix, "NAME", field));
}

void TDbTeams::SetCaption(int field, const WideString& caption) {
    // Captions of unavailable fields, and any caption without a parameters table, are dropped.
    if (parameters_ && IsFieldAvailable(field))
        parameters_->WriteWideString(SettingKey(kSettingPrefix, "NAME", field), caption);
}

bool TDbTeams::CanSwitchField(int field) const { return field == 8 || field == 9; }

bool TDbTeams::IsFieldActive(int field) const {
    if (!IsFieldAvailable(field))
        return false;
    // The number and the name cannot be switched off.
    if (field == 1 || field == 2)
        return true;
    if (IsMemberField(field))
        return field - FirstMemberField + 1 <= context_->GetTeamMemberCount();
    // Fields 8 and 9 read their stored setting, off by default and off without a parameters table.
    return parameters_ && parameters_->ReadBool(SettingKey(kSettingPrefix, "ACTIVE", field), false);
}

void TDbTeams::SetFieldActive(int field, bool active) {
    // Switching a field on is written for any field, switching it off only for fields 8 and 9;
    // settings stored for the number, the name or members are never read by IsFieldActive.
    if (!parameters_ || (!active && !CanSwitchField(field)))
        return;
    parameters_->WriteBool(SettingKey(kSettingPrefix, "ACTIVE", field), active);
}

void TDbTeams::AfterCreateTable() {
    if (!parameters_)
        return;
    // Every field from 1 to 18 gets a caption key, the unavailable ones an empty caption.
    for (int field = 1; field <= FieldCount(); ++field)
        parameters_->WriteWideString(SettingKey(kSettingPrefix, "NAME", field),
                                     DefaultCaption(field));
    // Field 8 starts in use only at level 0, where it is the code; field 9 starts unused.
    parameters_->WriteBool(SettingKey(kSettingPrefix, "ACTIVE", 8), context_->GetLevel() == 0);
    parameters_->WriteBool(SettingKey(kSettingPrefix, "ACTIVE", 9), false);
}

// ---------------------------------------------------------------------------
// Members

WideString TDbTeams::NormaliseValue(int field, const WideString& text) const {
    if (!IsMemberField(field))
        return TQXDbCompetitors::NormaliseValue(field, text);
    TQXDbCompetitors* competitors = Competitors();
    if (!competitors)
        return u"0";
    // The text is tried first as a competitor code, then as the competitor's full name (the field
    // one past the competitor table's last); with neither, record stays 0 and "0" is stored.
    int record = competitors->FindByField(competitors->CodeField(), text);
    if (record == 0)
        record = competitors->FindByField(competitors->FieldCount() + 1, text);
    return DecimalWide(record);
}

WideString TDbTeams::QueryFieldDisplayText(int key, int field) {
    if (!IsMemberField(field))
        return TQXDbCompetitors::QueryFieldDisplayText(key, field);
    TQXDbCompetitors* competitors = Competitors();
    // The stored value is the competitor's record index; 0 means an empty slot and shows nothing.
    const int record = QueryFieldInt(key, field);
    if (!competitors || record == 0)
        return WideString();
    return competitors->QueryFieldDisplayText(record, competitors->FieldCount() + 1);
}

int TDbTeams::FindByCode(const AnsiString& code) {
    TQXDbCompetitors* competitors = Competitors();
    // An empty code or a missing competitor table finds no team without any query.
    if (code.empty() || !competitors)
        return 0;
    const int record = competitors->FindByCode(code);
    if (record == 0)
        return 0;
    // Slots are tried from 11 up, so a team holding the competitor in a lower slot wins over one
    // holding him in a higher slot; within a slot the first match of FindByField counts.
    for (int field = FirstMemberField; field < FirstMemberField + MemberSlots; ++field)
        if (const int team = FindByField(field, DecimalWide(record)); team != 0)
            return team;
    return 0;
}

// The team rows are read once, in the order in which a lookup by first
// member finds them (team number, then name), so that of two teams with the
// same first member the first found counts, as one lookup per competitor
// would give.
void TDbTeams::TeamsOfCompetitors(TQXList2<int>& teamKeys, TQXList2<int>& teamNumbers,
                                  const TQXList2<int>& competitorKeys) {
    const int memberCount = context_->GetTeamMemberCount();
    // Result columns: 1 is C_IDX, 2 the team number, 3 the first member and 2 + k member k, as the
    // loops below index them.
    AnsiString columns = "C_IDX, " + ColumnName(1);
    for (int k = 1; k <= MemberSlots; ++k)
        columns += ", " + ColumnName(FirstMemberField + k - 1);
    TQXDbQuery rows;
    rows.SetDb(GetDb());
    rows.Execute("SELECT " + columns + " FROM " + TableName() + OrderBy(FirstMemberField));

    std::map<int, int> rowOfFirstMember;
    // Walking the rows backwards lets earlier rows overwrite later ones, so the map keeps the
    // first row per first member: rows 2 and 5 both starting with competitor 40 leave
    // rowOfFirstMember[40] = 2.
    for (int r = rows.RowCount(); r >= 1; --r)
        rowOfFirstMember[StrToIntDef(rows.Cell(r, 3), 0)] = r;
    // All given competitors, against which the further members are checked.
    std::unordered_set<int> selected;
    for (int i = 1; i <= competitorKeys.Count(); ++i)
        selected.insert(competitorKeys.Get(i));

    std::unordered_set<int> keptKeys;
    std::unordered_set<int> keptNumbers;
    for (int i = 1; i <= competitorKeys.Count(); ++i) {
        auto found = rowOfFirstMember.find(competitorKeys.Get(i));
        if (found == rowOfFirstMember.end())
            continue;
        const int r = found->second;
        bool qualifies = true;
        // Members 2 up to the member count, capped at 8, must all be selected; with a count of 1
        // or less the first member alone qualifies. With count 3, members 40, 41, 42 and
        // competitors {40, 42}, member 41 fails.
        for (int k = 2; k <= memberCount && k <= MemberSlots; ++k)
            qualifies = qualifies && selected.count(StrToIntDef(rows.Cell(r, 2 + k), 0)) != 0;
        if (!qualifies)
            continue;
        const int key = StrToIntDef(rows.Cell(r, 1), 0);
        const int number = StrToIntDef(rows.Cell(r, 2), 0);
        // Keys and numbers are deduplicated separately: two qualifying teams sharing a number add
        // it once but add both keys. Both lists are appended to, never cleared.
        if (keptNumbers.insert(number).second)
            teamNumbers.Add(number);
        if (keptKeys.insert(key).second)
            teamKeys.Add(key);
    }
}

void TDbTeams::QualifyingTeams(const MemberSelection& selectMembers, TQXList2<int>& teamKeys,
                               TQXList2<int>& teamNumbers) {
    TQXList2<int> members;
    // Without a competitor table no members are selected, so no team qualifies.
    if (TQXDbCompetitors* competitors = Competitors())
        selectMembers(*competitors, members);
    TeamsOfCompetitors(teamKeys, teamNumbers, members);
}

void TDbTeams::QuerySelect(TQXList2<int>& keys, const TQXList2<int>& sort,
                           TQXCompetitorsFilter* filter) {
    TQXList2<int> teams, qualifying, numbers;
    // All teams in the requested order, unfiltered, then the teams qualifying through the filter's
    // competitors; keys receives what IntersectLists makes of the two.
    TQXDbCompetitors::QuerySelect(teams, sort, nullptr);
    QualifyingTeams(
        [&](TQXDbCompetitors& competitors, TQXList2<int>& members) {
            // The competitors are selected without a sort of their own, so the qualifying teams
            // follow the competitor table's own order.
            competitors.QuerySelect(members, TQXList2<int>(), filter);
        },
        qualifying, numbers);
    IntersectLists(teams, qualifying, keys);
}

void TDbTeams::QuerySelectMulti(TQXList2<int>& keys, const TQXList2<int>& sort,
                                const TQXFilterList& filters, int join) {
    TQXList2<int> teams, qualifying, numbers;
    // As QuerySelect, with the competitors selected by the filter list and its join.
    TQXDbCompetitors::QuerySelect(teams, sort, nullptr);
    QualifyingTeams(
        [&](TQXDbCompetitors& competitors, TQXList2<int>& members) {
            competitors.QuerySelectMulti(members, TQXList2<int>(), filters, join);
        },
        qualifying, numbers);
    IntersectLists(teams, qualifying, keys);
}

void TDbTeams::QuerySelectNumbers(TQXList2<int>& numbers, const TQXList2<int>&,
                                  TQXCompetitorsFilter* filter) {
    TQXList2<int> qualifying;
    // The sort is ignored; the list is cleared because TeamsOfCompetitors only appends, and the
    // qualifying keys are discarded.
    numbers.Clear();
    QualifyingTeams(
        [&](TQXDbCompetitors& competitors, TQXList2<int>& members) {
            competitors.QuerySelect(members, TQXList2<int>(), filter);
        },
        qualifying, numbers);
}

void TDbTeams::SelectNumbersMulti(TQXList2<int>& numbers, const TQXList2<int>&,
                                  const TQXFilterList& filters, int join) {
    TQXList2<int> qualifying;
    // As QuerySelectNumbers, with the filter list and its join selecting the competitors.
    numbers.Clear();
    QualifyingTeams(
        [&](TQXDbCompetitors& competitors, TQXList2<int>& members) {
            competitors.QuerySelectMulti(members, TQXList2<int>(), filters, join);
        },
        qualifying, numbers);
}
