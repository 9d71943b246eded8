/*
 * Checks the regulation tables: each federation's regulation number maps to a three-letter code
 * and a French name, and numbers outside the table give empty texts. The keyed lists built from
 * the table keep its row order, and one of them can leave out regulation 51. Course list numbers
 * 56 to 65, without 61, map to the regulations in that same order. Translated names replace the
 * French ones while the codes stay as they are.
 */
#include "event/regulations.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One table row: an empty code and name mark a number that is no regulation.
struct RegulationCase {
    int regulation;
    const char16_t* code;
    const char16_t* frenchName;
};

// The first ten rows are in the order the keyed lists must return; the last three, 1, 92 and -1,
// sit beside or outside the valid numbers and must give empty texts.
const std::vector<RegulationCase> kRegulationCases = {
    {0, u"FRA", u"France"},
    {11, u"SUI", u"Suisse"},
    {21, u"AUT", u"Autriche"},
    {31, u"AND", u"Andorre"},
    {41, u"USA", u"USA"},
    {51, u"NED", u"Pays-Bas"},
    {61, u"GER", u"Allemagne"},
    {71, u"NOR", u"Norv\u00E8ge"},
    {81, u"CAN", u"Canada"},
    {91, u"SPA", u"Espagne"},
    {1, u"", u""},
    {92, u"", u""},
    {-1, u"", u""},
};

// Keyed-list positions are one-based, so the walk runs from 1 to Count(); an empty list gives no
// pairs.
template <typename V> std::vector<std::pair<int, V>> Pairs(const TQXListRef<int, V>& list) {
    std::vector<std::pair<int, V>> out;
    for (int p = 1; p <= list.Count(); ++p)
        out.emplace_back(list.GetKey(p), list.GetValueAt(p));
    return out;
}

using RegulationTablesTest = EventContextTest;

} // namespace

TEST(RegulationTables, CodesAndFrenchNamesOfEveryFederation) {
    for (const RegulationCase& c : kRegulationCases) {
        SCOPED_TRACE(c.regulation);
        EXPECT_EQ(RegulationCountryCode(c.regulation), c.code);
        EXPECT_EQ(RegulationCountryName(c.regulation), c.frenchName);
    }
}

TEST(RegulationTables, KeyedListsKeepTheRowOrder) {
    // With false, all ten rows come in table order, so index i lines up with kRegulationCases[i].
    const auto codes = Pairs(RegulationCountryCodes(false));
    ASSERT_EQ(codes.size(), 10u);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].first, kRegulationCases[i].regulation);
        EXPECT_EQ(codes[i].second, kRegulationCases[i].code);
    }
    EXPECT_EQ(Pairs(RegulationCountryNames()).size(), 10u);
    // Index 7 of the names is regulation 71, the one row whose name needs a non-ASCII letter.
    EXPECT_EQ(Pairs(RegulationCountryNames())[7].second, u"Norv\u00E8ge");

    // With true, the row for regulation 51 is left out, leaving nine.
    const auto withoutNetherlands = Pairs(RegulationCountryCodes(true));
    ASSERT_EQ(withoutNetherlands.size(), 9u);
    for (const auto& [regulation, code] : withoutNetherlands)
        EXPECT_NE(regulation, 51) << platform::Utf16ToUtf8(code);

    // The course lists take the regulations in table order but skip 51, so 60 maps to 41 and 62 to
    // 61; the number 61, which would fall to 51, is not used.
    EXPECT_EQ(Pairs(CourseListRegulations()), (std::vector<std::pair<int, int>>{{56, 0},
                                                                                {57, 11},
                                                                                {58, 21},
                                                                                {59, 31},
                                                                                {60, 41},
                                                                                {62, 61},
                                                                                {63, 71},
                                                                                {64, 81},
                                                                                {65, 91}}));
}

TEST(RegulationTables, CourseListsAreFiftySixToSixtyFiveWithoutSixtyOne) {
    const std::vector<std::pair<int, int>> regulationOfList = {
        {56, 0}, {57, 11}, {58, 21}, {59, 31}, {60, 41}, {62, 61}, {63, 71}, {64, 81}, {65, 91}};
    for (int list = 50; list <= 70; ++list) {
        SCOPED_TRACE(list);
        const bool isCourseList = (list >= 56 && list <= 60) || (list >= 62 && list <= 65);
        EXPECT_EQ(IsCourseListNumber(list), isCourseList);
        // A number that is no course list must give regulation 0, the same value list 56 gives for
        // regulation 0, so only IsCourseListNumber tells the two apart.
        int expected = 0;
        for (const auto& [courseList, regulation] : regulationOfList)
            if (courseList == list)
                expected = regulation;
        EXPECT_EQ(GetCourseListRegulation(list), expected);
    }
    EXPECT_FALSE(IsCourseListNumber(0));
    EXPECT_FALSE(IsCourseListNumber(-56));
}

TEST_F(RegulationTablesTest, NamesFollowTheLanguageAndFallBackToFrench) {
    // The entries Country00 and Country10 serve regulations 0 and 11. Regulation 71 has no entry
    // and falls back to its French name, and the keyed list carries the translation too.
    Translate({{"DialogConfigRegulation", "Country00", u"France (FR)"},
               {"DialogConfigRegulation", "Country10", u"Switzerland"}});
    EXPECT_EQ(RegulationCountryName(0), u"France (FR)");
    EXPECT_EQ(RegulationCountryName(11), u"Switzerland");
    EXPECT_EQ(RegulationCountryName(71), u"Norv\u00E8ge");
    EXPECT_EQ(RegulationCountryNames().GetValue(11), u"Switzerland");
    // Codes are the federations' own, never translated.
    EXPECT_EQ(RegulationCountryCode(11), u"SUI");
}
