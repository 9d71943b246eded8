// The federation modes: grid names and tables, the grid of a new event, the
// licence filters and the mode that follows the event's regulation.

#include "rules/modefederation.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "tests/event/event_context_test.h"
#include "tests/rules/filter_description.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using FederationModeTest = EventContextTest;

// The descriptor chosen for the regulation makes the mode, given the same regulation.
std::unique_ptr<TModeFederation> MakeMode(int regulation) {
    return FederationModeFor(regulation).make(regulation);
}

// GetGridName answers an AnsiString; it is widened to compare with the accented literals.
WideString Name(TModeFederation& mode, int grid) {
    return platform::AnsiToWide(mode.GetGridName(grid));
}

// Regulation 0 names the FIS and FFS grids but not 1113; 21 names its own 1113 and the FIS grids
// but not FFS 900 or 1111; 41 and 11 name their own. Grid 5 has a name under no mode.
TEST_F(FederationModeTest, GridNamesPerMode) {
    struct Case {
        int regulation;
        int grid;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, 0, u"- (Catégories Manuelles)"},
        {0, 100, u"FIS-TM (Catégories FIS Telemark)"},
        {0, 410, u"FIS-ALP (Catégories FIS Alpin)"},
        {0, 420, u"FIS-MAST (Catégories FIS Masters)"},
        {0, 430, u"FIS-SV (Catégories FIS Vitesse)"},
        {0, 610, u"FIS-FSP (Catégories FIS Fond Special)"},
        {0, 620, u"FIS-FP (Catégories FIS Fond Populaire)"},
        {0, 630, u"FIS-ROL (Catégories FIS Rollerski)"},
        {0, 800, u"FIS-SX (Catégories FIS Ski Cross)"},
        {0, 810, u"FIS-FS (Catégories FIS Ski Freestyle)"},
        {0, 1010, u"FIS-SB (Catégories FIS Snowboard Freestyle)"},
        {0, 900, u"FFS-SX (Catégories Ski Cross)"},
        {0, 910, u"FFS-FS (Catégories Ski Freestyle)"},
        {0, 1110, u"FFS-SB (Catégories Snowboard Freestyle)"},
        {0, 1113, u""},
        {31, 900, u"FFS-SX (Catégories Ski Cross)"},
        {21, 1113, u"Oesv-SB (Catégories OESV Snowboard Freestyle)"},
        {21, 900, u""},
        {21, 1111, u""},
        {21, 800, u"FIS-SX (Catégories FIS Ski Cross)"},
        {41, 1111, u"USSA-SB (Catégories USSA Snowboard Freestyle)"},
        {11, 1112, u"Swiss-Ski-SB (Catégories Swiss-Ski Snowboard Freestyle)"},
        {11, 0, u"- (Catégories Manuelles)"},
        {41, 5, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.regulation) + "/" + std::to_string(c.grid));
        // Each case makes a fresh mode, so no name is cached from the case before.
        EXPECT_EQ(Name(*MakeMode(c.regulation), c.grid), c.name);
    }
}

// Names are built from translated texts on the first request for a grid and then cached: a later
// translation change reaches only grids not yet asked for, as 910 shows.
TEST_F(FederationModeTest, NamesAreTranslatedOnceAndCached) {
    Translate({{"Common", "353", u"Categories"}, {"CommonSki", "FreestyleDis3", u"Skicross"}});
    auto mode = MakeMode(0);
    EXPECT_EQ(Name(*mode, 900), u"FFS-SX (Categories Skicross)");
    EXPECT_EQ(Name(*mode, 5), u"");
    // A grid with no name is cached as well, with an empty name.
    EXPECT_EQ(mode->GridNameCache().count(5), 1u); // asked, without a name
    Translate({{"Common", "353", u"Kategorien"}});
    EXPECT_EQ(Name(*mode, 900), u"FFS-SX (Categories Skicross)");
    // The first 18 characters, "FFS-FS (Kategorien", are those built from the new translation.
    EXPECT_EQ(Name(*mode, 910).substr(0, 18), u"FFS-FS (Kategorien");
}

// Level 0 gives the FIS grids in every mode; level 1 gives the FFS grids under 0 and 31, or the
// mode's single grid under 11, 21 and 41. Default grid: type 11 discipline 42 or 41 the ski cross
// grid, type 11 otherwise the freestyle one, type 41 snowboard, type 21 the manual grid 0. Under
// 11, 21 and 41 at level 1, the default is the mode's own grid whatever the type.
TEST_F(FederationModeTest, GridTablesAndDefaults) {
    struct Case {
        int regulation;
        int level, type, discipline;
        std::vector<int> grids;
        int defaultGrid;
    };
    const Case cases[] = {
        {0, 0, 11, 42, {0, 800, 810, 1010}, 800},  {0, 0, 11, 2, {0, 800, 810, 1010}, 810},
        {0, 0, 41, 0, {0, 800, 810, 1010}, 1010},  {0, 0, 21, 0, {0, 800, 810, 1010}, 0},
        {0, 1, 11, 41, {0, 900, 910, 1110}, 900},  {0, 1, 11, 3, {0, 900, 910, 1110}, 910},
        {0, 1, 41, 0, {0, 900, 910, 1110}, 1110},  {0, 1, 21, 0, {0, 900, 910, 1110}, 0},
        {31, 1, 41, 0, {0, 900, 910, 1110}, 1110}, {41, 0, 11, 42, {0, 800, 810, 1010}, 800},
        {21, 0, 21, 0, {0, 800, 810, 1010}, 0},    {41, 1, 41, 0, {0, 1111}, 1111},
        {11, 1, 11, 42, {0, 1112}, 1112},          {21, 1, 21, 0, {0, 1113}, 1113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.regulation) + " level " + std::to_string(c.level) + " type " +
                     std::to_string(c.type) + "/" + std::to_string(c.discipline));
        auto mode = MakeMode(c.regulation);
        std::map<int, AnsiString> table;
        mode->FillGridTable(c.level, c.type, c.discipline, table);
        std::vector<int> grids;
        for (const auto& [grid, name] : table) {
            grids.push_back(grid);
            // Each name in the table is the one GetGridName gives for that grid.
            EXPECT_EQ(name, mode->GetGridName(grid));
        }
        EXPECT_EQ(grids, c.grids);
        EXPECT_EQ(mode->GetDefaultGrid(), c.defaultGrid);
    }
    // Leisure races: the manual grid only, whatever the mode.
    for (int regulation : {0, 11, 21, 41}) {
        auto mode = MakeMode(regulation);
        std::map<int, AnsiString> table{{5, "kept"}, {0, "old"}};
        mode->FillGridTable(2, 11, 41, table);
        EXPECT_EQ(table.size(), 2u) << regulation;
        EXPECT_EQ(table[5], "kept");
        EXPECT_EQ(platform::AnsiToWide(table[0]), u"- (Catégories Manuelles)");
        EXPECT_EQ(mode->GetDefaultGrid(), 0);
    }
}

// The modes with their own descriptor, and the fallback.
TEST_F(FederationModeTest, ModesByRegulation) {
    // Four descriptors; regulation 31 has none of its own and falls back to the FFS mode, yet the
    // mode keeps 31 as its regulation.
    EXPECT_EQ(FederationModes().size(), 4u);
    EXPECT_NE(dynamic_cast<TModeFFS*>(MakeMode(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<TModeFFS*>(MakeMode(31).get()), nullptr);
    EXPECT_NE(dynamic_cast<TModeSwissSki*>(MakeMode(11).get()), nullptr);
    EXPECT_NE(dynamic_cast<TModeOesv*>(MakeMode(21).get()), nullptr);
    EXPECT_NE(dynamic_cast<TModeUSSA*>(MakeMode(41).get()), nullptr);
    EXPECT_EQ(MakeMode(31)->GetRegulation(), 31);
}

// A later event under another federation gets that federation's rules, not
// those of the first event opened.
TEST_F(FederationModeTest, TheModeFollowsTheRegulationOfTheOpenEvent) {
    OpenEvent({{"REGULATION", "31"}});
    EXPECT_NE(dynamic_cast<TModeFFS*>(GetModeFederation()), nullptr);
    // The same mode is answered on each call while the event stays open.
    EXPECT_EQ(GetModeFederation(), GetModeFederation()); // kept while it holds
    // The event is forgotten before the next one opens, so the mode is chosen again from the new
    // regulation.
    ForgetEvent();
    OpenEvent({{"REGULATION", "21"}});
    ASSERT_NE(dynamic_cast<TModeOesv*>(GetModeFederation()), nullptr);
    EXPECT_EQ(GetModeFederation()->GetGridName(900), "");
    ForgetEvent();
    OpenEvent({{"REGULATION", "41"}});
    ASSERT_NE(dynamic_cast<TModeUSSA*>(GetModeFederation()), nullptr);
    EXPECT_EQ(platform::AnsiToWide(GetModeFederation()->GetGridName(1111)).substr(0, 7),
              u"USSA-SB");
}

// Installs the registered category grid filler for each test and restores the one found before in
// TearDown.
class NewEventGridTest : public FederationModeTest {
protected:
    void SetUp() override {
        FederationModeTest::SetUp();
        Context(); // the first run writes EVENT_DIRECTORY: the "Events" folder
        // The filler is cleared first so that RegisterCategoryGridFiller installs its own, and the
        // old one is kept for TearDown.
        previous_ = SetCategoryGridFiller(nullptr);
        RegisterCategoryGridFiller();
    }
    void TearDown() override {
        SetCategoryGridFiller(previous_);
        FederationModeTest::TearDown();
    }
    AnsiString Stored(const AnsiString& key) {
        return platform::WideToAnsi(Context().GetDbParameters()->ReadWideString(key));
    }

private:
    TCategoryGridFiller previous_;
};

TEST_F(NewEventGridTest, ANewEventGetsTheDefaultGridAndTheGridItAskedFor) {
    // The default event asks for grid 810, but GRID_CATEGORIES is stored as 800, the default for
    // type 11 discipline 42; the category file, named after grid 810, still supplies the
    // categories.
    WriteBytes("DefaultEvent.ini",
               "[Parameters]\r\nREGULATION=0\r\nLEVEL=0\r\n"
               "DISCIPLINE_TYPE=11\r\nDISCIPLINE=42\r\nGRID_CATEGORIES=810\r\n");
    WriteBytes("FIS-FS.cat", "[Parameters]\r\nCOMPETITORS_CATEGORY1_SEX=1\r\n"
                             "COMPETITORS_CATEGORY1_YEAR_MIN=2008\r\n"
                             "COMPETITORS_CATEGORY1_YEAR_MAX=2012\r\n"
                             "COMPETITORS_CATEGORY1_NAME=U16 H\r\n");
    ASSERT_TRUE(Context().OpenEvent(true, 5, true));
    ASSERT_TRUE(Context().IsNewEvent());
    EXPECT_EQ(Stored("GRID_CATEGORIES"), "800");
    EXPECT_EQ(Stored("COMPETITORS_CATEGORY1_NAME"), "U16 H");

    // Opened again, the event is not new: its grid stays as it is.
    Context().GetDbParameters()->WriteInteger("GRID_CATEGORIES", 810);
    ASSERT_TRUE(Context().OpenEvent(false, 5, true));
    ASSERT_FALSE(Context().IsNewEvent());
    std::map<int, AnsiString> table;
    // Filling a snowboard table moves the mode's default to 1010, yet the stored grid of the
    // reopened event stays 810.
    GetModeFederation()->FillGridTable(0, 41, 0, table);
    EXPECT_EQ(GetModeFederation()->GetDefaultGrid(), 1010);
    EXPECT_EQ(Stored("GRID_CATEGORIES"), "810");
}

// ---- Licence filters ----

TEST_F(FederationModeTest, LicenceFiltersOfNationalRaces) {
    struct Case {
        const char* name;
        const char* regulation;
        const char* level;
        std::vector<int> active; // the other types inactive
        std::string filters;
    };
    // All 16 licence types, 0 to 15.
    std::vector<int> all;
    for (int type = 0; type < 16; ++type)
        all.push_back(type);
    std::vector<int> allBut1And2 = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Every type active gives no filter. An international race and another federation give the
    // same single filter as nothing active, because the filters follow the event's REGULATION and
    // LEVEL, not the regulation the mode was made with.
    const Case cases[] = {
        {"every type", "0", "1", all, ""},
        {"FFS and tickets", "0", "1", {0, 2}, "*1: 6 1 FFS; 17 1 1"},
        {"FFS only", "0", "1", {0}, "*0: 17 4 1 / *1: 6 1 FFS"},
        {"FFS and FIS", "0", "1", {0, 6}, "*0: 17 4 1 / *1: 6 1 FFS; 6 1 FIS"},
        {"others but LCN and tickets", "0", "1", allBut1And2, "*0: 17 4 1; 6 3 'LCN','TIC'"},
        {"nothing active", "0", "1", {}, "*0: 17 4 1"},
        // Not a national race: no licence types, so only ticket holders
        // are kept out.
        {"international race", "0", "0", all, "*0: 17 4 1"},
        {"another federation", "31", "1", all, "*0: 17 4 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parameters are written between PrepareEvent and AttachEvent, so the attached event
        // reads them.
        ForgetEvent();
        PrepareEvent({{"REGULATION", c.regulation}, {"LEVEL", c.level}});
        for (int type : c.active)
            SetParameter("FFSLICENCE_ISACTIVE" + std::to_string(type), "1");
        ASSERT_TRUE(AttachEvent());
        TModeFFS mode(0);
        TFederationEventFilter filters;
        mode.AddLicenceFilters(Context().GetDbCompetitors(), filters);
        EXPECT_EQ(DescribeFilters(filters), c.filters);
    }
}

// The map holds all 16 types: 1 for a type set to "1", 0 otherwise, "2" included. Another
// federation, or a level that is not national, answers an empty map.
TEST_F(FederationModeTest, LicenceTypesAnsweredForNationalRacesOnly) {
    OpenEvent({{"REGULATION", "0"},
               {"LEVEL", "1"},
               {"FFSLICENCE_ISACTIVE0", "1"},
               {"FFSLICENCE_ISACTIVE15", "1"},
               {"FFSLICENCE_ISACTIVE3", "2"}});
    const std::map<int, int> types = TModeFFS(0).GetActiveLicenceTypes();
    ASSERT_EQ(types.size(), 16u);
    EXPECT_EQ(types.at(0), 1);
    EXPECT_EQ(types.at(3), 0);
    EXPECT_EQ(types.at(15), 1);
    EXPECT_TRUE(MakeMode(21)->GetActiveLicenceTypes().empty());
    SetParameter("LEVEL", "2");
    // The cache is cleared so that the new LEVEL is read.
    Context().ClearCache();
    EXPECT_TRUE(TModeFFS(0).GetActiveLicenceTypes().empty());
}

// The filters select the competitors they are meant to keep.
TEST_F(FederationModeTest, LicenceFiltersSelectTheCompetitors) {
    // Bib 1 has an FFS code, 2 an LCN code, 3 a FIS code, 4 an FFS code with a ticket, and 5 no
    // code.
    OpenEvent({{"REGULATION", "0"},
               {"LEVEL", "1"},
               {"FFSLICENCE_ISACTIVE0", "1"},
               {"FFSLICENCE_ISACTIVE6", "1"}});
    TQXDbCompetitors& competitors = *Context().GetDbCompetitors();
    struct Row {
        int bib;
        const char16_t* code;
        const char16_t* ticket;
    };
    for (const Row& row : {Row{1, u"FFS2210", u""}, Row{2, u"LCN11", u""}, Row{3, u"FIS77", u""},
                           Row{4, u"FFS9", u"1"}, Row{5, u"", u""}})
        competitors.AddRecord({{1, platform::AsciiToWide(std::to_string(row.bib))},
                               {4, u"NAME" + platform::AsciiToWide(std::to_string(row.bib))},
                               {competitors.CodeField(), row.code},
                               {competitors.RoleField3(), row.ticket}},
                              0);
    // Builds the mode's filters, selects through them with the filters' mode, and sorts the bibs,
    // so the result does not depend on record order.
    auto select = [&](int regulation) {
        TFederationEventFilter filters;
        MakeMode(regulation)->AddLicenceFilters(&competitors, filters);
        TQXList2<int> keys, numbers, sort;
        competitors.SelectMulti(keys, sort, filters, filters.GetMode());
        for (int i = 1; i <= keys.Count(); ++i)
            numbers.Add(competitors.NumberOf(keys.Get(i)));
        numbers.Sort();
        return Items(numbers);
    };
    EXPECT_EQ(select(0), (std::vector<int>{1, 3}));
    // Type 15 admits bib 5, without a code, but neither the LCN bib 2 nor the ticket holder 4.
    SetParameter("FFSLICENCE_ISACTIVE15", "1"); // every other licence too
    Context().ClearCache();
    EXPECT_EQ(select(0), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(select(41), (std::vector<int>{1, 2, 3, 4, 5})); // no licence rules
}

// ---- The filter list ----

// A filter that notes its deletion.
class WatchedFilter : public TQXCompetitorsFilter {
public:
    // Keeps a reference to the list, so the list must outlive every filter that writes to it.
    explicit WatchedFilter(std::vector<std::string>& deleted, std::string name)
        : deleted_(deleted), name_(std::move(name)) {}
    ~WatchedFilter() override { deleted_.push_back(name_); }

private:
    std::vector<std::string>& deleted_;
    std::string name_;
};

// Only filters added as owned are deleted by Clear, Delete, Set or the list's destruction.
// Ownership moves with an element in Exchange, and a filter added through the base list's Add is
// borrowed.
TEST(EventFilterTest, OnlyTheOwnedFiltersAreDeleted) {
    std::vector<std::string> deleted;
    // Declared outside the block, so it outlives the list that holds pointers to it.
    WatchedFilter borrowed(deleted, "borrowed");
    {
        TFederationEventFilter filters;
        filters.Add(new WatchedFilter(deleted, "owned"), true);
        filters.Add(&borrowed, false);
        EXPECT_EQ(filters.GetMode(), 0);
        filters.Clear();
        EXPECT_EQ(deleted, (std::vector<std::string>{"owned"}));
        EXPECT_EQ(filters.Count(), 0);
        // After Clear no index is owned; indexes start at 1.
        EXPECT_FALSE(filters.IsOwned(1));

        filters.Add(new WatchedFilter(deleted, "second"), true);
        filters.Add(&borrowed, false);
        filters.Add(new WatchedFilter(deleted, "third"), true);
        // A plain copy shares the filters without owning them.
        TQXList2<TQXCompetitorsFilter*> copy(filters);
        EXPECT_EQ(copy.Count(), 3);
        filters.Exchange(1, 2);
        EXPECT_FALSE(filters.IsOwned(1));
        EXPECT_TRUE(filters.IsOwned(2));
        filters.Delete(2);         // the owned "second"
        filters.Set(2, &borrowed); // replaces the owned "third"
        EXPECT_EQ(deleted, (std::vector<std::string>{"owned", "second", "third"}));
        filters.Add(new WatchedFilter(deleted, "last"), true);
        // Added through the base list, the filter is not marked as owned, so the list's
        // destruction leaves it alone.
        static_cast<TQXList2<TQXCompetitorsFilter*>&>(filters).Add(&borrowed); // borrowed
        EXPECT_EQ(filters.Count(), 4);
    } // destroyed: the owned "last" goes
    EXPECT_EQ(deleted, (std::vector<std::string>{"owned", "second", "third", "last"}));
}

} // namespace
