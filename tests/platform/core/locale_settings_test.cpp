/*
 * Checks the locale helpers. A short date pattern is normalised to lower-case day, month and year
 * fields with one separator. Settings that fail validation leave the stored ones as they were. The
 * stored pattern drives FormatShortDate, and named ICU locales yield their decimal separator and
 * normalised pattern. Each test that needs process-wide settings holds a LocaleSettingsGuard,
 * which installs the settings it is given.
 */
#include "platform/core/locale_settings.h"

#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

using namespace platform;

// Field letters are lower-cased, any run of y becomes yyyy, and ddd or mmmm shrink to dd or mm,
// while single d and m stay single. Literal blanks and quoted text drop out, and a pattern with a
// blank or no separator falls back to '/'. An empty result marks a pattern that lacks a field,
// repeats one or has text after the year.
TEST(ShortDateFormat, NormalisedToNumbersAndFourYearDigits) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "dd/mm/yyyy"},
        {"DD.MM.YY", "dd.mm.yyyy"},
        {"M/d/yy", "m/d/yyyy"},
        {"y-MM-dd", "yyyy-mm-dd"},
        {"ddd/mmmm/y", "dd/mm/yyyy"},
        {"yyyy. mm. dd.", "yyyy.mm.dd"},   // literal blanks dropped
        {"dd.mm.yyyy 'r.'", "dd.mm.yyyy"}, // literal text dropped
        {"dd mm yyyy", "dd/mm/yyyy"},      // no usable separator
        {"ddmmyy", "dd/mm/yyyy"},
        {"dd/mm", ""},
        {"dd/mm/yyyy dd", ""},
        {"", ""},
        {"yyyy", ""},
        {"dd/yy/mm/yy", ""},
        {"dd/dd/yyyy", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeShortDateFormat(c.in), c.out) << c.in;
}

// Digits, letters, blanks and NUL are refused as decimal separators, and a pattern that normalises
// to empty is refused too. Comparing the whole struct afterwards shows that no refused call
// changed either field.
TEST(LocaleSettings, RefusedSettingsKeepThePrevious) {
    LocaleSettingsGuard guard(',', "dd.mm.yyyy");
    const LocaleSettings before = GetLocaleSettings();
    // int(bad) puts the code in the message, because '\0' and '\t' would not print visibly.
    for (char bad : {'5', 'a', ' ', '\t', '\0'})
        EXPECT_FALSE(SetLocaleSettings({bad, "dd/mm/yyyy"})) << int(bad);
    EXPECT_FALSE(SetLocaleSettings({'.', "dd/mm"}));
    EXPECT_EQ(GetLocaleSettings(), before);
}

// The guard passes the raw "D/M/YY", so reading back "d/m/yyyy" shows the settings store the
// normalised form.
TEST(LocaleSettings, StoresTheNormalisedFormat) {
    LocaleSettingsGuard guard(',', "D/M/YY");
    EXPECT_EQ(GetLocaleSettings().shortDateFormat, "d/m/yyyy");
    EXPECT_EQ(GetLocaleSettings().decimalSeparator, ',');
}

// Fields are zero-padded to their letter count. dd and mm pad to two digits, d and m do not, and
// yyyy pads to four, so year 14 is written as 0014.
TEST(ShortDateText, WritesTheFormatFields) {
    LocaleSettingsGuard guard;
    struct Case {
        const char* format;
        int y, m, d;
        const char* text;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", 2014, 12, 31, "31/12/2014"}, {"dd/mm/yyyy", 2000, 1, 2, "02/01/2000"},
        {"d.m.yyyy", 2014, 2, 3, "3.2.2014"},       {"yyyy-mm-dd", 14, 1, 5, "0014-01-05"},
        {"m/d/yyyy", 9999, 12, 31, "12/31/9999"},   {"dd.mm.yyyy", 1, 1, 1, "01.01.0001"},
    };
    for (const Case& c : cases) {
        // Set changes the pattern for each case while the one guard created above stays in scope.
        LocaleSettingsGuard::Set('.', c.format);
        EXPECT_EQ(FormatShortDate(c.y, c.m, c.d), c.text) << c.format;
    }
}

TEST(LocaleSettings, TakenFromIcuLocales) {
    struct Case {
        const char* locale;
        char separator;
        const char* format;
    };
    const Case cases[] = {
        {"fr_FR", ',', "dd/mm/yyyy"},
        {"de_DE", ',', "dd.mm.yyyy"},
        {"en_US", '.', "m/d/yyyy"},
    };
    for (const Case& c : cases) {
        const LocaleSettings s = LocaleSettingsOf(c.locale);
        EXPECT_EQ(s.decimalSeparator, c.separator) << c.locale;
        EXPECT_EQ(s.shortDateFormat, c.format) << c.locale;
    }
}
