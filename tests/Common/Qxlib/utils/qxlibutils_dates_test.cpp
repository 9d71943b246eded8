/*
 * Checks the date helpers, which map calendar dates to signed day numbers with 30 December 1899 as
 * day 0, and map day numbers back to dates. They also write a day number as text in the program's
 * short date format and read such text back. Day 0 is the answer for every invalid input, so it is
 * never written as text. The locale guard sets the date format for each case, and a manual clock
 * fixes what today is.
 */
#include "Common/Qxlib/utils/qxlibutils_dates.h"

#include "platform/core/clock.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kFirstDay = -693593; // 1 January 0001
constexpr int32_t kLastDay = 2958465;  // 31 December 9999

std::string Utf8(const WideString& w) { return platform::Utf16ToUtf8(w); }

} // namespace

TEST(EncodeDateDays, DayNumbersOfCalendarDates) {
    struct Case {
        int32_t y, m, d, days;
    };
    // For example, 1 March 1900 is 2 + 31 + 28 = 61, since 1 January 1900 is day 2 and 1900 has no
    // 29 February. An invalid date gives 0, the same number as 30 December 1899. Each part is cut
    // to its low 16 bits before the check, so 67536 acts as the year 2000, while 65536 becomes the
    // invalid year 0.
    const Case cases[] = {
        {2000, 1, 1, 36526},
        {1899, 12, 30, 0},
        {1899, 12, 29, -1},
        {1900, 1, 1, 2},
        {1900, 3, 1, 61},
        {1970, 1, 1, 25569},
        {2014, 12, 31, 42004},
        {2016, 2, 29, 42429},
        {2000, 2, 29, 36585},
        {1, 1, 1, kFirstDay},
        {9999, 12, 31, kLastDay},
        {14, 12, 31, -688481},
        // invalid dates
        {2014, 2, 29, 0},
        {1900, 2, 29, 0},
        {2000, 4, 31, 0},
        {2000, 13, 1, 0},
        {2000, 0, 1, 0},
        {2000, 1, 0, 0},
        {2000, 1, 32, 0},
        {0, 1, 1, 0},
        {10000, 1, 1, 0},
        {-1, 1, 1, 0},
        // only the low 16 bits of each part count
        {65536 + 2000, 1, 1, 36526},
        {2000, 65536 + 1, 1, 36526},
        {2000, 1, 65536 + 1, 36526},
        {65536, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDateDays(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
}

TEST(DecodeDateDays, CalendarDatesOfDayNumbers) {
    struct Case {
        int32_t days;
        uint16_t y, m, d;
    };
    const Case cases[] = {
        {0, 1899, 12, 30},        {-1, 1899, 12, 29},      {36526, 2000, 1, 1},
        {42429, 2016, 2, 29},     {kFirstDay, 1, 1, 1},    {kLastDay, 9999, 12, 31},
        {kFirstDay - 1, 0, 0, 0}, {kLastDay + 1, 0, 0, 0}, {INT32_MIN, 0, 0, 0},
        {INT32_MAX, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting the outputs at 1 shows that out-of-range numbers write zeros into them rather
        // than leave them as they were.
        uint16_t y = 1, m = 1, d = 1;
        DecodeDateDays(c.days, y, m, d);
        EXPECT_EQ(y, c.y) << c.days;
        EXPECT_EQ(m, c.m) << c.days;
        EXPECT_EQ(d, c.d) << c.days;
    }
}

TEST(DateDaysToText, ShortDateFormatOfTheProgram) {
    LocaleSettingsGuard guard;
    struct Case {
        const char* format;
        int32_t days;
        const char* text;
    };
    // Text always has four year digits and follows the field order and padding of the format:
    // d.m.yyyy writes 2.1.2000, and the year 14 is written 0014. Day 0 and numbers outside the
    // valid range give empty text.
    const Case cases[] = {
        {"dd/mm/yyyy", 42004, "31/12/2014"},
        {"dd/mm/yyyy", 36527, "02/01/2000"},
        {"m/d/yyyy", 42004, "12/31/2014"},
        {"yyyy-mm-dd", 36527, "2000-01-02"},
        {"d.m.yyyy", 36527, "2.1.2000"},
        {"dd/mm/yyyy", -688841, "05/01/0014"},
        {"dd/mm/yyyy", 0, ""},
        {"dd/mm/yyyy", kLastDay + 1, ""},
        {"dd/mm/yyyy", kFirstDay - 1, ""},
    };
    for (const Case& c : cases) {
        LocaleSettingsGuard::Set('.', c.format);
        EXPECT_EQ(Utf8(DateDaysToText(c.days)), c.text) << c.format << " " << c.days;
    }
}

TEST(ParseDateText, FieldOrderFollowsTheFormat) {
    LocaleSettingsGuard guard;
    struct Case {
        const char* format;
        const char16_t* text;
        int32_t days;
    };
    // The fields are read in the format's order whatever separators it uses, so yyyy-mm-dd also
    // reads 2014/12/31. Separators may be /, - or ., but one text must not mix them. Trailing
    // spaces or a line break end the date. A leading space, a time part, too few fields or an
    // impossible date give 0. A two-digit year is taken as it stands, so 14 is the year 14.
    const Case cases[] = {
        {"dd/mm/yyyy", u"31/12/2014", 42004},
        {"dd/mm/yyyy", u"31-12-2014", 42004},
        {"dd/mm/yyyy", u"31.12.2014", 42004},
        {"dd/mm/yyyy", u"1/2/2014", 41671},
        {"dd/mm/yyyy", u"31/12/2014  ", 42004},
        {"dd/mm/yyyy", u"31/12/2014\r\nmore", 42004},
        {"dd/mm/yyyy", u"31/12/14", -688481}, // no century added
        {"dd/mm/yyyy", u"31/12", 0},
        {"dd/mm/yyyy", u"2014", 0},
        {"dd/mm/yyyy", u"", 0},
        {"dd/mm/yyyy", u"31/12/1990 10:00", 0},
        {"dd/mm/yyyy", u" 31/12/2014", 0},
        {"dd/mm/yyyy", u"29/02/2014", 0},
        {"dd/mm/yyyy", u"a/b/c", 0},
        {"dd/mm/yyyy", u"31/12-2014", 0}, // split at "/" only
        {"dd/mm/yyyy", u"12/31/2014", 0},
        {"m/d/yyyy", u"12/31/2014", 42004},
        {"m/d/yyyy", u"31/12/2014", 0},
        {"yyyy-mm-dd", u"2014-12-31", 42004},
        {"yyyy-mm-dd", u"2014/12/31", 42004},
        {"dd.mm.yyyy", u"31.12.2014", 42004},
        {"dd.mm.yyyy", u"31/12/2014", 42004},
    };
    for (const Case& c : cases) {
        LocaleSettingsGuard::Set('.', c.format);
        EXPECT_EQ(ParseDateText(c.text), c.days) << c.format << " " << Utf8(c.text);
    }
}

// Every valid day number written and read back gives itself, in each format.
TEST(ParseDateText, ReadsBackEveryDateThatDateDaysToTextWrites) {
    LocaleSettingsGuard guard;
    for (const char* format : {"dd/mm/yyyy", "m/d/yyyy", "yyyy-mm-dd", "d.m.yyyy"}) {
        LocaleSettingsGuard::Set(',', format);
        int failures = 0;
        // Every day from -999 to 79999 is tried, and every seventh day outside that span. Each
        // format stops after five failures.
        for (int32_t days = kFirstDay; days <= kLastDay && failures < 5;
             days += (days > -1000 && days < 80000) ? 1 : 7) {
            // Day 0 is written as empty text, so it has nothing to read back.
            if (days == 0)
                continue;
            const WideString text = DateDaysToText(days);
            if (ParseDateText(text) != days) {
                ++failures;
                ADD_FAILURE() << format << ": " << days << " -> " << Utf8(text);
            }
        }
    }
}

// A two-digit year in the format would write 31/12/14 for 2014 and read it
// back as the year 14: the program's format always carries four digits.
TEST(ParseDateText, TwoDigitYearFormatsStillRoundTrip) {
    LocaleSettingsGuard guard(',', "dd/mm/yy");
    EXPECT_EQ(Utf8(DateDaysToText(42004)), "31/12/2014");
    EXPECT_EQ(ParseDateText(DateDaysToText(42004)), 42004);
    LocaleSettingsGuard::Set(',', "M/d/yy");
    EXPECT_EQ(Utf8(DateDaysToText(42004)), "12/31/2014");
    EXPECT_EQ(ParseDateText(DateDaysToText(42004)), 42004);
}

TEST(TodayDays, FromTheProgramClock) {
    // The clock stands at the last millisecond of 31 December 2014, so one Advance step carries
    // today to day 42005.
    platform::ManualClock clock(platform::LocalDateTime{2014, 12, 31, 23, 59, 59, 999});
    platform::ScopedClock use(clock);
    EXPECT_EQ(TodayDays(), 42004);
    clock.Advance(1);
    EXPECT_EQ(TodayDays(), 42005);
}
