/*
 * Copies one calendar race into the open event's parameters table, in order: the header texts, the
 * technical delegate found in an athlete list, the codex keys, the discipline settings from the
 * code table, the title, the coefficient keys, the category grid and the course data. Every read
 * of the race goes through the map's operator[], so the record gains empty fields for those it
 * lacks. The discipline type is read from the context before the new one is written.
 */
#include "rules/calendarrace.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "rules/modefederation.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The calendar list's fields that the set-up reads.
enum RaceField : int {
    kPlace = 4,
    kListName = 5,
    kCodices = 6,
    kSex = 8,
    kDisciplineType = 10,
    kDiscipline = 11,
    kCommittee = 12,
    kOrganiser = 14,
    kDelegateCode = 16,
    kDelegateName = 17,
    kDate = 19,
    kTitle = 32,
    kHomologation = 33,
    kGridWord = 34,
    kCategories = 35,
    kSexes = 37,
};

// The athlete list's fields of the technical delegate.
constexpr int kDelegateLastName = 4;
constexpr int kDelegateFirstName = 5;
constexpr int kDelegateCommittee = 13;

// The course list and its fields.
constexpr int kCourseList = 51;
constexpr int kCourseHomologation = 1;
constexpr int kCourseName = 5;
constexpr int kCourseStart = 21;
constexpr int kCourseFinish = 22;
constexpr int kCourseFederationHomologation = 33;
constexpr int kCourseFisHomologation = 34;

constexpr int kSnowboardType = 41;
constexpr int kFreestyleType = 11;
constexpr int kMaxCodices = 99;

// One row of the federation's discipline codes; a heat count of 0 for women
// means the same count as for men.
struct TDisciplineCode {
    std::u16string_view type;
    std::u16string_view code;
    int disciplineType;
    int discipline;
    int heats;
    int womenHeats;
    int runs;
    std::u16string_view title;
};

// Searched by the pair of type and code, and the first match wins; a pair missing here keeps the
// defaults set in the function. Example: SB with PGS gives type 41, discipline 15, 4 heats for men
// and 3 for women, and 1 run.
constexpr std::array<TDisciplineCode, 18> kDisciplineCodes{{
    {u"SB", u"SG", 41, 1, 1, 0, 1, u"Super G"},
    {u"SB", u"GS", 41, 2, 2, 0, 1, u"Slalom G\u00E9ant"},
    {u"SB", u"SL", 41, 3, 2, 0, 1, u"Slalom"},
    {u"SB", u"PGS-QLF", 41, 14, 2, 0, 1, u"G\u00E9ant Parall\u00E8le Qualifications"},
    {u"SB", u"PSL-QLF", 41, 14, 2, 0, 1, u"Slalom Parall\u00E8le Qualifications"},
    {u"SB", u"PGS", 41, 15, 4, 3, 1, u"G\u00E9ant Parall\u00E8le"},
    {u"SB", u"PSL", 41, 15, 4, 3, 1, u"Slalom Parall\u00E8le"},
    {u"SB", u"SBX-QLF", 41, 141, 1, 0, 1, u"Snowboardcross Qualifications"},
    {u"SB", u"SBX", 41, 142, 4, 0, 1, u"Snowboardcross"},
    {u"SB", u"BA", 41, 82, 1, 0, 3, u"Big Air"},
    {u"SB", u"HP", 41, 84, 1, 0, 3, u"Half Pipe"},
    {u"SB", u"SBS", 41, 86, 1, 0, 3, u"SlopeStyle"},
    {u"FS", u"SXQUALIF", 11, 41, 1, 0, 1, u"Skicross Qualifications"},
    {u"FS", u"SX", 11, 42, 4, 3, 1, u"Skicross Finales"},
    {u"FS", u"BO", 11, 182, 4, 0, 1, u"Bosses"},
    {u"FS", u"BO//", 11, 183, 4, 0, 1, u"Bosses paralleles"},
    {u"FS", u"HP", 11, 184, 1, 0, 3, u"Half Pipe"},
    {u"FS", u"SLS", 11, 185, 1, 0, 3, u"Slope Style"},
}};

// Builds a numbered key: ("FFS_CODEX", 2, "_SEX") gives "FFS_CODEX2_SEX".
AnsiString Numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Entry i (1-based) of a list separated by vertical bars, without its
// trailing spaces.
WideString Entry(const WideString& list, int i) {
    return GetSeparatedFieldWide(list, i, u"|", u"", true);
}

// The text up to the first space; a name without a space is kept whole, since substr takes
// everything up to npos.
AnsiString FirstWord(const AnsiString& name) { return name.substr(0, name.find(' ')); }

} // namespace

void ApplyFfsCalendarRace(TParameters& context, TCalendarRace& race,
                          const TCategoryGridFiller& fillGrids) {
    TQXDbParameters& settings = *context.GetDbParameters();

    settings.WriteWideString("TITLE1", race[kTitle]);
    settings.WriteWideString("DATE", race[kDate]);
    settings.WriteWideString("LOCATION", race[kPlace]);
    settings.WriteWideString("COMMITTEE", race[kCommittee]);
    settings.WriteWideString("ORGANISATION", race[kOrganiser]);
    settings.WriteWideString("HEADER_FIS_DTC", race[kDelegateCode]);

    // The delegate is looked up in the athlete list of the event's discipline
    // type as it was before this set-up.
    std::map<int, WideString> delegate;
    // Read before DISCIPLINE_TYPE is rewritten further down. Any other type skips the lookup and
    // leaves the delegate map empty.
    const int currentType = context.GetDisciplineType();
    const int athleteList = currentType == kSnowboardType   ? 15
                            : currentType == kFreestyleType ? 14
                                                            : 0;
    if (athleteList != 0)
        context.FindImportListRecord(athleteList, race[kDelegateCode], delegate);
    // operator[] gives an empty text when no record was found or it has no last name. The race's
    // own delegate name is then the fallback, and the first-name and committee keys keep their old
    // values.
    if (!delegate[kDelegateLastName].empty()) {
        settings.WriteWideString("HEADER_FIS_DT", delegate[kDelegateLastName]);
        settings.WriteWideString("HEADER_FIS_DT_FIRSTNAME", delegate[kDelegateFirstName]);
        settings.WriteWideString("HEADER_FIS_DT2", delegate[kDelegateCommittee]);
    } else {
        settings.WriteWideString("HEADER_FIS_DT", race[kDelegateName]);
    }

    const WideString typeCode = race[kDisciplineType];
    const WideString disciplineCode = race[kDiscipline];
    settings.WriteWideString("FFS_EXPORT_DISCIPLINE_TYPE", typeCode);
    settings.WriteWideString("FFS_EXPORT_DISCIPLINE", disciplineCode);

    // Level 0 for an FIS race or an unknown list, 1 for a federation race. Only the federation
    // list has its codices split into numbered keys.
    int level = 0;
    const WideString listName = race[kListName];
    if (listName == u"FIS") {
        settings.WriteWideString("CODEX", race[kCodices]);
    } else if (listName == u"FFS") {
        level = 1;
        const WideString codices = race[kCodices];
        const WideString categories = race[kCategories];
        const WideString sexes = race[kSexes];
        // Stops at the first empty entry or after 99. Example: codices "A|B" write codex 2 as A
        // and codex 3 as B, with both counts at 3; "A||B" writes only A.
        for (int i = 1; i <= kMaxCodices; ++i) {
            const WideString codex = Entry(codices, i);
            if (codex.empty())
                break;
            const int n = i + 1;
            const WideString category = Entry(categories, i);
            const WideString sex = Entry(sexes, i);
            // The counts are rewritten on each pass, so they end at the last number written. The
            // same codex goes under both the federation keys and the parallel keys.
            settings.WriteInteger("FFS_CODEX_COUNT", n);
            settings.WriteWideString(Numbered("FFS_CODEX", n, "_CATEGORY"), category);
            settings.WriteWideString(Numbered("FFS_CODEX", n, "_SEX"), sex);
            settings.WriteWideString(Numbered("FFS_CODEX", n), codex);
            settings.WriteInteger("PARALLEL_CODEX_COUNT", n);
            settings.WriteWideString(Numbered("PARALLEL_CODEX", n, "_CATEGORY"), category);
            settings.WriteWideString(Numbered("PARALLEL_CODEX", n, "_SEX"), sex);
            settings.WriteWideString(Numbered("PARALLEL_CODEX", n), codex);
        }
    }

    const bool women = race[kSex] == u"2";
    // These defaults are the values of the snowboard-cross qualifying row, except that the title
    // stays empty. A type other than SB or FS keeps the snowboard type.
    int disciplineType = kSnowboardType;
    int discipline = 141;
    int heats = 1;
    int runs = 1;
    WideString title;
    const bool snowboard = typeCode == u"SB";
    const bool freestyle = typeCode == u"FS";
    if (freestyle)
        disciplineType = kFreestyleType;
    for (const TDisciplineCode& row : kDisciplineCodes) {
        if (row.type != typeCode || row.code != disciplineCode)
            continue;
        disciplineType = row.disciplineType;
        discipline = row.discipline;
        // A women's race (sex "2") takes the women's heat count only where the row gives one: 3
        // instead of 4 for PGS, while SBX stays at 4.
        heats = women && row.womenHeats != 0 ? row.womenHeats : row.heats;
        runs = row.runs;
        title = row.title;
        break;
    }
    // These are written by type alone, whichever discipline matched.
    if (snowboard) {
        settings.WriteBool("PARALLEL_SMALL_FINAL", true);
        settings.WriteInteger("PARALLEL_RUN_NUMBER", 2);
        settings.WriteInteger("PARALLEL_FINAL_RANKING_EXAEQUO", 2);
    }
    if (snowboard || freestyle) {
        settings.WriteInteger("SKICROSS_NUMBER_BY_SERIE", 4);
        settings.WriteBool("SKICROSS_SMALL_FINAL", true);
        settings.WriteBool("SKICROSS_USE_COLOR", true);
    }

    settings.WriteInteger("LEVEL", level);
    settings.WriteInteger("DISCIPLINE_TYPE", disciplineType);
    settings.WriteInteger("DISCIPLINE", discipline);
    settings.WriteInteger("HEAT_NUMBER", heats);
    settings.WriteInteger("RUN_NUMBER", runs);

    // When no table row matched, the context names the discipline from the level, type and
    // discipline just chosen. Sex "1" or "2" then appends the men's or women's suffix; any other
    // value appends nothing.
    if (title.empty())
        title = context.GetDisciplineName(level, disciplineType, discipline);
    const WideString sex = race[kSex];
    if (sex == u"1")
        title += u" - Hommes";
    else if (sex == u"2")
        title += u" - Dames";
    settings.WriteWideString("TITLE2", title);

    // COEF_F is reset for every race. The other three coefficients are reset only for a federation
    // race and keep their values for an FIS one.
    settings.WriteInteger("COEF_F", 0);
    if (level == 1) {
        settings.WriteInteger("COEF_PM", 0);
        settings.WriteInteger("COEF_MEN_ADDER", 0);
        settings.WriteInteger("COEF_WOMEN_ADDER", 0);
    }

    std::map<int, AnsiString> grids;
    // An empty filler leaves no grid to pick.
    if (fillGrids)
        fillGrids(level, disciplineType, discipline, grids);
    const AnsiString gridWord = platform::WideToAnsi(race[kGridWord]);
    // The map runs in ascending code order, so the lowest code whose first word equals the race's
    // grid word wins. With no match, GRID_CATEGORIES keeps its old value.
    for (const auto& [code, name] : grids) {
        if (FirstWord(name) == gridWord) {
            settings.WriteInteger("GRID_CATEGORIES", code);
            break;
        }
    }

    // Only snowboard and freestyle races look up their course, by the race's homologation; a
    // result of 0 means no course, and nothing is written.
    if (snowboard || freestyle) {
        std::unique_ptr<TDbCompetitorsImport> courses(context.OpenImportList(kCourseList, false));
        const int course = courses->FindByField(kCourseHomologation, race[kHomologation]);
        if (course != 0) {
            settings.WriteWideString("HEADER_FIS_COURSE1", courses->FieldText(course, kCourseName));
            // A text that is not a number reads as 0, and the integer division drops the last two
            // digits, so "1234" is written as 12.
            settings.WriteInteger(
                "HEADER_FIS_START1",
                StrToIntDef(std::u16string_view(courses->FieldText(course, kCourseStart)), 0) /
                    100);
            settings.WriteInteger(
                "HEADER_FIS_FINISH1",
                StrToIntDef(std::u16string_view(courses->FieldText(course, kCourseFinish)), 0) /
                    100);
            settings.WriteWideString(
                "HEADER_FIS_HOMOLOGATION1",
                courses->FieldText(course, level == 0 ? kCourseFisHomologation
                                                      : kCourseFederationHomologation));
        }
    }
    // The event's settings were rewritten: cached answers are stale.
    context.ClearCache();
}

// Runs the set-up on this mode's parameters, with a lambda that captures this to pass the mode's
// own grid table.
void TModeFFS::ApplyCalendarRace(std::map<int, WideString>& race) {
    ApplyFfsCalendarRace(
        *GetParameters(), race,
        [this](int level, int disciplineType, int discipline, std::map<int, AnsiString>& grids) {
            FillGridTable(level, disciplineType, discipline, grids);
        });
}
