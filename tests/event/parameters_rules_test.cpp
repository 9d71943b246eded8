// The discipline and federation rules of the event context, on an event bound
// to files of the test's folder.

#include "event/parameters.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RulesTest = EventContextTest;

// Negative values give text such as "-1". OpenRules never writes that text, because it deletes the
// key instead.
AnsiString Dec(int value) { return std::to_string(value); }

// The rule inputs of an event.
struct RuleInputs {
    int level;
    int disciplineType;
    int regulation;
    // Defaults to -1, so a case that gives only three inputs deletes DISCIPLINE.
    int discipline = -1;
};

class RuleTableTest : public EventContextTest {
protected:
    // One event serves every case, and each call rewrites all four rule keys.
    void OpenRules(const RuleInputs& inputs) {
        if (!Context().IsEventOpen())
            OpenEvent();
        const AnsiString level = Dec(inputs.level), type = Dec(inputs.disciplineType),
                         regulation = Dec(inputs.regulation), discipline = Dec(inputs.discipline);
        // A negative input deletes its key.
        auto value = [](int input, const AnsiString& text) {
            // The pointer points into the caller's strings, which stay alive until SetParameters
            // returns.
            return input < 0 ? nullptr : text.c_str();
        };
        SetParameters({{"LEVEL", value(inputs.level, level)},
                       {"DISCIPLINE_TYPE", value(inputs.disciplineType, type)},
                       {"REGULATION", value(inputs.regulation, regulation)},
                       {"DISCIPLINE", value(inputs.discipline, discipline)}});
        // The rule inputs are cached, so without this the previous case's values would answer.
        Context().ClearCache();
    }
};

// Builds the text that SCOPED_TRACE adds to a failure, so a failed case shows its inputs.
std::string Describe(const RuleInputs& inputs) {
    return "level " + Dec(inputs.level) + ", type " + Dec(inputs.disciplineType) + ", regulation " +
           Dec(inputs.regulation) + ", discipline " + Dec(inputs.discipline);
}

} // namespace

TEST_F(RuleTableTest, TheFederationListOfAnEvent) {
    struct Case {
        RuleInputs inputs;
        int list;
    };
    // Level 0 with type 41 gives 10 whatever the regulation is. At level 1 the list depends on
    // both type and regulation, and some pairs give 0. Level 2 gives 39 even with type 0 and
    // regulation 99. Level 3 and missing keys give 0.
    const Case cases[] = {
        {{0, 41, 0}, 10},  {{0, 41, 41}, 10}, {{0, 11, 21}, 9},  {{0, 0, 0}, 0},
        {{1, 41, 0}, 15},  {{1, 41, 11}, 23}, {{1, 41, 21}, 28}, {{1, 41, 41}, 34},
        {{1, 41, 31}, 0},  {{1, 11, 0}, 14},  {{1, 11, 11}, 21}, {{1, 11, 21}, 27},
        {{1, 11, 31}, 31}, {{1, 11, 41}, 0},  {{1, 0, 0}, 0},    {{2, 41, 11}, 39},
        {{2, 0, 99}, 39},  {{3, 41, 0}, 0},   {{-1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.inputs));
        OpenRules(c.inputs);
        EXPECT_EQ(Context().GetListNumber(), c.list);
    }
}

TEST_F(RuleTableTest, ThePointsOfACompetitorWithoutPoints) {
    struct Case {
        RuleInputs inputs;
        int maxPoints;
    };
    // Types 11 and 41 give 0 at every level tried. With type 0 the value depends on the level and
    // the regulation, for example 99990 at level 1 with regulation 0 but 99900 with regulation 11.
    // Type 12 with regulation 81 gives 99999.
    const Case cases[] = {
        {{0, 41, 0}, 0},      {{1, 11, 41}, 0},    {{2, 41, 0}, 0},     {{0, 0, 41}, 99999},
        {{1, 0, 0}, 99990},   {{2, 0, 0}, 99999},  {{3, 0, 0}, 99990},  {{1, 0, 11}, 99900},
        {{2, 0, 21}, 99900},  {{1, 0, 31}, 99999}, {{1, 0, 41}, 99000}, {{1, 0, 51}, 99999},
        {{1, 12, 81}, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.inputs));
        OpenRules(c.inputs);
        EXPECT_EQ(Context().GetMaxPoints(), c.maxPoints);
    }
}

TEST_F(RuleTableTest, TheFieldHoldingThePointsOfTheDiscipline) {
    struct Case {
        RuleInputs inputs;
        int field;
    };
    // The field lies between 21 and 25. When a discipline is not listed for its rule set, field 21
    // is used, as in the last two cases.
    const Case cases[] = {
        // FIS freestyle and snowboard
        {{0, 11, 0, 181}, 21},
        {{0, 11, 0, 183}, 22},
        {{0, 11, 11, 42}, 23},
        {{0, 11, 0, 184}, 24},
        {{0, 11, 0, 185}, 25},
        {{0, 11, 0, 1}, 21},
        {{0, 41, 0, 15}, 21},
        {{0, 41, 0, 141}, 22},
        {{0, 41, 0, 84}, 23},
        {{0, 41, 0, 81}, 24},
        {{0, 41, 0, 86}, 25},
        {{0, 41, 0, 42}, 21},
        // FFS national
        {{1, 11, 0, 182}, 21},
        {{1, 11, 0, 184}, 22},
        {{1, 11, 0, 185}, 23},
        {{1, 11, 0, 41}, 24},
        {{1, 11, 0, 99}, 21},
        {{1, 41, 0, 14}, 21},
        {{1, 41, 0, 142}, 22},
        {{1, 41, 0, 85}, 23},
        {{1, 41, 0, 184}, 21},
        // Swiss-Ski, OESV, FAE national
        {{1, 0, 11, 24}, 22},
        {{1, 41, 11, 24}, 22},
        {{1, 41, 11, 1}, 21},
        {{1, 41, 21, 83}, 23},
        {{1, 41, 21, 82}, 24},
        {{1, 11, 21, 82}, 21},
        {{1, 41, 31, 141}, 21},
        // USSA national snowboard counts its own way
        {{1, 41, 41, 3}, 22},
        {{1, 41, 41, 142}, 23},
        {{1, 41, 41, 83}, 21},
        {{1, 41, 41, 81}, 25},
        {{1, 41, 41, 86}, 24},
        {{1, 41, 41, 99}, 22},
        {{1, 11, 41, 3}, 21},
        // anything else
        {{2, 41, 0, 141}, 21},
        {{0, 0, 0, 141}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.inputs));
        OpenRules(c.inputs);
        EXPECT_EQ(Context().GetPointsFieldNumber(), c.field);
    }
}

// With no event open everything answers 0 or empty, except the maximum points, which are 99999,
// and the category code, which is "0".
TEST_F(RulesTest, WithoutAnEventTheRulesAnswerTheirDefaults) {
    TParameters& context = Context();
    EXPECT_EQ(context.GetLevel(), 0);
    EXPECT_EQ(context.GetDisciplineType(), 0);
    EXPECT_EQ(context.GetDiscipline(), 0);
    EXPECT_EQ(context.GetInterNumber(), 0);
    EXPECT_EQ(context.GetRegulation(), 0);
    EXPECT_EQ(context.GetListNumber(), 0);
    EXPECT_EQ(context.GetPointsFieldNumber(), 0);
    EXPECT_EQ(context.GetActivePointsField(), 0);
    EXPECT_EQ(context.GetMaxPoints(), 99999);
    EXPECT_EQ(context.GetCompetitorPoints(12), 0);
    EXPECT_EQ(context.GetPointsOfRecord(3), 0);
    EXPECT_FALSE(context.IsLicenceTypeActive(0));
    EXPECT_EQ(context.GetFisCategoryCode(), "0");
    EXPECT_FALSE(context.HasFisCategory("DAR"));
    EXPECT_EQ(context.GetSkicrossTextColors().Count(), 0);
    EXPECT_EQ(context.GetEsfBaseTime(1), 0);
    EXPECT_EQ(context.GetTeamMemberCount(), 0);
}

TEST_F(RulesTest, TheRuleInputsAreReadOnceUntilTheCacheIsCleared) {
    OpenEvent({{"REGULATION", "11"},
               {"LEVEL", "1"},
               {"DISCIPLINE_TYPE", "41"},
               {"DISCIPLINE", "3"},
               {"INTER_NUMBER", "2"}});
    TParameters& context = Context();
    EXPECT_EQ(context.GetListNumber(), 23);
    EXPECT_EQ(context.GetDiscipline(), 3);
    EXPECT_EQ(context.GetInterNumber(), 2);

    // Three keys change on disk, but nothing is re-read yet.
    SetParameter("REGULATION", "21");
    SetParameter("DISCIPLINE", "84");
    SetParameter("INTER_NUMBER", "4");
    // GetRegulation was not called before the change, yet it gives the old 11, so the earlier
    // calls cached all the rule inputs together.
    EXPECT_EQ(context.GetRegulation(), 11);
    EXPECT_EQ(context.GetDiscipline(), 3);
    EXPECT_EQ(context.GetListNumber(), 23);
    EXPECT_EQ(context.GetInterNumber(), 2);

    context.ClearCache();
    EXPECT_EQ(context.GetRegulation(), 21);
    EXPECT_EQ(context.GetDiscipline(), 84);
    // Level 1, type 41 and the new regulation 21 give list 28, as in the federation list table.
    EXPECT_EQ(context.GetListNumber(), 28);
    EXPECT_EQ(context.GetInterNumber(), 4);
}

// The season number is the calendar year up to the end of July. From the first of August it is the
// following year.
TEST_F(RulesTest, TheSeasonTurnsOnTheFirstOfAugust) {
    struct Case {
        platform::LocalDateTime now;
        int season;
    };
    const Case cases[] = {
        {{2024, 7, 31, 23, 59, 59}, 2024},
        {{2024, 8, 1, 0, 0, 0}, 2025},
        {{2024, 12, 31, 12, 0, 0}, 2025},
        {{2025, 1, 1, 0, 0, 0}, 2025},
    };
    for (const Case& c : cases) {
        // The context reads the time from the test clock, so each case sets it before asking for
        // the season.
        clock.SetNow(c.now);
        EXPECT_EQ(Context().GetSeason(), c.season) << c.now.year << "-" << c.now.month;
    }
}

TEST_F(RulesTest, FederationNames) {
    // Known codes are 0 and then ten apart from 11 to 81. Any other code, 91 included, gives an
    // empty name.
    const std::pair<int, const char16_t*> cases[] = {
        {0, u"FFS"},   {11, u"Swiss-Ski"}, {21, u"OESV"}, {31, u"FAE"},
        {41, u"USSA"}, {51, u"NSKIV"},     {61, u"DSV"},  {71, u"NSF"},
        {81, u"ACA"},  {91, u""},          {1, u""},      {-1, u""},
    };
    for (const auto& [regulation, name] : cases)
        EXPECT_EQ(Context().GetRegulationName(regulation), name) << regulation;
}

// Disciplines from 101 upward take their names from the numbered settings, ESF_DISCIPLINE0 for 101
// and ESF_DISCIPLINE4 for 105, whatever the type. A setting left unset gives an empty name. A
// built-in name belongs to its own type only.
TEST_F(RulesTest, DisciplineNamesBelongToTheirDisciplineType) {
    Context().GetSettings()->WriteWideString("ESF_DISCIPLINE4", u"Slalom ESF");
    Context().GetSettings()->WriteWideString("ESF_DISCIPLINE0", u"Flocon");
    struct Case {
        int disciplineType;
        int discipline;
        const char16_t* name;
    };
    const Case cases[] = {
        {41, 1, u"Super-G"},
        {41, 2, u"G\u00E9ant"},
        {41, 14, u"Parall\u00E8les (Qualifs)"},
        {41, 83, u"Halfpipe (Qualifs)"},
        {41, 142, u"Snowboard Cross"},
        {11, 41, u"SkiCross (Qualifs)"},
        {11, 181, u"Acrobatique"},
        {11, 183, u"Bosses paralleles"},
        {11, 185, u"Slopestyle"},
        {41, 181, u""},
        {11, 1, u""},
        {0, 142, u""},
        {41, 24, u""},
        {0, 105, u"Slalom ESF"},
        {41, 101, u"Flocon"},
        {11, 108, u""},
        {41, 109, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.disciplineType) + "/" + std::to_string(c.discipline));
        // The first argument, 0 or 2, makes no difference to these names.
        EXPECT_EQ(Context().GetDisciplineName(0, c.disciplineType, c.discipline), c.name);
        EXPECT_EQ(Context().GetDisciplineName(2, c.disciplineType, c.discipline), c.name);
    }
}

TEST_F(RulesTest, DisciplineNamesAreTranslatedExceptTheFixedOnes) {
    // A translation replaces the built-in name, while discipline 182 keeps "Bosses" in any
    // language.
    Translate({{"CommonSki", "AlpinDis3", u"Giant slalom"},
               {"CommonSki", "FreestyleDis3", u"Ski cross"}});
    EXPECT_EQ(Context().GetDisciplineName(0, 41, 2), u"Giant slalom");
    EXPECT_EQ(Context().GetDisciplineName(0, 11, 42), u"Ski cross");
    EXPECT_EQ(Context().GetDisciplineName(0, 11, 182), u"Bosses");
}

TEST_F(RulesTest, DisciplineFamilies) {
    TParameters& context = Context();
    // Each family is checked across every number from -1 to 200. Speed disciplines and team events
    // are always false.
    for (int d = -1; d <= 200; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(context.IsParallelDiscipline(d), d == 15);
        EXPECT_EQ(context.IsParallelQualifDiscipline(d), d == 14);
        EXPECT_EQ(context.IsCrossDiscipline(d), d == 24 || d == 42 || d == 142);
        EXPECT_EQ(context.IsCrossQualifDiscipline(d), d == 41 || d == 141);
        EXPECT_EQ(context.IsJudgedDiscipline(d), (d >= 81 && d <= 86) || d == 184 || d == 185);
        EXPECT_FALSE(context.IsSpeedDiscipline(d));
        EXPECT_FALSE(context.IsTeamEvent(41, d));
    }
    // The library asks through its own interface.
    TQXParameters& library = context;
    EXPECT_TRUE(library.IsCrossQualifDiscipline(141));
    EXPECT_TRUE(library.IsParallelQualifDiscipline(14));
}

TEST_F(RulesTest, LicenceTypes) {
    const char16_t* codes[] = {u"FFS", u"LCN", u"TIC", u"FNL", u"FAE", u"FSA", u"FIS", u"IFO",
                               u"IBI", u"ICN", u"ISA", u"ISB", u"IFS", u"ITM", u"IMA", u"Autres"};
    // The sixteen codes are indexed from 0 to 15, and an index outside that range gives an empty
    // code.
    for (int type = 0; type < 16; ++type)
        EXPECT_EQ(Context().GetLicenceTypeCode(type), codes[type]) << type;
    EXPECT_EQ(Context().GetLicenceTypeCode(-1), u"");
    EXPECT_EQ(Context().GetLicenceTypeCode(16), u"");

    // Only the value "1" marks a type as active, so "2" does not. Type 16 lies outside the table
    // and stays inactive even when its key is set.
    OpenEvent({{"FFSLICENCE_ISACTIVE0", "1"},
               {"FFSLICENCE_ISACTIVE2", "2"},
               {"FFSLICENCE_ISACTIVE15", "1"},
               {"FFSLICENCE_ISACTIVE16", "1"}});
    TParameters& context = Context();
    EXPECT_TRUE(context.IsLicenceTypeActive(0));
    EXPECT_FALSE(context.IsLicenceTypeActive(1));
    EXPECT_FALSE(context.IsLicenceTypeActive(2));
    EXPECT_TRUE(context.IsLicenceTypeActive(15));
    EXPECT_FALSE(context.IsLicenceTypeActive(16));
    EXPECT_FALSE(context.IsLicenceTypeActive(-1));

    // The new key stays unseen until the cache is cleared.
    SetParameter("FFSLICENCE_ISACTIVE1", "1");
    EXPECT_FALSE(context.IsLicenceTypeActive(1));
    context.ClearCache();
    EXPECT_TRUE(context.IsLicenceTypeActive(1));
}

TEST_F(RulesTest, IntermediateAndSectorNames) {
    // Two inters give three sectors. A custom name is used only within those counts, so inter 3
    // and sector 4 fall back to their numbered names.
    OpenEvent({{"INTER_NUMBER", "2"},
               {"CONFIG_INTER_NAME1", "Mur"},
               {"CONFIG_INTER_NAME3", "Beyond the count"},
               {"CONFIG_SECTOR_NAME3", "Schuss"},
               {"CONFIG_SECTOR_NAME4", "Beyond the count"}});
    TParameters& context = Context();
    struct Case {
        int n;
        const char16_t* inter;
        const char16_t* sector;
    };
    const Case cases[] = {
        {0, u"", u""},
        {-1, u"", u""},
        {1, u"Mur", u"Secteur 1"},
        {2, u"Inter 2", u"Secteur 2"},
        {3, u"Inter 3", u"Schuss"},
        {4, u"Inter 4", u"Secteur 4"},
        {12, u"Inter 12", u"Secteur 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(context.GetInterName(c.n), c.inter);
        EXPECT_EQ(context.GetSectorName(c.n), c.sector);
    }
}

TEST_F(RulesTest, NumberedNamesFollowTheLanguage) {
    // The inter format uses the number twice, and both %d take it.
    Translate({{"Common", "611", u"Split %d (%d)"}, {"Common", "710", u"Sector %d"}});
    EXPECT_EQ(Context().GetInterName(3), u"Split 3 (3)");
    EXPECT_EQ(Context().GetSectorName(2), u"Sector 2");
}

TEST_F(RulesTest, MeasurementUnitsComeFromTheProgramSettings) {
    struct Case {
        const char* lengths; // null: key missing
        int unit;
        const char16_t* text;
    };
    const Case cases[] = {{nullptr, 0, u"m"}, {"1", 0, u"m"}, {"2", 1, u"ft"},
                          {"3", 2, u"yd"},    {"4", 0, u"m"}, {"x", 0, u"m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengths ? c.lengths : "missing");
        // Each case rewrites the program's settings file and builds a new TParameters, so the
        // value is read fresh. The values 1 to 3 give units 0 to 2, and anything else, or no key,
        // gives metres.
        WriteBytes("Nivora.ini", std::string("[Parameters]\r\n") +
                                     (c.lengths ? std::string("UNIT_LENGTHS=") + c.lengths + "\r\n"
                                                : std::string()));
        TParameters context;
        EXPECT_EQ(context.GetLengthUnit(), c.unit);
        EXPECT_EQ(context.GetLengthUnitText(), c.text);
    }
    for (const auto& [speeds, second] :
         std::vector<std::pair<std::string, bool>>{{"1", false}, {"2", true}, {"3", false}}) {
        WriteBytes("Nivora.ini", "[Parameters]\r\nUNIT_SPEEDS=" + speeds + "\r\n");
        TParameters context;
        EXPECT_EQ(context.IsSecondSpeedUnit(), second) << speeds;
    }
}

TEST_F(RulesTest, UnitsAreReadOnceUntilTheCacheIsCleared) {
    TParameters& context = Context();
    EXPECT_EQ(context.GetLengthUnitText(), u"m");
    EXPECT_FALSE(context.IsSecondSpeedUnit());
    // The settings change, but the cached units keep answering until ClearCache.
    context.GetSettings()->WriteInteger("UNIT_LENGTHS", 3);
    context.GetSettings()->WriteInteger("UNIT_SPEEDS", 2);
    EXPECT_EQ(context.GetLengthUnit(), 0);
    EXPECT_FALSE(context.IsSecondSpeedUnit());
    context.ClearCache();
    EXPECT_EQ(context.GetLengthUnit(), 2);
    EXPECT_EQ(context.GetLengthUnitText(), u"yd");
    EXPECT_TRUE(context.IsSecondSpeedUnit());
}

TEST_F(RulesTest, TheFisCategoryCodeIsTheFirstWordAfterTheColon) {
    struct Case {
        const char* category;
        const char* code;
    };
    // The case "A:B C" gives "C": the code is read after the blank that follows the colon, so a
    // word joined to the colon is skipped. A line break ends the code, and with no colon the code
    // is empty.
    const Case cases[] = {
        {"Masters: DAR-M Dames", "DAR-M"},
        {"FIS: ENL  \r\nsecond line", "ENL"},
        {"no colon", ""},
        {"A:B C", "C"},
        {"", ""},
    };
    OpenEvent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        SetParameter("FIS_CATEGORY", c.category);
        Context().ClearCache();
        EXPECT_EQ(Context().GetFisCategoryCode(), c.code);
    }
}

TEST_F(RulesTest, AShortFisCategoryCodeIsReadAgainOnEveryCall) {
    OpenEvent({{"FIS_CATEGORY", "Cat: AB x"}});
    TParameters& context = Context();
    // Codes shorter than three characters are not cached, so the next call reads the new value
    // without ClearCache.
    EXPECT_EQ(context.GetFisCategoryCode(), "AB");
    SetParameter("FIS_CATEGORY", "Cat: DAR x");
    EXPECT_EQ(context.GetFisCategoryCode(), "DAR");
    EXPECT_TRUE(context.HasFisCategory("DAR"));
    // HasFisCategory matches a part of the code, "AR" in "DAR", and is case-sensitive.
    EXPECT_TRUE(context.HasFisCategory("AR"));
    EXPECT_FALSE(context.HasFisCategory("dar"));

    // Three characters or more stay until the cache is cleared.
    SetParameter("FIS_CATEGORY", "Cat: ENL x");
    // "DAR" has three characters, so it is cached and the change to "ENL" goes unseen.
    EXPECT_EQ(context.GetFisCategoryCode(), "DAR");
    context.ClearCache();
    EXPECT_EQ(context.GetFisCategoryCode(), "ENL");
}

TEST_F(RulesTest, SkicrossTextColorsAreTheSixSettingsKeptUntilTheCacheIsCleared) {
    // There are six colors, read from keys 1 to 6. A missing key gives an empty entry, and key 7
    // is ignored.
    OpenEvent({{"SKICROSS_TEXT_COLOR1", "clRed"},
               {"SKICROSS_TEXT_COLOR3", "$00FF0000"},
               {"SKICROSS_TEXT_COLOR6", "clBlack"},
               {"SKICROSS_TEXT_COLOR7", "clWhite"}});
    TParameters& context = Context();
    const std::vector<WideString> expected = {u"clRed", u"", u"$00FF0000", u"", u"", u"clBlack"};
    EXPECT_EQ(Items(context.GetSkicrossTextColors()), expected);

    SetParameter("SKICROSS_TEXT_COLOR2", "clBlue");
    EXPECT_EQ(Items(context.GetSkicrossTextColors()), expected);
    context.ClearCache();
    // Get counts from 1, so entry 2 is SKICROSS_TEXT_COLOR2.
    EXPECT_EQ(context.GetSkicrossTextColors().Get(2), u"clBlue");
}

TEST_F(RulesTest, EsfBaseTimesAreReadOnEveryCall) {
    OpenEvent({{"HEADER_ESF_BASE_TIME1", "61230"}});
    EXPECT_EQ(Context().GetEsfBaseTime(1), 61230);
    // A missing base time gives 0.
    EXPECT_EQ(Context().GetEsfBaseTime(2), 0);
    // Not cached: the new value is returned on the next call without ClearCache.
    SetParameter("HEADER_ESF_BASE_TIME1", "59000");
    EXPECT_EQ(Context().GetEsfBaseTime(1), 59000);
}
