// The event's categories through the context: the grid file that the event
// names, loaded or cleared, and a competitor's category.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// The federation's offer of grids, as the federation modes will give it.
class GridOffer {
public:
    // The filler is swapped in for the object's lifetime and the previous one is restored on
    // destruction. Each call logs its (level, type, discipline) and copies the offered grids into
    // the caller's map.
    explicit GridOffer(std::map<int, AnsiString> grids) : grids_(std::move(grids)) {
        previous_ = SetCategoryGridFiller(
            [this](int level, int type, int discipline, std::map<int, AnsiString>& grids) {
                asked.emplace_back(level, type, discipline);
                for (const auto& [number, name] : grids_)
                    grids[number] = name;
            });
    }
    ~GridOffer() { SetCategoryGridFiller(previous_); }
    // The filler captures this, so a copy would log into, and offer the grids of, the original
    // object.
    GridOffer(const GridOffer&) = delete;
    GridOffer& operator=(const GridOffer&) = delete;

    std::vector<std::tuple<int, int, int>> asked;

private:
    std::map<int, AnsiString> grids_;
    TCategoryGridFiller previous_;
};

// The two categories cover the same years and differ only by sex, 1 or 2.
const char* const kGridFile = "[Parameters]\r\n"
                              "COMPETITORS_CATEGORY1_SEX=1\r\n"
                              "COMPETITORS_CATEGORY1_YEAR_MIN=2008\r\n"
                              "COMPETITORS_CATEGORY1_YEAR_MAX=2012\r\n"
                              "COMPETITORS_CATEGORY1_NAME=U16 H\r\n"
                              "COMPETITORS_CATEGORY2_SEX=2\r\n"
                              "COMPETITORS_CATEGORY2_YEAR_MIN=2008\r\n"
                              "COMPETITORS_CATEGORY2_YEAR_MAX=2012\r\n"
                              "COMPETITORS_CATEGORY2_NAME=U16 D\r\n";

class GridCategoriesTest : public EventContextTest {
protected:
    // The event's rows as they stand: the first name and the counter.
    AnsiString Rows() {
        // An absent row reads "-", as the case without an offer shows, so "-|-" means nothing was
        // written.
        return StoredParameter("COMPETITORS_CATEGORY1_NAME") + "|" +
               StoredParameter("COMPETITORS_CATEGORY_UPDATE");
    }
    void Load() {
        // The cache is cleared first so the load sees the settings just written.
        Context().ClearCache();
        Context().LoadGridCategories();
    }
};

TEST_F(GridCategoriesTest, TheGridFileNamedByTheFirstWordIsLoaded) {
    // The file is named after "FFS-SB", the first word of grid 1110's offered name.
    WriteBytes("FFS-SB.cat", kGridFile);
    GridOffer offer({{0, "- (Catégories Manuelles)"}, {1110, "FFS-SB (Catégories Snowboard)"}});
    OpenEvent({{"REGULATION", "0"},
               {"LEVEL", "1"},
               {"DISCIPLINE_TYPE", "41"},
               {"DISCIPLINE", "86"},
               {"GRID_CATEGORIES", "1110"}});
    Load();
    // The filler is asked once, with LEVEL, DISCIPLINE_TYPE and DISCIPLINE as (1, 41, 86).
    EXPECT_EQ(offer.asked, (std::vector<std::tuple<int, int, int>>{{1, 41, 86}}));
    EXPECT_EQ(Rows(), "U16 H|1");
    // Sex 2 and year 2010 fall in category 2's 2008 to 2012 range. Year 2000 matches no row and
    // gives an empty name, not the default "Senior".
    EXPECT_EQ(Context().GetCategoryName(2, 2010, u""), u"U16 D");
    EXPECT_EQ(Context().GetCategoryName(2, 2000, u"Senior"), u"");

    // Loading it again raises the counter again, and the lookup reloads.
    std::string changed = kGridFile;
    // Category 2 is renamed in the file, and reloading raises the counter to 2.
    changed.replace(changed.find("U16 D"), 5, "Filles");
    WriteBytes("FFS-SB.cat", changed);
    Load();
    EXPECT_EQ(Rows(), "U16 H|2");
    EXPECT_EQ(Context().GetCategoryName(2, 2010, u""), u"Filles");
}

TEST_F(GridCategoriesTest, WhatLeavesTheRowsAndWhatClearsThem) {
    WriteBytes("ffs-sb.cat", kGridFile); // found whatever its letter case
    // Grid 900's first word, "FFS-SX", ends at the "\r" and has no file.
    GridOffer offer({{1110, "FFS-SB (Catégories Snowboard)"}, {900, "FFS-SX\rrest"}});
    OpenEvent({{"REGULATION", "0"}, {"GRID_CATEGORIES", "1110"}});
    Load();
    ASSERT_EQ(Rows(), "U16 H|1");

    struct Case {
        const char* name;
        std::initializer_list<std::pair<AnsiString, const char*>> parameters;
        const char* rows;
    };
    // The cases run in order on one event. Grids 0 and 1111 (not offered) leave the rows and the
    // counter alone. Grid 900, with no file, empties the names and raises the counter to 2.
    // Regulation 51 empties them again (3), and 41 loads the file (4).
    const Case cases[] = {
        {"no grid", {{"GRID_CATEGORIES", "0"}}, "U16 H|1"},
        {"a grid not offered", {{"GRID_CATEGORIES", "1111"}}, "U16 H|1"},
        {"a grid without its file", {{"GRID_CATEGORIES", "900"}}, "|2"},
        {"another federation", {{"REGULATION", "51"}, {"GRID_CATEGORIES", "1110"}}, "|3"},
        {"a federation with grids", {{"REGULATION", "41"}}, "U16 H|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParameters(c.parameters);
        Load();
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(GridCategoriesTest, WithoutAnOfferNoGridIsLoaded) {
    WriteBytes("FFS-SB.cat", kGridFile);
    OpenEvent({{"REGULATION", "0"}, {"GRID_CATEGORIES", "1110"}});
    Load();
    // No offer means no grid name, so nothing is written and both rows stay absent.
    EXPECT_EQ(Rows(), "-|-");
}

// A write refused half-way rolls the whole load back.
TEST_F(GridCategoriesTest, AFailedLoadLeavesTheRowsAsTheyWere) {
    WriteBytes("FFS-SB.cat", kGridFile);
    GridOffer offer({{1110, "FFS-SB"}});
    OpenEvent({{"REGULATION", "0"},
               {"GRID_CATEGORIES", "1110"},
               {"COMPETITORS_CATEGORY1_NAME", "Ancienne"},
               {"COMPETITORS_CATEGORY_UPDATE", "5"}});
    // The trigger aborts one insert partway through the load, so the rows keep their old name and
    // counter, and no transaction is left open.
    other.Exec("CREATE TRIGGER TREFUSE BEFORE INSERT ON TPARAMETERS WHEN "
               "NEW.C_PARAM='COMPETITORS_CATEGORY20_NAME' BEGIN SELECT RAISE(ABORT, 'full'); END");
    Load();
    EXPECT_EQ(Rows(), "Ancienne|5");
    EXPECT_FALSE(other.InTransaction());
}

TEST_F(GridCategoriesTest, TheCategoryNameNeedsAnEventAndANamedRow) {
    // Without an event, the default is returned.
    EXPECT_EQ(Context().GetCategoryName(1, 2010, u"Libre"), u"Libre");
    OpenEvent({{"COMPETITORS_CATEGORY3_SEX", "0"},
               {"COMPETITORS_CATEGORY3_YEAR_MIN", "2000"},
               {"COMPETITORS_CATEGORY3_YEAR_MAX", "2010"},
               {"COMPETITORS_CATEGORY_UPDATE", "1"}});
    EXPECT_EQ(Context().GetCategoryName(1, 2005, u"Libre"), u"Libre"); // no name anywhere
    // The counter is raised along with the name, as a load raises it, so the lookup sees "Jeunes".
    // The row's sex 0 answers sex 1 here.
    SetParameters({{"COMPETITORS_CATEGORY3_NAME", "Jeunes"}, {"COMPETITORS_CATEGORY_UPDATE", "2"}});
    EXPECT_EQ(Context().GetCategoryName(1, 2005, u"Libre"), u"Jeunes");
    EXPECT_EQ(Context().GetCategoryName(1, 1990, u"Libre"), u"");
    // After the event is closed, the default is returned again.
    Context().CloseEvent();
    EXPECT_EQ(Context().GetCategoryName(1, 2005, u"Libre"), u"Libre");
}

} // namespace
