// The competitor table's field layout, settings, captions and record hooks.

#include "event/dbcompetitors.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dblicencecodes.h"
#include "event/listfields.h"
#include "event/parameters.h"
#include "event/regulations.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// One row per field: its column (none for the "C_Inn" ones), storage type,
// maximum length and display width. Widths that depend on the event are
// settled by DisplayWidth.
struct FieldRow {
    // Null means ColumnName builds a "C_Inn" name from the field number.
    const char* column;
    TQXDbCompetitorsFieldType type;
    int maxLength;
    int width;
};

// Row i-1 describes field i; the trailing comment on each row gives the field number.
constexpr std::array<FieldRow, cfFieldCount> kFields{{
    {"C_NUM", qftDecimal, 30, 5},        // 1 bib
    {"C_TRANSPONDER1", qftText, 12, 10}, // 2
    {"C_TRANSPONDER2", qftText, 12, 10}, // 3
    {"C_LAST_NAME", qftText, 30, 12},    // 4
    {"C_FIRST_NAME", qftText, 30, 12},   // 5
    {"C_CODE", qftText, 30, 10},         // 6
    {"C_NAT_CODE", qftText, 30, 10},     // 7
    {"C_SEX", qftListCode, 30, 10},      // 8
    {"C_YEAR", qftDecimal, 30, 10},      // 9 birth year
    {"C_CATEGORY", qftText, 15, 10},     // 10
    {"C_SERIE", qftText, 30, 10},        // 11
    {"C_NATION", qftText, 5, 10},        // 12
    {"C_COMMITTEE", qftText, 30, 10},    // 13
    {"C_CLUB", qftText, 30, 20},         // 14
    {"C_TEAM", qftText, 30, 20},         // 15
    {nullptr, qftText, 20, 15},          // 16 list registration
    {nullptr, qftText, 30, 12},          // 17 ticket
    {nullptr, qftText, 30, 20},          // 18 e-mail
    {nullptr, qftDate, 30, 10},          // 19
    {nullptr, qftDate, 30, 10},          // 20
    {nullptr, qftDecimal, 30, 10},       // 21 points
    {nullptr, qftDecimal, 30, 10},       // 22
    {nullptr, qftDecimal, 30, 10},       // 23
    {nullptr, qftDecimal, 30, 10},       // 24
    {nullptr, qftDecimal, 30, 10},       // 25
    {nullptr, qftDecimal, 30, 10},       // 26 handicap or points
    {nullptr, qftDecimal, 30, 10},       // 27 points
    {nullptr, qftDecimal, 30, 10},       // 28
    {nullptr, qftDecimal, 30, 10},       // 29
    {nullptr, qftDecimal, 30, 10},       // 30 shots
    {nullptr, qftDecimal, 30, 10},       // 31 shot penalty
    {nullptr, qftText, 60, 20},          // 32
    {nullptr, qftText, 30, 20},          // 33 address
    {nullptr, qftText, 30, 20},          // 34
    {nullptr, qftText, 30, 9},           // 35 postcode
    {nullptr, qftText, 30, 10},          // 36 town
    {nullptr, qftText, 30, 10},          // 37 country
}};

// Numbers past the joined name up to this one count as usable: they name
// no column, and a caption or flag stored for them changes nothing.
constexpr int kLastUsableNumber = 41;
// The display width of field FieldCount()+1, the joined name.
constexpr int kJoinedNameWidth = 24;
// The list number every list-dependent rule uses in list mode, whatever the context holds.
constexpr int kListModeList = 11;
constexpr int kSnowboard = 41;
constexpr int kUssa = 41;

const FieldRow* RowOf(int field) {
    // An out-of-range number gives null, which the callers turn into defaults: text type, length
    // 30, and a width from DisplayWidth.
    return field >= 1 && field <= cfFieldCount ? &kFields[static_cast<size_t>(field - 1)] : nullptr;
}

// Lists 39 and 42 change field availability, widths, decimals and the flags written by
// AfterCreateTable.
bool IsMemberList(int list) { return list == 39 || list == 42; }

// The integer of a field value, 0 when absent or no number.
int IntOf(const TQXFieldTextMap& values, int field) {
    auto it = values.find(field);
    // StrToIntDef with default 0, so text that is not a number counts as 0.
    return it != values.end() ? StrToIntDef(it->second, 0) : 0;
}

} // namespace

bool IsPointsField(int field) {
    // Points are the range cfFirstPoints to cfLastPoints plus fields 27 to 31. MaxValue caps them
    // outside list mode, and NormaliseValue fills them when empty.
    return (field >= cfFirstPoints && field <= cfLastPoints) || (field >= 27 && field <= 31);
}

TDbCompetitors::TDbCompetitors(bool readOnly, const AnsiString& tableName, TParameters* context,
                               TQXDbParameters* parameters)
    : TQXDbCompetitors(cfFieldCount, readOnly, tableName), context_(context),
      parameters_(parameters) {}

TDbCompetitors::~TDbCompetitors() = default;

int TDbCompetitors::ListNumber() const {
    // List mode always reports list 11.
    return listMode_ ? kListModeList : context_->GetListNumber();
}

int TDbCompetitors::CurrentYear() {
    uint16_t year = 0, month = 0, day = 0;
    // Only the year of today's date is kept; it is the upper bound of the birth year.
    DecodeDateDays(TodayDays(), year, month, day);
    return year;
}

// ---------------------------------------------------------------------------
// Roles and parameters table

int TDbCompetitors::NumberField() const {
    // A team event outside list mode has no number field (0), in line with IsFieldActive's
    // handling of cfNumber.
    if (!listMode_ &&
        context_->IsTeamEvent(context_->GetDisciplineType(), context_->GetDiscipline()))
        return 0;
    return cfNumber;
}

void TDbCompetitors::SetParametersTable(TQXDbParameters* parameters) {
    AttachParametersTable(parameters, false);
}

void TDbCompetitors::AttachParametersTable(TQXDbParameters* parameters, bool owned) {
    parameters_.Attach(parameters, owned);
}

// Nothing here turns list mode off again.
void TDbCompetitors::SetListMode() { listMode_ = true; }

void TDbCompetitors::SetSeriesUsed(bool used) { seriesUsed_ = used; }

// ---------------------------------------------------------------------------
// Field descriptions

bool TDbCompetitors::IsFieldAvailable(int field) const {
    // The special fields are tested before the plain ranges below, so each of them follows its own
    // rule even where a range would accept it.
    if (field == cfSerie)
        return seriesUsed_;
    if (field == 20)
        return IsMemberList(ListNumber());
    // The national code and fields 27 to 31 exist only with regulation kUssa at level 0.
    if (field == cfNatCode || (field >= 27 && field <= 31))
        return context_->GetRegulation() == kUssa && context_->GetLevel() == 0;
    if (field >= 1 && field <= 16)
        return true;
    // The ticket needs regulation 0 and a non-zero level.
    if (field == cfTicket)
        return context_->GetRegulation() == 0 && context_->GetLevel() != 0;
    // Everything else from 18 up to kLastUsableNumber is available; numbers below 1 and above that
    // bound are not.
    return field >= 18 && field <= kLastUsableNumber;
}

AnsiString TDbCompetitors::ColumnName(int field) const {
    // Numbers below 1 have no column name.
    if (field < 1)
        return AnsiString();
    if (const FieldRow* row = RowOf(field); row && row->column)
        return row->column;
    // Example: field 16, whose row has no column, gives "C_I16"; a number past the table, such as
    // 40, gives "C_I40".
    char name[16];
    std::snprintf(name, sizeof name, "C_I%02d", field);
    return name;
}

TQXDbCompetitorsFieldType TDbCompetitors::FieldType(int field) const {
    const FieldRow* row = RowOf(field);
    return row ? row->type : qftText;
}

int TDbCompetitors::MaxLength(int field) const {
    const FieldRow* row = RowOf(field);
    return row ? row->maxLength : 30;
}

int TDbCompetitors::DisplayWidth(int field) const {
    // The member-list and snowboard widths are tested first and take precedence over the table's
    // widths.
    if (field == 19 && IsMemberList(ListNumber()))
        return 12;
    if (context_->GetDisciplineType() == kSnowboard) {
        const bool ussaNational = context_->GetLevel() == 1 && context_->GetRegulation() == kUssa;
        // Under the kSnowboard discipline type the wider column is field 23 at level 1 with
        // regulation kUssa, and field 22 otherwise.
        if (field == (ussaNational ? 23 : 22))
            return 13;
    }
    if (const FieldRow* row = RowOf(field))
        return row->width;
    // Beyond the table only the joined name, FieldCount()+1, has a width (kJoinedNameWidth); every
    // other number gives 0.
    return field == FieldCount() + 1 ? kJoinedNameWidth : 0;
}

// The handicap's decimals depend on the federation of a handicap race; the
// points of a course list are the start and finish of a course, in metres.
int TDbCompetitors::Decimals(int field) const {
    // This applies only in a handicap race. Regulation 11 at level 1 gives whole numbers and a
    // "DAR" FIS category at level 0 gives four decimals; any other case falls through to the rules
    // below.
    if (field == RoleField4() && context_->IsHandicapRace()) {
        if (context_->GetRegulation() == 11 && context_->GetLevel() == 1)
            return 0;
        if (context_->HasFisCategory("DAR") && context_->GetLevel() == 0)
            return 4;
    }
    if (field == 22 && IsMemberList(ListNumber()))
        return 0;
    if (field >= cfFirstPoints && field <= cfHandicap) {
        const AnsiString& name = TableName();
        // rfind(..., 0) == 0 tests for the "TLIST" prefix, and substr(5) is the text after it,
        // which StrToIntDef turns into 0 when it is not a number. Such a table holding a course
        // list gives whole numbers.
        if (name.rfind("TLIST", 0) == 0 && IsCourseListNumber(StrToIntDef(name.substr(5), 0)))
            return 0;
        return 2;
    }
    // Fields 27 to 31 have two decimals; anything else has none.
    return field >= 27 && field <= 31 ? 2 : 0;
}

int TDbCompetitors::FieldMaxValue(int field, bool capPoints) {
    // The bib stops at kMaxBib, sex at 2 (the highest code ValueList offers), the birth year at
    // the current year, and points at kMaxPointsValue, but only when capPoints is set.
    if (field == cfNumber)
        return kMaxBib;
    if (field == cfSex)
        return 2;
    if (field == cfYear)
        return CurrentYear();
    if (capPoints && IsPointsField(field))
        return kMaxPointsValue;
    return MaxIntValue();
}

// A list's points are not capped.
int TDbCompetitors::MaxValue(int field) const { return FieldMaxValue(field, !listMode_); }

void TDbCompetitors::ValueList(int field, TQXListRef<int, WideString>& list) const {
    // Only the sex field has a value list; for other fields the list is left untouched, not even
    // cleared.
    if (field != cfSex)
        return;
    list.Clear();
    list.Add(0, WideString());
    list.Add(1, GetMessageText("CommonSki", "Sex1", u"Homme"));
    list.Add(2, GetMessageText("CommonSki", "Sex2", u"Dame"));
}

bool TDbCompetitors::IsUniqueField(int field) const {
    // The bib is unique only outside list mode; the transponders, the code and the national code
    // are always unique.
    return (field == cfNumber && !listMode_) || field == cfTransponder1 ||
           field == cfTransponder2 || field == cfCode || field == cfNatCode;
}

TQXCompetitorsFilter* TDbCompetitors::NewFilter() const { return new TQXCompetitorsFilter(); }

// ---------------------------------------------------------------------------
// Captions and fields in use

WideString TDbCompetitors::DefaultCaption(int field) const {
    return GetInfoFieldCaption(ListNumber(), field, context_);
}

WideString TDbCompetitors::Caption(int field) const {
    // Without a parameters table the default caption is used. With one, an unavailable field other
    // than the joined name has no caption.
    if (!parameters_)
        return DefaultCaption(field);
    if (!IsFieldAvailable(field) && field != FieldCount() + 1)
        return WideString();
    return parameters_->ReadWideString(SettingKey(SettingPrefix, "NAME", field));
}

void TDbCompetitors::SetCaption(int field, const WideString& caption) {
    // A caption for an unavailable field is dropped without notice, as is every caption when no
    // table is attached.
    if (parameters_ && (IsFieldAvailable(field) || field == FieldCount() + 1))
        parameters_->WriteWideString(SettingKey(SettingPrefix, "NAME", field), caption);
}

bool TDbCompetitors::CanSwitchField(int field) const {
    // The last name, the joined name, an unavailable field and, outside list mode, the bib can
    // never be switched off.
    return IsFieldAvailable(field) && field != cfLastName && !(field == cfNumber && !listMode_) &&
           field != FieldCount() + 1;
}

bool TDbCompetitors::ReadActiveFlag(int field) const {
    // False without a parameters table.
    return parameters_ &&
           parameters_->ReadBoolRetry(SettingKey(SettingPrefix, "ACTIVE", field), false);
}

bool TDbCompetitors::IsFieldActive(int field) const {
    if (!IsFieldAvailable(field))
        return false;
    // The joined name counts as active while either name part's stored flag is set.
    if (field == FieldCount() + 1)
        return ReadActiveFlag(cfFirstName) || ReadActiveFlag(cfLastName);
    if (field == cfLastName)
        return true;
    // Outside list mode the bib follows the team-event test, not the stored flag.
    if (field == cfNumber && !listMode_)
        return !context_->IsTeamEvent(context_->GetDisciplineType(), context_->GetDiscipline());
    if (field == cfSerie && seriesUsed_)
        return true;
    // The ticket is forced on with regulation 0 at level 1; every case not forced falls back to
    // the stored flag, false without a table.
    if (field == cfTicket && context_->GetRegulation() == 0 && context_->GetLevel() == 1)
        return true;
    return parameters_ && parameters_->ReadBool(SettingKey(SettingPrefix, "ACTIVE", field), false);
}

void TDbCompetitors::SetFieldActive(int field, bool active) {
    // Switching on is always written, switching off only for a field CanSwitchField allows, and
    // nothing at all without a table.
    if (!parameters_ || (!active && !CanSwitchField(field)))
        return;
    parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", field), active);
}

// A member list (39, 42) shows points and dates instead of the category and
// the registration.
void TDbCompetitors::AfterCreateTable() {
    if (!parameters_)
        return;
    const int list = ListNumber();
    // Every field first gets its default caption and the list's usage flag; the writes after the
    // loop then override single flags, so they must come after it.
    for (int field = 1; field <= cfFieldCount; ++field) {
        parameters_->WriteWideString(SettingKey(SettingPrefix, "NAME", field),
                                     DefaultCaption(field));
        parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", field),
                               IsFieldUsedByList(list, field, context_));
    }
    parameters_->WriteWideString(SettingKey(SettingPrefix, "NAME", cfJoinedName),
                                 DefaultCaption(cfJoinedName));
    // The bib is switched on whatever IsFieldUsedByList answered.
    parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", cfNumber), true);
    if (IsMemberList(list)) {
        parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", cfCategory), false);
        // A member list switches on fields 21, 22, 20 and 32, and switches off the category and
        // field 16.
        for (int field : {21, 22, 20, 32})
            parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", field), true);
        parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", 16), false);
    } else {
        parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", cfCategory), true);
        parameters_->WriteBool(SettingKey(SettingPrefix, "ACTIVE", 16), true);
    }
}

// ---------------------------------------------------------------------------
// Values

WideString TDbCompetitors::DefaultValue(int field) const {
    // In list mode no field has a default.
    if (listMode_)
        return WideString();
    if (field == cfHandicap)
        return parameters_
                   ? parameters_->ReadLines(SettingKey(SettingPrefix, "DEFAULT_VALUE", field))
                   : WideString();
    const int maxPoints = context_->GetMaxPoints();
    // Any other points field defaults to the context's maximum points, and a maximum of 0 means no
    // default; example: maximum 120 gives "120".
    if (maxPoints == 0 || !IsPointsField(field))
        return WideString();
    return DecimalWide(maxPoints);
}

bool TDbCompetitors::HasDefaultValueSetting(int field) const { return field == cfHandicap; }

void TDbCompetitors::SetDefaultValue(int field, const WideString& value) {
    if (parameters_ && HasDefaultValueSetting(field))
        parameters_->WriteLines(SettingKey(SettingPrefix, "DEFAULT_VALUE", field), value);
}

WideString TDbCompetitors::NormaliseValue(int field, const WideString& text) const {
    // Sex is stored as "1", "2" or "0", the last for text recognised as neither.
    if (field == cfSex)
        return IsMaleText(text) ? u"1" : IsFemaleText(text) ? u"2" : u"0";
    if (text.empty() && field == cfHandicap)
        return DefaultValue(field);
    // Unlike DefaultValue, this fills an empty points field with the maximum points even in list
    // mode and even when the maximum is 0.
    if (text.empty() && IsPointsField(field))
        return DecimalWide(context_->GetMaxPoints());
    return TQXDbCompetitors::NormaliseValue(field, text);
}

// ---------------------------------------------------------------------------
// Record hooks

void TDbCompetitors::BeforeAdd(TQXFieldTextMap& values) {
    if (listMode_)
        return;
    // Outside list mode the category is computed from sex, birth year and the category entered. A
    // missing sex or year counts as 0.
    auto category = values.find(cfCategory);
    const WideString current = category != values.end() ? category->second : WideString();
    values[cfCategory] =
        context_->GetCategoryName(IntOf(values, cfSex), IntOf(values, cfYear), current);
}

void TDbCompetitors::UpdateCategory(int key, TQXFieldTextMap& values) {
    if (listMode_)
        return;
    // A field absent from the changes is read from the stored record, so changing only the year
    // still uses the stored sex.
    auto valueOf = [&](int field) {
        auto it = values.find(field);
        return it != values.end() ? it->second : FieldText(key, field);
    };
    values[cfCategory] = context_->GetCategoryName(
        StrToIntDef(valueOf(cfSex), 0), StrToIntDef(valueOf(cfYear), 0), valueOf(cfCategory));
}

void TDbCompetitors::BeforeDelete(int key) {
    // Without a licence-code table nothing is deleted.
    TDbLicenceCodes* codes = context_->GetDbLicenceCodes();
    if (!codes)
        return;
    std::unique_ptr<TQXCompetitorsFilter> filter(NewFilter());
    // Selects every licence-code record whose competitor field equals the key, so they are deleted
    // before the competitor goes.
    filter->AddCondition(codes->CompetitorField(), cfoEqual, DecimalWide(key));
    TQXList2<int> keys;
    codes->Select(keys, TQXList2<int>(), filter.get());
    // The selected key list is 1-based.
    for (int i = 1; i <= keys.Count(); ++i)
        codes->DeleteRecord(keys.Get(i));
}
