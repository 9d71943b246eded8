/*
 * Answers the federation lookups from one constant table of ten rows. Single lookups scan it for a
 * matching code or course-list number and get the row or null, and the keyed lists are rebuilt
 * from it on each call. Names come from the message texts, keyed by the row's language entry, with
 * its French name passed as the default.
 */
#include "event/regulations.h"

#include "Common/Qxlib/db/qxlibmessages.h"

#include <array>

namespace {

struct RegulationRow {
    int regulation;
    const char16_t* countryCode;
    const char* languageName; // in section "DialogConfigRegulation"
    const char16_t* frenchName;
    int courseList; // 0: the country has none
};

// Spain's code is "SPA", as the federation files name it.
constexpr std::array<RegulationRow, 10> kRegulations{{
    {0, u"FRA", "Country00", u"France", 56},
    {11, u"SUI", "Country10", u"Suisse", 57},
    {21, u"AUT", "Country20", u"Autriche", 58},
    {31, u"AND", "Country30", u"Andorre", 59},
    {41, u"USA", "Country40", u"USA", 60},
    {51, u"NED", "Country50", u"Pays-Bas", 0},
    {61, u"GER", "Country60", u"Allemagne", 62},
    {71, u"NOR", "Country70", u"Norv\u00E8ge", 63},
    {81, u"CAN", "Country80", u"Canada", 64},
    {91, u"SPA", "Country90", u"Espagne", 65},
}};

// Must equal the Netherlands row's code, which is the one row without a course list.
constexpr int kNetherlands = 51;

// Codes in the table are distinct, so the first match is the only one; an unknown code such as 5
// gives null.
const RegulationRow* RowOf(int regulation) {
    for (const RegulationRow& row : kRegulations)
        if (row.regulation == regulation)
            return &row;
    return nullptr;
}

// Asked for every field of a list's table: a scan of the rows, without
// building the keyed list.
const RegulationRow* CourseListRow(int listNumber) {
    // Without this test, 0 would match the Netherlands row, whose 0 means it has no list, and
    // report it as a course list.
    if (listNumber == 0)
        return nullptr;
    for (const RegulationRow& row : kRegulations)
        if (row.courseList == listNumber)
            return &row;
    return nullptr;
}

WideString CountryName(const RegulationRow& row) {
    return GetMessageText("DialogConfigRegulation", row.languageName, row.frenchName);
}

} // namespace

TQXListRef<int, WideString> RegulationCountryCodes(bool withoutNetherlands) {
    TQXListRef<int, WideString> codes;
    for (const RegulationRow& row : kRegulations)
        if (!(withoutNetherlands && row.regulation == kNetherlands))
            codes.Add(row.regulation, row.countryCode);
    return codes;
}

WideString RegulationCountryCode(int regulation) {
    const RegulationRow* row = RowOf(regulation);
    return row ? WideString(row->countryCode) : WideString();
}

TQXListRef<int, WideString> RegulationCountryNames() {
    TQXListRef<int, WideString> names;
    for (const RegulationRow& row : kRegulations)
        names.Add(row.regulation, CountryName(row));
    return names;
}

WideString RegulationCountryName(int regulation) {
    const RegulationRow* row = RowOf(regulation);
    return row ? CountryName(*row) : WideString();
}

TQXListRef<int, int> CourseListRegulations() {
    TQXListRef<int, int> lists;
    for (const RegulationRow& row : kRegulations)
        if (row.courseList != 0)
            lists.Add(row.courseList, row.regulation);
    return lists;
}

int GetCourseListRegulation(int listNumber) {
    const RegulationRow* row = CourseListRow(listNumber);
    return row ? row->regulation : 0;
}

bool IsCourseListNumber(int listNumber) { return CourseListRow(listNumber) != nullptr; }
