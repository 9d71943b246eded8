/*
 * Checks TQXDatePlaces, the 1-based order of day, month and year in a short date format. Also
 * checks TQXDateLayout, which shows day counts as text in that format and reads such text back.
 */
#include "Common/Qxlib/controls/qxdatelayout.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"

#include <gtest/gtest.h>

using platform::AsciiToWide;

TEST(DateLayout, PlacesFromTheShortDateFormat) {
    const struct {
        const char* format;
        int day, month, year;
    } cases[] = {
        {"dd/MM/yyyy", 1, 2, 3},
        {"M/d/yyyy", 2, 1, 3},
        {"yyyy-MM-dd", 3, 2, 1},
        {"dd.mm.yyyy", 1, 2, 3},
        {"yyyy/dd/mm", 2, 3, 1},
        // a missing letter sorts first; equal positions keep day, month, year
        {"mm/yyyy", 1, 2, 3},
        {"", 1, 2, 3},
    };
    // Letter case does not matter, since "mm" counts as the month: "yyyy/dd/mm" gives year 1, day
    // 2 and month 3.
    for (const auto& c : cases) {
        const TQXDatePlaces p = TQXDatePlaces::Of(c.format);
        EXPECT_EQ(p.Day, c.day) << c.format;
        EXPECT_EQ(p.Month, c.month) << c.format;
        EXPECT_EQ(p.Year, c.year) << c.format;
    }
}

// Three locale formats: their zero text, a date shown and read back, and the
// invalid and incomplete texts.
TEST(DateLayout, ThreeLocaleFormats) {
    // A day count from EncodeDateDays, the unit that Show takes and Read returns.
    const int christmas2014 = EncodeDateDays(2014, 12, 25);
    const struct {
        const char* format;
        const char* zero;
        const char* christmas;
        const char* feb31;
        const char* year1899;
    } cases[] = {
        {"dd/MM/yyyy", "00/00/0000", "25/12/2014", "31/02/2014", "01/01/1899"},
        {"M/d/yyyy", "00/00/0000", "12/25/2014", "02/31/2014", "01/01/1899"},
        {"yyyy-MM-dd", "0000-00-00", "2014-12-25", "2014-02-31", "1899-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const TQXDateLayout layout = TQXDateLayout::Of(c.format);
        EXPECT_EQ(layout.ZeroText(), AsciiToWide(c.zero));
        EXPECT_EQ(layout.Show(christmas2014), AsciiToWide(c.christmas));
        const auto r = layout.Read(AsciiToWide(c.christmas));
        EXPECT_EQ(r.Days, christmas2014);
        EXPECT_TRUE(r.Valid);
        // An impossible day, a year of 1899 and the zero text each read as Days 0 and not Valid.
        for (const char* invalid : {c.feb31, c.year1899, c.zero}) {
            const auto bad = layout.Read(AsciiToWide(invalid));
            EXPECT_EQ(bad.Days, 0) << invalid;
            EXPECT_FALSE(bad.Valid) << invalid;
        }
        // The first 8 characters make an incomplete date, which reads as Days 0 but stays Valid,
        // unlike the invalid texts above.
        const auto shortText = layout.Read(AsciiToWide(c.christmas).substr(0, 8));
        EXPECT_EQ(shortText.Days, 0);
        EXPECT_TRUE(shortText.Valid);
        // Zero and negative day counts show as empty text, not as the zero text.
        EXPECT_EQ(layout.Show(0), u"");
        EXPECT_EQ(layout.Show(-3), u"");
    }
}
