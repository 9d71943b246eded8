// Setting up an event from a race of the French federation's calendar: the
// header keys, the codex keys numbered from 2, the discipline codes, the
// grid chosen by its first word, the technical delegate and the course
// looked up in the imported lists.

#include "rules/calendarrace.h"

#include "rules/modefederation.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dbcompetitorsimport.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture adds a separate SQLite database for the imported lists, and a grid filler that tests
// may replace.
class CalendarRaceTest : public EventContextTest {
protected:
    // The lists database is closed before the base teardown runs.
    void TearDown() override {
        lists_.Close();
        EventContextTest::TearDown();
    }

    // An open event of the discipline type, with keys that the set-up may
    // or may not replace.
    void OpenSnowboardEvent(const char* disciplineType = "41") {
        // The preset values (9, 77 and the "old" texts) let each test tell whether the set-up
        // replaced a key or left it alone.
        OpenEvent({{"DISCIPLINE_TYPE", disciplineType},
                   {"DISCIPLINE", "2"},
                   {"LEVEL", "0"},
                   {"FFS_CODEX_COUNT", "9"},
                   {"PARALLEL_CODEX_COUNT", "9"},
                   {"GRID_CATEGORIES", "77"},
                   {"HEADER_FIS_DT_FIRSTNAME", "old first name"},
                   {"HEADER_FIS_DT2", "old committee"}});
    }

    // The cache is cleared so that reads through the context after the set-up do not answer with
    // values cached before it.
    void Apply(TCalendarRace race) {
        ApplyFfsCalendarRace(Context(), race, grids);
        Context().ClearCache();
    }

    // An imported list holding the records, as an import leaves it.
    void FillList(int list, const std::vector<TQXFieldTextMap>& records) {
        // Replaces every record of the list in one transaction. It then marks the list number as
        // type 1 in the parameters table of lists.qxdb; list 15, for example, writes the key
        // LIST_NUMBER_TYPE15.
        std::unique_ptr<TDbCompetitorsImport> table(Context().OpenImportList(list, true));
        TQXDbTransactionGuard guard;
        guard.Begin(table.get());
        table->DeleteAll();
        for (const TQXFieldTextMap& record : records)
            table->AddRecord(record, 0);
        guard.Commit();
        if (!lists_.IsOpen()) {
            // The lists database is opened by the first call only; later calls in the same test
            // reuse it.
            ASSERT_TRUE(lists_.Open(WidePath("lists.qxdb"), u"", u"", false));
        }
        TQXDbParameters editions(false, "TPARAMETERS", "Parameters");
        editions.SetDb(&lists_);
        editions.CreateTable();
        char key[40];
        std::snprintf(key, sizeof key, "LIST_NUMBER_TYPE%02d", list);
        editions.WriteInteger(key, 1);
    }

    // Left empty unless a test assigns it, in which case no grid is offered.
    TCategoryGridFiller grids;

private:
    TQXDb lists_{TQXDb::KindSqlite};
};

// Race fields map to header keys: 32 to TITLE1, 19 to DATE, 4 to LOCATION, 12 to COMMITTEE, 14 to
// ORGANISATION, 16 to HEADER_FIS_DTC and 17 to HEADER_FIS_DT.
TEST_F(CalendarRaceTest, HeaderKeysComeFromTheRace) {
    OpenSnowboardEvent();
    Apply({{4, u"Val Thorens"},
           {5, u"FIS"},
           {12, u"SA"},
           {14, u"Club des Neiges"},
           {16, u"T42"},
           {17, u"DUPONT Jean"},
           {19, u"2027-01-15"},
           {32, u"Coupe de France"}});
    // With the race's list in field 5 set to FIS, LEVEL stays 0, COEF_F is written as 0 and
    // COEF_PM is not written.
    const std::map<AnsiString, AnsiString> expected{
        {"TITLE1", "Coupe de France"},
        {"DATE", "2027-01-15"},
        {"LOCATION", "Val Thorens"},
        {"COMMITTEE", "SA"},
        {"ORGANISATION", "Club des Neiges"},
        {"HEADER_FIS_DTC", "T42"},
        {"HEADER_FIS_DT", "DUPONT Jean"}, // no athlete list imported
        {"HEADER_FIS_DT_FIRSTNAME", "old first name"},
        {"LEVEL", "0"},
        {"COEF_F", "0"},
        {"COEF_PM", "-"},
        {"GRID_CATEGORIES", "77"}, // no grid offered
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(StoredParameter(key), value) << key;
}

// For the list FFS, field 6 is split on '|' and trimmed ("A12 " gives A12), and it is paired by
// position with the categories of field 35 and the sexes of field 37. With two codices numbered
// from 2, each count becomes 3. For the list FIS, field 6 goes whole into CODEX. The comparison of
// the list name is case-sensitive, so "ffs" matches neither list.
TEST_F(CalendarRaceTest, CodexKeysFollowTheRacesList) {
    struct Case {
        const char* name;
        TCalendarRace race;
        std::map<AnsiString, AnsiString> expected; // "-" for a key not written
    };
    const Case cases[] = {
        {"FIS race",
         {{5, u"FIS"}, {6, u"1234|5678"}},
         {{"CODEX", "1234|5678"},
          {"LEVEL", "0"},
          {"FFS_CODEX2", "-"},
          {"FFS_CODEX_COUNT", "9"},
          {"COEF_F", "0"},
          {"COEF_PM", "-"}}},
        // The first codex is codex 2; the counts end one above the codices.
        {"FFS race",
         {{5, u"FFS"}, {6, u"A12 |B34"}, {35, u"U16|U18 "}, {37, u"1|2"}},
         {{"CODEX", "-"},
          {"LEVEL", "1"},
          {"FFS_CODEX_COUNT", "3"},
          {"FFS_CODEX2", "A12"},
          {"FFS_CODEX2_CATEGORY", "U16"},
          {"FFS_CODEX2_SEX", "1"},
          {"FFS_CODEX3", "B34"},
          {"FFS_CODEX3_CATEGORY", "U18"},
          {"FFS_CODEX3_SEX", "2"},
          {"FFS_CODEX1", "-"},
          {"FFS_CODEX4", "-"},
          {"PARALLEL_CODEX_COUNT", "3"},
          {"PARALLEL_CODEX2", "A12"},
          {"PARALLEL_CODEX2_CATEGORY", "U16"},
          {"PARALLEL_CODEX3_SEX", "2"},
          {"COEF_F", "0"},
          {"COEF_PM", "0"},
          {"COEF_MEN_ADDER", "0"},
          {"COEF_WOMEN_ADDER", "0"}}},
        {"FFS race without codex",
         {{5, u"FFS"}},
         {{"LEVEL", "1"},
          {"FFS_CODEX_COUNT", "9"},
          {"PARALLEL_CODEX_COUNT", "9"},
          {"FFS_CODEX2", "-"},
          {"CODEX", "-"}}},
        {"another list",
         {{5, u"ffs"}, {6, u"A12"}},
         {{"LEVEL", "0"}, {"CODEX", "-"}, {"FFS_CODEX2", "-"}, {"COEF_PM", "-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSnowboardEvent();
        Apply(c.race);
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(StoredParameter(key), value) << key;
        // Dropping the event gives the next case a fresh one with the preset keys.
        ForgetEvent();
    }
}

// Field 10 gives the type, 11 the code and 8 the sex. Sex 1 adds " - Hommes" to the title and sex
// 2 adds " - Dames". A code that is not recognised (XX, or sg in lower case) gives discipline 141
// with 1 heat and 1 run, and the discipline's name as title. The export keys keep the type and
// code as given.
TEST_F(CalendarRaceTest, DisciplineCodesGiveTheEventsDiscipline) {
    struct Case {
        const char16_t* type;
        const char16_t* code;
        const char16_t* sex;
        int disciplineType;
        int discipline;
        int heats;
        int runs;
        WideString title; // empty: the discipline's name
        bool snowboardKeys;
        bool crossKeys;
    };
    const Case cases[] = {
        {u"SB", u"PGS", u"2", 41, 15, 3, 1, u"G\u00E9ant Parall\u00E8le - Dames", true, true},
        {u"SB", u"PSL", u"1", 41, 15, 4, 1, u"Slalom Parall\u00E8le - Hommes", true, true},
        {u"SB", u"SBX", u"2", 41, 142, 4, 1, u"Snowboardcross - Dames", true, true},
        {u"SB", u"HP", u"", 41, 84, 1, 3, u"Half Pipe", true, true},
        {u"SB", u"sg", u"", 41, 141, 1, 1, u"", true, true},
        {u"FS", u"SX", u"1", 11, 42, 4, 1, u"Skicross Finales - Hommes", false, true},
        {u"FS", u"SX", u"2", 11, 42, 3, 1, u"Skicross Finales - Dames", false, true},
        {u"FS", u"BO//", u"", 11, 183, 4, 1, u"Bosses paralleles", false, true},
        {u"FS", u"XX", u"", 11, 141, 1, 1, u"", false, true},
        {u"AL", u"SX", u"3", 41, 141, 1, 1, u"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(WideString(c.type) + u" " + c.code));
        OpenSnowboardEvent();
        Apply({{8, c.sex}, {10, c.type}, {11, c.code}});
        TQXDbParameters& p = *Context().GetDbParameters();
        EXPECT_EQ(p.ReadInteger("DISCIPLINE_TYPE", 0), c.disciplineType);
        EXPECT_EQ(p.ReadInteger("DISCIPLINE", 0), c.discipline);
        EXPECT_EQ(p.ReadInteger("HEAT_NUMBER", 0), c.heats);
        EXPECT_EQ(p.ReadInteger("RUN_NUMBER", 0), c.runs);
        // An empty expected title stands for the name the context gives the discipline.
        const WideString title =
            c.title.empty() ? Context().GetDisciplineName(0, c.disciplineType, c.discipline)
                            : c.title;
        EXPECT_EQ(p.ReadWideString("TITLE2"), title);
        EXPECT_EQ(p.ReadWideString("FFS_EXPORT_DISCIPLINE_TYPE"), c.type);
        EXPECT_EQ(p.ReadWideString("FFS_EXPORT_DISCIPLINE"), c.code);
        EXPECT_EQ(StoredParameter("PARALLEL_RUN_NUMBER"), c.snowboardKeys ? "2" : "-");
        EXPECT_EQ(StoredParameter("PARALLEL_FINAL_RANKING_EXAEQUO"), c.snowboardKeys ? "2" : "-");
        EXPECT_EQ(p.ReadBool("PARALLEL_SMALL_FINAL", false), c.snowboardKeys);
        EXPECT_EQ(StoredParameter("SKICROSS_NUMBER_BY_SERIE"), c.crossKeys ? "4" : "-");
        EXPECT_EQ(p.ReadBool("SKICROSS_SMALL_FINAL", false), c.crossKeys);
        EXPECT_EQ(p.ReadBool("SKICROSS_USE_COLOR", false), c.crossKeys);
        // The context answers the new discipline at once.
        EXPECT_EQ(Context().GetDiscipline(), c.discipline);
        ForgetEvent();
    }
}

// The first grid, in code order, whose name begins with the race's grid
// word; none leaves the event's grid.
TEST_F(CalendarRaceTest, TheGridIsChosenByItsFirstWord) {
    std::vector<std::vector<int>> asked;
    // The table is given out of code order. For the word FFS-SB, both 1110 and 1200 begin with
    // that word, and the lower code, 1110, wins. FFS-SBX does not match, because its whole first
    // word is compared. No name's first word is FFS, so that word and the empty word keep 77.
    grids = [&asked](int level, int type, int discipline, std::map<int, AnsiString>& table) {
        asked.push_back({level, type, discipline});
        table = {{1000, "FIS Standard"},
                 {1200, "FFS-SB Jeunes"},
                 {1110, "FFS-SB Standard"},
                 {1300, "FFS-SBX"}};
    };
    struct Case {
        const char16_t* word;
        const char* grid;
    };
    for (const Case& c :
         {Case{u"FFS-SB", "1110"}, Case{u"FFS-SBX", "1300"}, Case{u"FFS", "77"}, Case{u"", "77"}}) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.word));
        OpenSnowboardEvent();
        asked.clear();
        Apply({{5, u"FFS"}, {10, u"SB"}, {11, u"SBX"}, {34, c.word}});
        EXPECT_EQ(StoredParameter("GRID_CATEGORIES"), c.grid);
        // For each case the filler is asked exactly once, with level 1, type 41 and discipline
        // 142, which SB with SBX gives.
        EXPECT_EQ(asked, (std::vector<std::vector<int>>{{1, 41, 142}}));
        ForgetEvent();
    }
}

// The delegate is looked up in the athlete list of the event's discipline
// type before the set-up (snowboard 15, freestyle 14); a record without a
// last name gives way to the calendar's name.
TEST_F(CalendarRaceTest, TheDelegateComesFromTheAthleteList) {
    struct Case {
        const char* name;
        const char* disciplineType;
        const char16_t* code;
        const char* dt;
        const char* firstName;
        const char* committee;
    };
    const Case cases[] = {
        {"found", "41", u"T42", "MARTIN", "Paul", "MB"},
        {"found without last name", "41", u"T43", "DUPONT Jean", "old first name", "old committee"},
        {"not found", "41", u"T44", "DUPONT Jean", "old first name", "old committee"},
        {"freestyle list", "11", u"T42", "PETIT", "Luc", "SA"},
        {"no list for alpine", "21", u"T42", "DUPONT Jean", "old first name", "old committee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSnowboardEvent(c.disciplineType);
        // In each record, field 4 holds the last name, 5 the first name, 6 the code matched
        // against race field 16, and 13 the committee.
        FillList(15, {{{4, u"MARTIN"}, {5, u"Paul"}, {6, u"T42"}, {13, u"MB"}},
                      {{4, u""}, {5, u"Anne"}, {6, u"T43"}, {13, u"DA"}}});
        FillList(14, {{{4, u"PETIT"}, {5, u"Luc"}, {6, u"T42"}, {13, u"SA"}}});
        Apply({{16, c.code}, {17, u"DUPONT Jean"}});
        EXPECT_EQ(StoredParameter("HEADER_FIS_DT"), c.dt);
        EXPECT_EQ(StoredParameter("HEADER_FIS_DT_FIRSTNAME"), c.firstName);
        EXPECT_EQ(StoredParameter("HEADER_FIS_DT2"), c.committee);
        ForgetEvent();
    }
}

// The course, for snowboard and freestyle races: its name, start and
// finish altitudes in metres, and the homologation of the race's level.
TEST_F(CalendarRaceTest, TheCourseComesFromTheCourseList) {
    struct Case {
        const char* name;
        TCalendarRace race;
        const char* course; // "-" for no course keys
        const char* start;
        const char* finish;
        const char* homologation;
    };
    const Case cases[] = {
        {"FIS snowboard",
         {{5, u"FIS"}, {10, u"SB"}, {33, u"4021"}},
         "Piste Noire",
         "2345",
         "2109",
         "FIS-9"},
        {"FFS freestyle",
         {{5, u"FFS"}, {10, u"FS"}, {33, u"4021"}},
         "Piste Noire",
         "2345",
         "2109",
         "FFS-7"},
        {"unknown course", {{10, u"SB"}, {33, u"4029"}}, "-", "-", "-", "-"},
        {"alpine race", {{10, u"AL"}, {33, u"4021"}}, "-", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSnowboardEvent();
        // Record field 1 is matched against race field 33. The altitudes 234599 and 210950 come
        // out as 2345 and 2109 once their last two digits are dropped. The homologation is taken
        // from field 34 for the FIS list and from field 33 for the FFS list.
        FillList(51, {{{1, u"4021"},
                       {5, u"Piste Noire"},
                       {21, u"234599"},
                       {22, u"210950"},
                       {33, u"FFS-7"},
                       {34, u"FIS-9"}}});
        Apply(c.race);
        EXPECT_EQ(StoredParameter("HEADER_FIS_COURSE1"), c.course);
        EXPECT_EQ(StoredParameter("HEADER_FIS_START1"), c.start);
        EXPECT_EQ(StoredParameter("HEADER_FIS_FINISH1"), c.finish);
        EXPECT_EQ(StoredParameter("HEADER_FIS_HOMOLOGATION1"), c.homologation);
        ForgetEvent();
    }
}

// Fields the race lacks are added to it, empty.
TEST_F(CalendarRaceTest, MissingFieldsReadAsEmptyTexts) {
    OpenSnowboardEvent();
    TCalendarRace race{{32, u"Titre"}};
    // Called directly rather than through Apply so that the race passed in can be inspected
    // afterwards.
    ApplyFfsCalendarRace(Context(), race, grids);
    EXPECT_EQ(race.at(32), u"Titre");
    // These are the fields the set-up reads; each one is added to the race as an empty text.
    for (int field : {4, 5, 8, 10, 11, 12, 14, 16, 17, 19, 34})
        EXPECT_EQ(race.at(field), u"") << field;
    EXPECT_EQ(StoredParameter("LOCATION"), "");
}

} // namespace

namespace {

// The federation mode of the event: the French one sets the event up with
// its own grids, the others leave it as it is.
TEST_F(CalendarRaceTest, TheFrenchModeSetsTheEventUp) {
    struct Case {
        const char* regulation;
        const char* grid;
        const char* title;
    };
    for (const Case& c : {Case{"0", "1110", "Coupe"}, Case{"11", "77", "-"}}) {
        SCOPED_TRACE(c.regulation);
        OpenSnowboardEvent();
        SetParameter("REGULATION", c.regulation);
        // The cache is cleared so that the mode is chosen from the regulation just written.
        Context().ClearCache();
        std::map<int, WideString> race{
            {5, u"FFS"}, {10, u"SB"}, {11, u"SBX"}, {32, u"Coupe"}, {34, u"FFS-SB"}};
        // Regulation 0 sets the event up with grid 1110 and title Coupe; regulation 11 leaves
        // GRID_CATEGORIES at 77 and writes no TITLE1.
        GetModeFederation()->ApplyCalendarRace(race);
        EXPECT_EQ(StoredParameter("GRID_CATEGORIES"), c.grid);
        EXPECT_EQ(StoredParameter("TITLE1"), c.title);
        ForgetEvent();
    }
}

} // namespace
