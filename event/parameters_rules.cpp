// The sport rules of the event context: the four rule inputs (federation,
// level, discipline type, discipline) and every answer that depends on them.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

// Discipline type codes, compared with what GetDisciplineType answers; in the rule tables below,
// kAny is the wildcard that Matches accepts for any value.
constexpr int kFreestyle = 11;
constexpr int kSnowboard = 41;
constexpr int kAny = -1;

// A rule field of kAny accepts every value, and any other field needs equality: Matches(kAny, 21)
// is true, while Matches(0, 21) is false.
bool Matches(int rule, int value) { return rule == kAny || rule == value; }

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// One row per regulation number; GetRegulationName scans these rows and answers an empty text for
// a number that no row holds.
struct RegulationName {
    int regulation;
    const char16_t* name;
};

constexpr std::array<RegulationName, 9> kRegulationNames{{
    {0, u"FFS"},
    {11, u"Swiss-Ski"},
    {21, u"OESV"},
    {31, u"FAE"},
    {41, u"USSA"},
    {51, u"NSKIV"},
    {61, u"DSV"},
    {71, u"NSF"},
    {81, u"ACA"},
}};

// A discipline's name: the language text of the section and name, or the
// fixed text when there is no section.
struct DisciplineName {
    // The pair of discipline type and discipline is the key, because one discipline number may
    // mean a different discipline under another type.
    int disciplineType;
    int discipline;
    // A null section means the fixed text is used as it stands; otherwise section and name select
    // the language text, with the fixed text as its default.
    const char* section;
    const char* name;
    const char16_t* text;
};

// GetDisciplineName answers from the first row matching both type and discipline; a pair that is
// not listed gets an empty name.
constexpr std::array<DisciplineName, 20> kDisciplineNames{{
    {kSnowboard, 1, "CommonSki", "AlpinDis2", u"Super-G"},
    {kSnowboard, 2, "CommonSki", "AlpinDis3", u"G\u00E9ant"},
    {kSnowboard, 3, "CommonSki", "AlpinDis4", u"Slalom"},
    {kSnowboard, 14, "CommonSki", "SnowboardDis11", u"Parall\u00E8les (Qualifs)"},
    {kSnowboard, 15, "CommonSki", "SnowboardDis1", u"Parall\u00E8les"},
    {kSnowboard, 81, "CommonSnowboard", "SnowboardBigAirQualifs", u"Big Air (Qualifs)"},
    {kSnowboard, 82, "CommonSki", "SnowboardDis4", u"Big Air"},
    {kSnowboard, 83, "CommonSnowboard", "SnowboardHalfpipeQualifs", u"Halfpipe (Qualifs)"},
    {kSnowboard, 84, "CommonSki", "SnowboardDis3", u"Halfpipe"},
    {kSnowboard, 85, "CommonSnowboard", "SnowboardSlopestyleQualifs", u"Slopestyle (Qualifs)"},
    {kSnowboard, 86, "CommonSki", "SnowboardDis5", u"Slopestyle"},
    {kSnowboard, 141, "CommonSnowboard", "SnowboardCrossQualifs", u"Snowboard Cross (Qualifs)"},
    {kSnowboard, 142, "CommonSnowboard", "SnowboardCross", u"Snowboard Cross"},
    {kFreestyle, 41, "CommonSki", "FreestyleDis31", u"SkiCross (Qualifs)"},
    {kFreestyle, 42, "CommonSki", "FreestyleDis3", u"Ski Cross"},
    {kFreestyle, 181, nullptr, nullptr, u"Acrobatique"},
    {kFreestyle, 182, nullptr, nullptr, u"Bosses"},
    {kFreestyle, 183, nullptr, nullptr, u"Bosses paralleles"},
    {kFreestyle, 184, "CommonSki", "FreestyleDis4", u"Halfpipe"},
    {kFreestyle, 185, "CommonSki", "SnowboardDis5", u"Slopestyle"},
}};

// The disciplines that the program settings name, under any discipline type.
constexpr int kFirstNamedDiscipline = 101;
// Disciplines 101 to 108 are read from settings keys "ESF_DISCIPLINE0" to "ESF_DISCIPLINE7": for
// example, 103 reads "ESF_DISCIPLINE2".
constexpr int kLastNamedDiscipline = 108;

// A licence type is an index into this array, 0 to 15; that same index numbers its event key
// "FFSLICENCE_ISACTIVE" + index.
constexpr std::array<const char16_t*, 16> kLicenceTypeCodes{
    u"FFS", u"LCN", u"TIC", u"FNL", u"FAE", u"FSA", u"FIS", u"IFO",
    u"IBI", u"ICN", u"ISA", u"ISB", u"IFS", u"ITM", u"IMA", u"Autres",
};

// The federation list of an event, first matching row.
struct ListRule {
    // The level must match exactly, while the discipline type and the regulation may be kAny.
    int level;
    int disciplineType;
    int regulation;
    int list;
};

// Row order matters, because the first match wins: level 1 snowboard under regulation 21 gives
// list 28. Level 1 snowboard under regulation 31 matches no row, so GetListNumber answers 0.
constexpr std::array<ListRule, 11> kListRules{{
    {0, kSnowboard, kAny, 10},
    {0, kFreestyle, kAny, 9},
    {1, kSnowboard, 0, 15},
    {1, kSnowboard, 11, 23},
    {1, kSnowboard, 21, 28},
    {1, kSnowboard, 41, 34},
    {1, kFreestyle, 0, 14},
    {1, kFreestyle, 11, 21},
    {1, kFreestyle, 21, 27},
    {1, kFreestyle, 31, 31},
    {2, kAny, kAny, 39},
}};

// The points field of an event: the first row matching level, federation and
// discipline type gives the field of the discipline, or its field for the
// disciplines it does not list.
struct PointsEntry {
    // Trailing entries left out of an initializer are zero-filled, so field 0 marks an unused
    // slot; a zero in disciplines never matches, because Lists rejects discipline 0.
    int field;                      // 0 ends the row's entries
    std::array<int, 6> disciplines; // 0 ends the list
};

struct PointsFieldRule {
    int level;
    int regulation;
    int disciplineType;
    std::array<PointsEntry, 5> entries;
    // Answered when the row matches but none of its entries lists the discipline; the search does
    // not go on to later rows.
    int otherField;
};

// Shared by the level 0 snowboard row and the level 1 regulation 21 snowboard row.
constexpr std::array<PointsEntry, 5> kFisSnowboardFields{
    {{21, {1, 2, 3, 14, 15}}, {22, {141, 142}}, {23, {83, 84}}, {24, {81, 82}}, {25, {85, 86}}}};

// Example: level 1, regulation 41, snowboard, discipline 83 gives 21, and discipline 999 gives 22.
// Under regulation 31 at level 1, every discipline gets 21. At level 2 no row matches, so the
// default of 21 applies.
constexpr std::array<PointsFieldRule, 8> kPointsFieldRules{{
    {0,
     kAny,
     kFreestyle,
     {{{21, {181}}, {22, {182, 183}}, {23, {41, 42}}, {24, {184}}, {25, {185}}}},
     21},
    {0, kAny, kSnowboard, kFisSnowboardFields, 21},
    {1, 0, kFreestyle, {{{21, {181, 182, 183}}, {22, {184}}, {23, {185}}, {24, {41, 42}}}}, 21},
    {1,
     0,
     kSnowboard,
     {{{21, {1, 2, 3, 14, 15}}, {22, {141, 142}}, {23, {81, 82, 83, 84, 85, 86}}}},
     21},
    {1, 11, kAny, {{{22, {24}}}}, 21},
    {1, 21, kSnowboard, kFisSnowboardFields, 21},
    {1, 31, kAny, {}, 21},
    {1,
     41,
     kSnowboard,
     {{{22, {1, 2, 3, 14, 15}}, {23, {141, 142}}, {21, {83, 84}}, {25, {81, 82}}, {24, {85, 86}}}},
     22},
}};

// Discipline 0 is rejected first, so the zero padding of a short list can never count as a match.
bool Lists(const std::array<int, 6>& disciplines, int discipline) {
    return discipline != 0 &&
           std::find(disciplines.begin(), disciplines.end(), discipline) != disciplines.end();
}

constexpr int kDefaultPointsField = 21;
// GetActivePointsField falls back to scanning fields 21 to 26, in this order.
constexpr int kFirstPointsField = 21;
constexpr int kLastPointsField = 26;

// The numbered default of an intermediate or sector name: the language text
// with every "%d" replaced by n.
WideString NumberedName(int textNumber, const char16_t* defaultText, int n) {
    // Every "%d" in the language text is replaced: with "Inter %d" and n = 3, the result is "Inter
    // 3".
    return StringReplaceAllWide(GetCommonMessageText(textNumber, defaultText), u"%d",
                                DecimalWide(n));
}

// The integer of a stored text; false for an empty text or one that is no
// integer.
bool TextToInt(const WideString& text, int& value) {
    // Two defaults tell a stored 0 from a failed parse. For "0", both calls give 0, so the answer
    // is true; for "abc" or an empty text, the calls give 0 and then 1, so it is false; "250"
    // gives 250 and true.
    value = StrToIntDef(text, 0);
    return value != 0 || StrToIntDef(text, 1) == 0;
}

} // namespace

namespace {

// A cache entry keeps only a read that completed: after a give-up this call
// answers the fallback and the next one reads again.
int CachedInteger(int& entry, TQXDbParameters& store, const AnsiString& key) {
    // -1 marks an entry not yet read; a stored value of -1 is therefore read again on every call.
    if (entry != -1)
        return entry;
    const TQXDbRead<int> read = store.ReadIntegerChecked(key, 0);
    if (read.Completed())
        entry = read.Value();
    // On an incomplete read the value is still answered, but the entry stays -1.
    return read.Value();
}

} // namespace

// The event values cache from the event parameters store, and the unit values from the program
// settings store.
int TParameters::CachedEventInteger(int& entry, const AnsiString& key) {
    return CachedInteger(entry, *eventParameters_, key);
}

int TParameters::CachedSettingInteger(int& entry, const AnsiString& key) {
    return CachedInteger(entry, *settings_, key);
}

// Read as the event parameters stand: without an event the closed store
// answers the default.
int TParameters::GetRegulation() { return CachedEventInteger(cache_.regulation, "REGULATION"); }

// With no event open, the answer is 0 and the cache entry is not touched.
int TParameters::GetLevel() {
    return IsEventOpen() ? CachedEventInteger(cache_.level, "LEVEL") : 0;
}

int TParameters::GetDisciplineType() {
    return IsEventOpen() ? CachedEventInteger(cache_.disciplineType, "DISCIPLINE_TYPE") : 0;
}

int TParameters::GetDiscipline() {
    return IsEventOpen() ? CachedEventInteger(cache_.discipline, "DISCIPLINE") : 0;
}

int TParameters::GetInterNumber() {
    return IsEventOpen() ? CachedEventInteger(cache_.interNumber, "INTER_NUMBER") : 0;
}

// Stored 2 gives 1 and stored 3 gives 2, and anything else gives 0; GetLengthUnitText shares the
// same cache entry, so 0, 1 and 2 correspond to "m", "ft" and "yd".
int TParameters::GetLengthUnit() {
    switch (CachedSettingInteger(cache_.lengthUnit, "UNIT_LENGTHS")) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

WideString TParameters::GetLengthUnitText() {
    switch (CachedSettingInteger(cache_.lengthUnit, "UNIT_LENGTHS")) {
    case 2:
        return u"ft";
    case 3:
        return u"yd";
    default:
        return u"m";
    }
}

// True only for a stored value of exactly 2.
bool TParameters::IsSecondSpeedUnit() {
    return CachedSettingInteger(cache_.speedUnit, "UNIT_SPEEDS") == 2;
}

// A season starting in August is counted as the next year: 15 September 2023 gives 2024, and 1
// March 2024 gives 2024.
int TParameters::GetSeason() {
    uint16_t year = 0, month = 0, day = 0;
    DecodeDateDays(TodayDays(), year, month, day);
    return month >= 8 ? year + 1 : year;
}

WideString TParameters::GetRegulationName(int regulation) {
    for (const RegulationName& row : kRegulationNames)
        if (row.regulation == regulation)
            return row.name;
    return WideString();
}

// The level is ignored, and 101 to 108 come from settings whatever the discipline type; any other
// discipline is looked up by the pair in kDisciplineNames.
WideString TParameters::GetDisciplineName(int /*level*/, int disciplineType, int discipline) {
    if (discipline >= kFirstNamedDiscipline && discipline <= kLastNamedDiscipline)
        return settings_->ReadWideStringRetry("ESF_DISCIPLINE" +
                                              std::to_string(discipline - kFirstNamedDiscipline));
    for (const DisciplineName& row : kDisciplineNames) {
        if (row.disciplineType != disciplineType || row.discipline != discipline)
            continue;
        return row.section ? GetMessageText(row.section, row.name, row.text) : WideString(row.text);
    }
    return WideString();
}

bool TParameters::IsParallelDiscipline(int discipline) { return discipline == 15; }

bool TParameters::IsParallelQualifDiscipline(int discipline) { return discipline == 14; }

// Discipline 24 is a cross discipline here, and the level 1 regulation 11 points rule gives it
// field 22.
bool TParameters::IsCrossDiscipline(int discipline) { return IsOneOf(discipline, {24, 42, 142}); }

bool TParameters::IsCrossQualifDiscipline(int discipline) { return IsOneOf(discipline, {41, 141}); }

// Covers 81 to 86, the snowboard big air, halfpipe and slopestyle rows with their qualifications,
// plus freestyle 184 and 185.
bool TParameters::IsJudgedDiscipline(int discipline) {
    return (discipline >= 81 && discipline <= 86) || discipline == 184 || discipline == 185;
}

bool TParameters::IsSpeedDiscipline(int /*discipline*/) { return false; }

bool TParameters::IsTeamEvent(int /*disciplineType*/, int /*discipline*/) { return false; }

// No discipline of this program is a team event, so no team has members.
int TParameters::GetTeamMemberCount() {
    // Filled with 0 on the first call; no store is read.
    if (cache_.teamMemberCount == -1)
        cache_.teamMemberCount = 0;
    return cache_.teamMemberCount;
}

// Freestyle and snowboard give 0 before the level is consulted. For any other type, level 0 gives
// 99999, and so does a closed event, since the level then reads 0. At level 1, regulation 0 gives
// 99990; at level 2, it gives 99999.
int TParameters::GetMaxPoints() {
    const int disciplineType = GetDisciplineType();
    if (disciplineType == kFreestyle || disciplineType == kSnowboard)
        return 0;
    const int level = GetLevel();
    if (level == 0)
        return 99999;
    switch (GetRegulation()) {
    case 0:
        return level == 2 ? 99999 : 99990;
    case 11:
    case 21:
        return 99900;
    case 41:
        return 99000;
    default:
        return 99999;
    }
}

int TParameters::GetListNumber() {
    if (!IsEventOpen())
        return 0;
    const int level = GetLevel();
    const int disciplineType = GetDisciplineType();
    const int regulation = GetRegulation();
    for (const ListRule& rule : kListRules)
        if (rule.level == level && Matches(rule.disciplineType, disciplineType) &&
            Matches(rule.regulation, regulation))
            return rule.list;
    return 0;
}

// The first row matching level, regulation and type decides, through one of its entries or its
// otherField; only when no row matches does 21 apply.
int TParameters::GetPointsFieldNumber() {
    if (!IsEventOpen())
        return 0;
    const int level = GetLevel();
    const int regulation = GetRegulation();
    const int disciplineType = GetDisciplineType();
    const int discipline = GetDiscipline();
    for (const PointsFieldRule& rule : kPointsFieldRules) {
        if (rule.level != level || !Matches(rule.regulation, regulation) ||
            !Matches(rule.disciplineType, disciplineType))
            continue;
        for (const PointsEntry& entry : rule.entries)
            if (entry.field != 0 && Lists(entry.disciplines, discipline))
                return entry.field;
        return rule.otherField;
    }
    return kDefaultPointsField;
}

// The event's own points field wins when it is active; otherwise the first active field from 21 to
// 26 is used, and 0 means none is active.
int TParameters::GetActivePointsField() {
    TQXDbCompetitors* competitors = GetDbCompetitors();
    if (!IsEventOpen() || !competitors)
        return 0;
    if (const int field = GetPointsFieldNumber(); competitors->IsFieldActive(field))
        return field;
    for (int field = kFirstPointsField; field <= kLastPointsField; ++field)
        if (competitors->IsFieldActive(field))
            return field;
    return 0;
}

// The event check comes first, so a closed event gives 0. A missing record, a missing table, or a
// text that is empty or not an integer all give GetMaxPoints(), while a stored "0" stays 0.
int TParameters::GetPointsOfRecord(int recordIndex) {
    TQXDbCompetitors* competitors = GetDbCompetitors();
    if (!IsEventOpen())
        return 0;
    if (recordIndex == 0 || !competitors)
        return GetMaxPoints();
    int points = 0;
    if (!TextToInt(competitors->FieldText(recordIndex, GetActivePointsField()), points))
        return GetMaxPoints();
    return points;
}

int TParameters::GetCompetitorPoints(int bib) {
    TQXDbCompetitors* competitors = GetDbCompetitors();
    if (!IsEventOpen())
        return 0;
    // A bib without a record is found as 0 and so gets the maximum points, as does a missing
    // competitors table.
    return GetPointsOfRecord(competitors ? competitors->FindByNumber(bib) : 0);
}

// A type outside 0 to 15 gives an empty code.
WideString TParameters::GetLicenceTypeCode(int type) {
    if (type < 0 || type >= static_cast<int>(kLicenceTypeCodes.size()))
        return WideString();
    return kLicenceTypeCodes[static_cast<size_t>(type)];
}

bool TParameters::IsLicenceTypeActive(int type) {
    if (!IsEventOpen())
        return false;
    TQXList2<int>& flags = cache_.licenceTypeFlags;
    // An empty list means the flags are not loaded yet. Each flag is 1-based in the list (hence
    // type + 1), and only a value of exactly 1 counts as active.
    if (flags.Count() == 0) {
        // Kept only when every flag was read.
        TQXList2<int> read;
        bool completed = true;
        for (size_t t = 0; t < kLicenceTypeCodes.size(); ++t) {
            const TQXDbRead<int> flag =
                eventParameters_->ReadIntegerChecked("FFSLICENCE_ISACTIVE" + std::to_string(t), 0);
            completed = completed && flag.Completed();
            read.Add(flag.Value());
        }
        if (!completed)
            return type >= 0 && type < read.Count() && read.Get(type + 1) == 1;
        flags = read;
    }
    if (type < 0 || type >= static_cast<int>(kLicenceTypeCodes.size()))
        return false;
    return flags.Get(type + 1) == 1;
}

// A name beyond the event's count is the numbered default even when one is
// configured: the count decides which intermediates exist.
WideString TParameters::GetInterName(int n) {
    // Numbering starts at 1; zero and negatives give an empty name.
    if (n <= 0)
        return WideString();
    if (n <= GetInterNumber())
        if (WideString name =
                eventParameters_->ReadWideStringRetry("CONFIG_INTER_NAME" + std::to_string(n));
            !name.empty())
            return name;
    // Reached beyond the count, or when the configured name is empty.
    return NumberedName(611, u"Inter %d", n);
}

// There is one sector more than intermediates: the last one ends at the finish.
WideString TParameters::GetSectorName(int n) {
    if (n <= 0)
        return WideString();
    // Sector n can be named up to the intermediate count plus one.
    if (n <= GetInterNumber() + 1)
        if (WideString name =
                eventParameters_->ReadWideStringRetry("CONFIG_SECTOR_NAME" + std::to_string(n));
            !name.empty())
            return name;
    return NumberedName(710, u"Secteur %d", n);
}

AnsiString TParameters::GetFisCategoryCode() {
    if (!IsEventOpen())
        return "0";
    // A cached code shorter than three characters is read again on every call.
    if (cache_.fisCategoryCode.size() < 3) {
        const TQXDbRead<WideString> category =
            eventParameters_->ReadWideStringChecked("FIS_CATEGORY");
        // The code is the second blank-separated field of the text after the first colon, with
        // trailing blanks trimmed; an incomplete read answers its code without caching it.
        const WideString afterColon =
            TrimRightBlanksWide(GetSeparatedFieldWide(category.Value(), 2, u":", u"", true));
        const AnsiString code =
            platform::WideToAnsi(GetSeparatedFieldWide(afterColon, 2, u" ", u"", true));
        if (!category.Completed())
            return code;
        cache_.fisCategoryCode = code;
    }
    return cache_.fisCategoryCode;
}

bool TParameters::HasFisCategory(const AnsiString& text) {
    // A substring test on the code; with no event open the code is "0".
    return GetFisCategoryCode().find(text) != AnsiString::npos;
}

TQXList2<WideString> TParameters::GetSkicrossTextColors() {
    if (!IsEventOpen())
        return TQXList2<WideString>();
    TQXList2<WideString>& colors = cache_.skicrossTextColors;
    if (colors.Count() == 0) {
        // Kept only when every colour was read.
        TQXList2<WideString> read;
        bool completed = true;
        // Six colours, keys "SKICROSS_TEXT_COLOR1" to "SKICROSS_TEXT_COLOR6"; on an incomplete
        // read, the partial list answers this call without being cached.
        for (int n = 1; n <= 6; ++n) {
            const TQXDbRead<WideString> color =
                eventParameters_->ReadWideStringChecked("SKICROSS_TEXT_COLOR" + std::to_string(n));
            completed = completed && color.Completed();
            read.Add(color.Value());
        }
        if (!completed)
            return read;
        colors = read;
    }
    return colors;
}

int TParameters::GetEsfBaseTime(int n) {
    if (!IsEventOpen())
        return 0;
    // Not cached: each call reads the event store again, with retry.
    return eventParameters_->ReadIntegerRetry("HEADER_ESF_BASE_TIME" + std::to_string(n), 0);
}

void TParameters::NoteTimeInfoCompetitor(int bib) {
    TQXDbCompetitors* competitors = GetDbCompetitors();
    // Without a competitors table, nothing is noted.
    if (!competitors)
        return;
    // A bib without a record has nothing to note.
    if (const int record = competitors->FindByNumber(bib); record != 0)
        notedCompetitors_.Add(record);
}
