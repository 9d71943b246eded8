/*
 * Tests the number format rules that convert between integers and edit texts with a fixed count of
 * decimals. The rules read text into a scaled integer, show an integer clamped to the range, give
 * the longest shown length, filter keystrokes and flag bad text. Values are scaled by ten to the
 * power of the decimal count, so "12,34" with 2 decimals is 1234. The Rules helper stores a format
 * and, when called, sets the locale separator before returning it, so every case runs under its
 * own separator. A guard in each test restores the locale at the end.
 */
#include "Common/Qxlib/controls/qxnumberformat.h"

#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

#include <climits>

using platform::AsciiToWide;

namespace {

// The rules and the locale decimal separator they are used under.
struct Rules {
    Rules(int decimal, int minimum, int maximum, char16_t separator, bool displayZero = true)
        : separator(static_cast<char>(separator)) {
        format.Decimal = decimal;
        format.Minimum = minimum;
        format.Maximum = maximum;
        format.DisplayZero = displayZero;
    }
    // The rules with the locale set to their separator.
    const TQXNumberFormat& operator()() const {
        // The locale change outlives this call; the returned reference is valid only as long as
        // the Rules object.
        LocaleSettingsGuard::Set(separator, "dd/mm/yyyy");
        return format;
    }
    TQXNumberFormat format;
    char separator;
};

} // namespace

TEST(NumberFormat, ReadingTruncatesAndRoundsBeyondOneHalf) {
    LocaleSettingsGuard restore;
    // With no decimals, leading blanks, a separator or overflow make the text no number with value
    // 0. With decimals, blanks around the text are allowed and a missing integer or fraction part
    // is read as zero. Digits past the decimal count are truncated unless they exceed one half:
    // "0,125" gives 12 and "0,126" gives 13, and negatives do the same. With decimals, overflow
    // clamps to INT_MAX or INT_MIN and still counts as a number.
    const struct {
        int decimal;
        char16_t separator;
        const char* text;
        int value;
        bool number;
    } cases[] = {
        {0, u',', "12", 12, true},
        {0, u',', " 12", 0, false},
        {0, u',', "-7", -7, true},
        {0, u',', "12a", 0, false},
        {0, u',', "", 0, false},
        {0, u',', "1,5", 0, false},
        {0, u',', "99999999999", 0, false},
        {2, u',', "12,34", 1234, true},
        {2, u',', "  12,34 ", 1234, true}, // blanks around a number with decimals
        {2, u',', "0,125", 12, true},
        {2, u',', "0,126", 13, true},
        {2, u',', "-0,125", -12, true},
        {2, u',', "-0,126", -13, true},
        {2, u',', "1,15", 115, true}, // 114.99999... in double
        {2, u',', "5", 500, true},
        {2, u',', ",5", 50, true},
        {2, u',', "5,", 500, true},
        {2, u',', "1.5", 0, false}, // the point is not this locale's separator
        {2, u'.', "1.5", 150, true},
        {2, u'.', "1,5", 0, false},
        {2, u',', "1,2,3", 0, false},
        {2, u',', "1-2", 0, false},
        {2, u',', "-", 0, false},
        {2, u',', ",", 0, false},
        {2, u',', "99999999999", INT_MAX, true},
        {2, u',', "-99999999999", INT_MIN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimal << " '" << c.text << "'");
        // Read applies no range: with a range of 0 to 100, -7 and INT_MAX come back unchanged.
        const auto r = Rules(c.decimal, 0, 100, c.separator)().Read(AsciiToWide(c.text));
        EXPECT_EQ(r.Value, c.value);
        EXPECT_EQ(r.Number, c.number);
    }
}

TEST(NumberFormat, ShowingClampsAndUsesTheSeparator) {
    LocaleSettingsGuard restore;
    // Show clamps to the range first, so 123456 shows "99999" and 3 with a minimum of 10 shows
    // "10". Decimals are padded, so 5 shows "0,05". A zero shows as an empty text when DisplayZero
    // is off. INT_MIN with 3 decimals keeps its full magnitude, "-2147483,648".
    const struct {
        Rules rules;
        int value;
        const char* text;
    } cases[] = {
        {Rules(0, 0, 99999, u','), 42, "42"},
        {Rules(0, 0, 99999, u','), 123456, "99999"},
        {Rules(0, 10, 99999, u','), 3, "10"},
        {Rules(2, 0, 99999, u','), 5, "0,05"},
        {Rules(2, 0, 99999, u'.'), 5, "0.05"},
        {Rules(2, 0, 99999, u','), 1234, "12,34"},
        {Rules(2, -500, 500, u','), -5, "-0,05"},
        {Rules(2, -500, 500, u','), -500, "-5,00"},
        {Rules(0, 0, 99999, u',', false), 0, ""},
        {Rules(2, 0, 99999, u',', false), 0, ""},
        {Rules(2, 0, 99999, u',', true), 0, "0,00"},
        {Rules(0, INT_MIN, INT_MAX, u','), INT_MIN, "-2147483648"},
        {Rules(3, INT_MIN, INT_MAX, u','), INT_MIN, "-2147483,648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rules().Show(c.value), AsciiToWide(c.text));
    }
    // A minimum above the maximum: the maximum wins, as the setters can make it.
    EXPECT_EQ(Rules(0, 50, 10, u',')().Clamp(30), 10);
}

// The length limit is the longest text that the edit can show, so that every
// value of the range can be typed (with 2 decimals and a maximum of 5 the text
// "0,05" has four characters, not the one digit of 5).
TEST(NumberFormat, MaxLengthFitsTheLongestShownValue) {
    LocaleSettingsGuard restore;
    // The length is that of the longer shown extreme. For example, 0 to 99999 with 2 decimals
    // shows "999,99", which is 6 characters. For -50 to 100, "100" and "-50" are both 3. For -5 to
    // 5 with 2 decimals, "-0,05" is 5. For INT_MIN to 0, "-2147483648" is 11.
    const struct {
        Rules rules;
        int length;
    } cases[] = {
        {Rules(0, 0, 99999, u','), 5},    {Rules(2, 0, 99999, u','), 6},
        {Rules(0, -50, 100, u','), 3},    {Rules(2, 0, 5, u','), 4},
        {Rules(2, -5, 5, u','), 5},       {Rules(3, 0, 1, u'.'), 5},
        {Rules(0, INT_MIN, 0, u'.'), 11},
    };
    for (const auto& c : cases) {
        const TQXNumberFormat& f = c.rules();
        EXPECT_EQ(f.MaxLength(), c.length) << f.Decimal << " " << f.Minimum << " " << f.Maximum;
    }
}

TEST(NumberFormat, KeystrokeFilter) {
    LocaleSettingsGuard restore;
    // FilterKey returns the accepted character or 0. A minus sign passes only when the minimum is
    // negative. The separator passes only with decimals, and under a comma locale a typed point is
    // turned into a comma, while under a point locale a comma is refused. Backspace passes; other
    // control codes, blanks, letters and non-ASCII digits return 0.
    const struct {
        Rules rules;
        char16_t typed;
        char16_t taken;
    } cases[] = {
        {Rules(0, 0, 100, u','), u'7', u'7'},
        {Rules(0, 0, 100, u','), 8, 8}, // Backspace
        {Rules(0, 0, 100, u','), u'-', 0},
        {Rules(0, -1, 100, u','), u'-', u'-'},
        {Rules(0, 0, 100, u','), u',', 0},
        {Rules(0, 0, 100, u','), u'.', 0},
        {Rules(2, 0, 100, u','), u',', u','},
        {Rules(2, 0, 100, u','), u'.', u','},
        {Rules(2, 0, 100, u'.'), u'.', u'.'},
        {Rules(2, 0, 100, u'.'), u',', 0},
        {Rules(2, 0, 100, u','), u'a', 0},
        {Rules(2, 0, 100, u','), u' ', 0},
        {Rules(2, 0, 100, u','), 22, 0}, // Ctrl+V as a character
        {Rules(2, 0, 100, u','), 13, 0},
        {Rules(2, 0, 100, u','), u'\u0663', 0}, // an Arabic-Indic digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rules().FilterKey(c.typed), c.taken) << static_cast<int>(c.typed);
}

TEST(NumberFormat, AlarmForOutOfRangeAndForNonEmptyNonNumbers) {
    LocaleSettingsGuard restore;
    const TQXNumberFormat r = Rules(2, 0, 10000, u',')();
    // An alarm is raised for text out of range ("100,01" is 10001, above 10000, and "-1" is below
    // 0) or for non-empty text that is no number. Empty or blank-only text reads as 0, which is in
    // range here.
    const struct {
        const char* text;
        bool red;
    } cases[] = {
        {"12,5", false}, {"100,00", false}, {"100,01", true}, {"", false},       {"-1", true},
        {"1,2,3", true}, {"1-2", true},     {"  ", false},    {" 12,5 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.IsAlarm(AsciiToWide(c.text)), c.red) << c.text;
    EXPECT_TRUE(Rules(0, 1, 10, u',')().IsAlarm(u"")); // the empty text reads 0 < minimum
}
