// The event's team table: its layout and settings, members entered by code
// or name, and team selections by competitor filters.

#include "event/dbteams.h"

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Five cases pin down how IntersectLists works. The result keeps the source's order and its
// duplicates. An empty filter or an empty source gives an empty result. Filter values missing from
// the source, such as 7, add nothing.
TEST(IntersectLists, KeepsTheSourceOrderOfWhatTheFilterHolds) {
    struct Case {
        std::vector<int> source;
        std::vector<int> filter;
        std::vector<int> result;
    };
    // Trace of the first case: 5 is not in the filter and is dropped, while both 3s stay where
    // they were, so 5,3,9,3 with filter 3,9 gives 3,9,3.
    const Case cases[] = {
        {{5, 3, 9, 3}, {3, 9}, {3, 9, 3}},
        {{5, 3, 9}, {}, {}},
        {{}, {1, 2}, {}},
        {{1, 2, 3}, {3, 2, 1, 7}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TQXList2<int> source, filter, result;
        for (int v : c.source)
            source.Add(v);
        for (int v : c.filter)
            filter.Add(v);
        // If the call only appended, the stale 42 would show up at the head of each result.
        result.Add(42); // cleared first
        IntersectLists(source, filter, result);
        EXPECT_EQ(Items(result), c.result);
    }
}

// The helpers write records straight into the opened event's competitors and teams tables through
// AddRecord. Each returns the new record's key.
class TeamsTest : public EventContextTest {
protected:
    TDbTeams& Teams() { return *Context().GetDbTeams(); }
    TQXDbCompetitors& Competitors() { return *Context().GetDbCompetitors(); }

    // Writes the bib to field 1, the name to field 4, the first name to field 5, the code to field
    // 6 and the club to field 14. The returned key is what a team stores as a member.
    int Competitor(int bib, const char16_t* name, const char16_t* first, const char16_t* club,
                   const char16_t* code = u"") {
        return Competitors().AddRecord({{1, platform::AsciiToWide(std::to_string(bib))},
                                        {4, name},
                                        {5, first},
                                        {6, code},
                                        {14, club}},
                                       0);
    }
    // Writes the number to field 1 and the name to field 2. Members go, as text keys, into
    // consecutive fields from FirstMemberField, and a 0 entry still takes its slot. The display
    // test reads members[0] back as field 11.
    int Team(int number, const char16_t* name, std::vector<int> members) {
        TQXFieldTextMap values = {{1, platform::AsciiToWide(std::to_string(number))}, {2, name}};
        for (size_t k = 0; k < members.size(); ++k)
            values[TDbTeams::FirstMemberField + static_cast<int>(k)] =
                platform::AsciiToWide(std::to_string(members[k]));
        return Teams().AddRecord(values, 0);
    }
};

TEST_F(TeamsTest, ANewTableHasItsLayoutAndTheLevelsDefaults) {
    OpenEvent({{"LEVEL", "1"}});
    // The schema is read through the second connection, as the timing program would see it. It
    // shows the key column plus eighteen numbered columns, with C_I09 twice as wide as the other
    // text columns.
    EXPECT_EQ(other.QueryValue("SELECT sql FROM sqlite_master WHERE name='TTEAMS'"),
              "CREATE TABLE TTEAMS (C_IDX INTEGER NOT NULL, C_NUM INTEGER, C_NAME VARCHAR(60), "
              "C_I03 INTEGER, C_I04 INTEGER, C_I05 INTEGER, C_I06 VARCHAR(60), C_I07 VARCHAR(60), "
              "C_I08 VARCHAR(60), C_I09 VARCHAR(120), C_I10 VARCHAR(60), C_I11 INTEGER, "
              "C_I12 INTEGER, C_I13 INTEGER, C_I14 INTEGER, C_I15 INTEGER, C_I16 INTEGER, "
              "C_I17 INTEGER, C_I18 INTEGER, PRIMARY KEY(C_IDX))");
    EXPECT_EQ(other.QueryValue("SELECT sql FROM sqlite_master WHERE type='index' AND "
                               "tbl_name='TTEAMS'"),
              "CREATE INDEX I1TTEAMS ON TTEAMS (C_NUM)");
    // "-" is what StoredParameter returns for a missing key, so no NAME19 caption is written.
    // NAME3 is stored as an empty string.
    const std::pair<const char*, const char*> settings[] = {
        {"TEAMS_INFO_NAME1", "Dos."},
        {"TEAMS_INFO_NAME2", "Equipe"},
        {"TEAMS_INFO_NAME3", ""},
        {"TEAMS_INFO_NAME8", "Divers 1"},
        {"TEAMS_INFO_NAME9", "Divers 2"},
        {"TEAMS_INFO_NAME11", "Concurrent 1"},
        {"TEAMS_INFO_NAME18", "Concurrent 8"},
        {"TEAMS_INFO_ACTIVE8", "0"},
        {"TEAMS_INFO_ACTIVE9", "0"},
        {"TEAMS_INFO_NAME19", "-"},
    };
    for (const auto& [key, value] : settings)
        EXPECT_EQ(StoredParameter(key), value) << key;
    // The files are deleted so that the level-0 open creates the table and writes its defaults
    // again, instead of finding the level-1 values.
    ForgetEvent();

    OpenEvent({{"LEVEL", "0"}});
    EXPECT_EQ(StoredParameter("TEAMS_INFO_NAME8"), "Code");
    EXPECT_EQ(StoredParameter("TEAMS_INFO_NAME9"), "Divers");
    EXPECT_EQ(StoredParameter("TEAMS_INFO_ACTIVE8"), "1");
    EXPECT_TRUE(Teams().IsFieldActive(8));
}

// No discipline is a team event: members are never in use.
TEST_F(TeamsTest, FieldsInUseAndTheirSwitches) {
    OpenEvent({{"LEVEL", "1"}});
    TDbTeams& teams = Teams();
    // Fields 11 to 18 hold the members.
    for (int field = 11; field <= 18; ++field)
        EXPECT_FALSE(teams.IsFieldActive(field)) << field;
    EXPECT_TRUE(teams.IsFieldActive(1));
    EXPECT_TRUE(teams.IsFieldActive(2));
    EXPECT_FALSE(teams.IsFieldActive(3));

    // Switching field 1 off writes no ACTIVE1 parameter at all. Field 9, by contrast, stores "1"
    // and "0".
    teams.SetFieldActive(1, false);
    EXPECT_EQ(StoredParameter("TEAMS_INFO_ACTIVE1"), "-");
    teams.SetFieldActive(9, true);
    EXPECT_EQ(StoredParameter("TEAMS_INFO_ACTIVE9"), "1");
    EXPECT_TRUE(teams.IsFieldActive(9));
    teams.SetFieldActive(9, false);
    EXPECT_EQ(StoredParameter("TEAMS_INFO_ACTIVE9"), "0");

    // A caption left empty stays empty; one of an unusable field is none.
    teams.SetCaption(8, u"");
    EXPECT_EQ(teams.Caption(8), u"");
    teams.SetCaption(3, u"Ignored");
    EXPECT_EQ(StoredParameter("TEAMS_INFO_NAME3"), "");
    // Caption 19 gives field 2's default caption, even though no NAME19 parameter exists.
    EXPECT_EQ(teams.Caption(19), u"Equipe");
}

// For a member field, NormaliseValue turns the entered text into the competitor's key. It matches
// a competitor code (field 6) or "NAME First", and gives "0" when nothing matches. A non-member
// field such as 1 passes the text through unchanged.
TEST_F(TeamsTest, MembersAreEnteredByCodeOrNameAndShownByName) {
    OpenEvent();
    const int marie = Competitor(1, u"DUPONT", u"Marie", u"A", u"FRA1");
    const int jean = Competitor(2, u"MARTIN", u"Jean", u"A");
    TDbTeams& teams = Teams();
    struct Case {
        const char16_t* entered;
        WideString stored;
    };
    const Case cases[] = {
        {u"FRA1", platform::AsciiToWide(std::to_string(marie))},
        {u"MARTIN Jean", platform::AsciiToWide(std::to_string(jean))},
        {u"FRA9", u"0"},
        {u"MARTIN Paul", u"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(teams.NormaliseValue(12, c.entered), c.stored)
            << platform::Utf16ToUtf8(c.entered);
    EXPECT_EQ(teams.NormaliseValue(1, u"12"), u"12");

    // The 0 in the middle leaves field 12 holding "0", which displays as an empty text. Fields 11
    // and 13 display "NAME First" rather than the stored key.
    const int team = Team(3, u"Les A", {jean, 0, marie});
    EXPECT_EQ(teams.FieldDisplayText(team, 11), u"MARTIN Jean");
    EXPECT_EQ(teams.FieldDisplayText(team, 12), u"");
    EXPECT_EQ(teams.FieldDisplayText(team, 13), u"DUPONT Marie");
    EXPECT_EQ(teams.FieldDisplayText(team, 2), u"Les A");
}

TEST_F(TeamsTest, TheTeamOfATransponderIsTheOneHoldingItsCompetitor) {
    OpenEvent();
    // The holder's field 2 gets "555". Field 2 has the generic caption "Transpondeur".
    const int holder = Competitors().AddRecord({{1, u"5"}, {2, u"555"}, {4, u"X"}}, 0);
    const int mate = Competitors().AddRecord({{1, u"6"}, {4, u"Y"}}, 0);
    Team(1, u"Sans", {mate});
    const int team = Team(2, u"Avec", {mate, holder});
    // The mate is in both teams, but only the team holding the competitor whose field 2 matches is
    // returned. An unknown code gives 0, and so does an empty one.
    EXPECT_EQ(Teams().FindByCode("555"), team);
    EXPECT_EQ(Teams().FindByCode("556"), 0);
    EXPECT_EQ(Teams().FindByCode(""), 0);
    EXPECT_EQ(Teams().ReassignTransponder(team, "555"), 0);
}

// Each competitor the filter passes picks one team: the first team whose first member is that
// competitor. Team ofB holds a only as second member, so clubX (a and c) picks ofA and ofC. T9
// loses to team 3, and the member-less T4 is never reached. With no filter, a, b and c pick ofA,
// ofB and ofC.
TEST_F(TeamsTest, ACompetitorFilterSelectsTheTeamsOfItsCompetitors) {
    OpenEvent();
    const int a = Competitor(1, u"A", u"a", u"X");
    const int b = Competitor(2, u"B", u"b", u"Y");
    const int c = Competitor(3, u"C", u"c", u"X");
    const int ofA = Team(3, u"T3", {a});
    const int ofB = Team(1, u"T1", {b, a});
    const int ofC = Team(2, u"T2", {c});
    Team(4, u"T4", {});
    Team(9, u"T9", {a}); // a lookup by first member finds team 3 first

    TDbTeams& teams = Teams();
    TQXCompetitorsFilter clubX;
    clubX.AddCondition(14, cfoEqual, u"X");
    TQXCompetitorsFilter nobody;
    nobody.AddCondition(14, cfoEqual, u"Z");
    TQXList2<int> byNumber;
    byNumber.Add(1);

    TQXList2<int> keys, numbers;
    teams.Select(keys, byNumber, &clubX);
    // byNumber, which holds 1, orders the keys by team number: ofC (2) comes before ofA (3).
    EXPECT_EQ(Items(keys), (std::vector<int>{ofC, ofA}));
    teams.SelectNumbers(numbers, TQXList2<int>(), &clubX);
    EXPECT_EQ(Items(numbers), (std::vector<int>{3, 2})); // in the order of a, then c

    teams.Select(keys, byNumber, nullptr);
    EXPECT_EQ(Items(keys), (std::vector<int>{ofB, ofC, ofA}));
    teams.Select(keys, byNumber, &nobody);
    EXPECT_TRUE(Items(keys).empty());
    teams.SelectNumbers(numbers, TQXList2<int>(), &nobody);
    EXPECT_TRUE(Items(numbers).empty());

    // Filter lists: both must hold (0) or one (1).
    TQXCompetitorsFilter first;
    // Matches bib 1, which only competitor a has.
    first.AddCondition(1, cfoEqual, u"1");
    TQXFilterList filters;
    // The list holds pointers to both filters, which live until the end of the test.
    filters.Add(&clubX);
    filters.Add(&first);
    // Mode 0 needs both filters, so only a passes and gives ofA. Mode 1 takes either, so a and c
    // pass and give ofC and ofA.
    teams.SelectMulti(keys, byNumber, filters, 0);
    EXPECT_EQ(Items(keys), (std::vector<int>{ofA}));
    teams.SelectMulti(keys, byNumber, filters, 1);
    EXPECT_EQ(Items(keys), (std::vector<int>{ofC, ofA}));
    teams.SelectNumbersMulti(numbers, TQXList2<int>(), filters, 0);
    EXPECT_EQ(Items(numbers), (std::vector<int>{3}));
}

} // namespace
