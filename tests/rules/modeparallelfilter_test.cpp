// The codex competitor filter of knock-out events: the codex's sex, its
// categories from the event's grid file and the federation's licence
// filters.

#include "event/modeparallel.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "rules/modefederation.h"
#include "tests/event/event_context_test.h"
#include "tests/rules/filter_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every filter list of an international event under the French federation
// ends with the licence filter that keeps ticket holders out.
const std::string kLicence = "*0: 17 4 1";

class CodexFilterTest : public EventContextTest {
protected:
    // A parallel event of the grid, the codex category and sex.
    void OpenCodex(const char* grid, const char* category, const char* sex) {
        OpenEvent({{"DISCIPLINE", "15"},
                   {"REGULATION", "0"},
                   {"LEVEL", "0"},
                   {"GRID_CATEGORIES", grid},
                   {"CODEX_CATEGORY", category},
                   {"CODEX_SEX", sex}});
    }
    void Change(std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        SetParameters(parameters);
        Context().ClearCache();
    }
    std::string Filters() {
        TFederationEventFilter filters;
        Context().GetModeParallel().BuildCompetitorFilter(Context().GetDbCompetitors(), filters);
        return DescribeFilters(filters);
    }
};

TEST_F(CodexFilterTest, SexAndCategoryFilters) {
    WriteBytes("FIS-SX.cat", "[Categories]\r\nU16=U14|U16\r\nU18=U16||U18\r\nALL=*\r\n"
                             "BAD=|U16\r\n");
    struct Case {
        const char* category;
        const char* sex;
        std::string filters;
    };
    const Case cases[] = {
        {"U16", "1", "*0: 8 0 1 / *1: 10 0 U14; 10 0 U16 / " + kLicence},
        {"U16", "2", "*0: 8 0 2 / *1: 10 0 U14; 10 0 U16 / " + kLicence},
        {"U16", "3", "*1: 10 0 U14; 10 0 U16 / " + kLicence},
        {"U18", "0", "*1: 10 0 U16 / " + kLicence}, // stops at the empty item
        {"BAD", "0", kLicence},
        {"ALL", "1", "*0: 8 0 1 / " + kLicence},
        {"*", "0", kLicence},
        {"U12", "0", kLicence}, // no entry
    };
    OpenCodex("800", "", "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " sex " + c.sex);
        Change({{"CODEX_CATEGORY", c.category}, {"CODEX_SEX", c.sex}});
        EXPECT_EQ(Filters(), c.filters);
    }
}

TEST_F(CodexFilterTest, AGridWithoutItsFileGivesNoCategoryFilter) {
    OpenCodex("810", "U16", "2");
    EXPECT_EQ(Filters(), "*0: 8 0 2 / " + kLicence);
    OpenCodex("0", "U16", "0"); // manual categories: the file "-.cat" is missing
    EXPECT_EQ(Filters(), kLicence);
}

// The grid file is read again when the grid changes, not when only the file
// does.
TEST_F(CodexFilterTest, TheGridFileIsReadAgainForAnotherGrid) {
    WriteBytes("FIS-SX.cat", "[Categories]\r\nU16=U16\r\n");
    WriteBytes("FIS-FS.cat", "[Categories]\r\nU16=U15\r\n");
    OpenCodex("800", "U16", "0");
    EXPECT_EQ(Filters(), "*1: 10 0 U16 / " + kLicence);
    WriteBytes("FIS-SX.cat", "[Categories]\r\nU16=U17\r\n");
    EXPECT_EQ(Filters(), "*1: 10 0 U16 / " + kLicence);
    Change({{"GRID_CATEGORIES", "810"}});
    EXPECT_EQ(Filters(), "*1: 10 0 U15 / " + kLicence);
    Change({{"GRID_CATEGORIES", "800"}});
    EXPECT_EQ(Filters(), "*1: 10 0 U17 / " + kLicence);
}

// The same grid number under another federation names another file.
TEST_F(CodexFilterTest, AnotherFederationLooksUpItsOwnGridFile) {
    WriteBytes("FFS-SX.cat", "[Categories]\r\nU16=U16\r\n");
    OpenCodex("900", "U16", "0");
    SetParameter("LEVEL", "1");
    Context().ClearCache();
    EXPECT_EQ(Filters(), "*1: 10 0 U16 / " + kLicence);
    ForgetEvent();
    OpenCodex("900", "U16", "0");
    Change({{"REGULATION", "21"}}); // Austria names no grid 900
    EXPECT_EQ(Filters(), "");
}

TEST_F(CodexFilterTest, NothingForEventsWithoutKnockoutRounds) {
    WriteBytes("FIS-SX.cat", "[Categories]\r\nU16=U16\r\n");
    auto untouched = [this] {
        TFederationEventFilter filters;
        TQXCompetitorsFilter kept;
        filters.Add(&kept, false);
        Context().GetModeParallel().BuildCompetitorFilter(Context().GetDbCompetitors(), filters);
        return filters.Count() == 1 && filters.Get(1) == &kept;
    };
    EXPECT_TRUE(untouched()); // no event open
    OpenCodex("800", "U16", "1");
    Change({{"DISCIPLINE", "2"}});
    EXPECT_TRUE(untouched());
    Change({{"DISCIPLINE", "42"}}); // a cross event has codexes too
    EXPECT_FALSE(untouched());
}

} // namespace
