/*
 * Table-driven checks of the race-time helpers, which write a signed millisecond count as text
 * through a pattern of field letters and read such text back. H, M and S are hours, minutes and
 * seconds, d, c and m are tenths to thousandths, x marks digits below the millisecond, and a
 * leading + asks for a sign. Several tests feed formatter output straight into the parser, so a
 * change on either side shows there. One test changes process-wide format switches and resets them
 * to an empty set before it ends.
 */
#include "Common/Qxlib/utils/qxlibtime.h"
#include "tests/support/locale_settings_guard.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

// Milliseconds per hour, minute and second; every time in these tables is an int32 count of
// milliseconds.
constexpr int32_t H = 3600000, MIN = 60000, SEC = 1000;

// One FormatTable row: the time, the pattern, whether leading zero fields turn into blanks, and
// the exact text expected.
struct FormatCase {
    int32_t time;
    const char* pattern;
    bool blank;
    const char* expected;
};

// One ParseTable row: the text, the pattern it is read with (separators written into it), and the
// milliseconds expected.
struct ParseCase {
    const char* text;
    const char* pattern;
    int32_t expected;
};

} // namespace

// Precision p picks a standard pattern name. The seconds-only names give SSSSS for both p 0 and p
// 1.
TEST(RaceTimePatterns, StandardNames) {
    const char* hours[] = {"HHHH",      "HHMM",       "HHMMSS",      "HHMMSSd",     "HHMMSSdc",
                           "HHMMSSdcm", "HHMMSSdcmx", "HHMMSSdcmxx", "HHMMSSdcmxxx"};
    const char* seconds[] = {"SSSSS",   "SSSSS",    "SSSS",      "SSSSd",     "SSSSdc",
                             "SSSSdcm", "SSSSdcmx", "SSSSdcmxx", "SSSSdcmxxx"};
    for (unsigned p = 0; p <= 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(RaceTimeFormatName(p, false), hours[p]);
        EXPECT_EQ(RaceTimeFormatName(p, true), seconds[p]);
        // From p 4 on, the padded name keeps HHMMSSd and adds p-3 spaces, so it is as wide as the
        // full name. For p 8, HHMMSSd plus five blanks is 12 characters, like HHMMSSdcmxxx.
        const AnsiString padH = p < 4 ? hours[p] : "HHMMSSd" + AnsiString(p - 3, ' ');
        const AnsiString padS = p < 4 ? seconds[p] : "SSSSd" + AnsiString(p - 3, ' ');
        EXPECT_EQ(RaceTimeFormatNamePadded(p, false), padH);
        EXPECT_EQ(RaceTimeFormatNamePadded(p, true), padS);
    }
    // Out-of-range precisions give empty names rather than being clamped, and that includes -1
    // wrapped to the largest unsigned value.
    for (unsigned p : {9u, static_cast<unsigned>(-1)}) {
        EXPECT_EQ(RaceTimeFormatName(p, false), "");
        EXPECT_EQ(RaceTimeFormatName(p, true), "");
        EXPECT_EQ(RaceTimeFormatNamePadded(p, false), "");
    }
    // The three separators follow hours, minutes and seconds in turn, as in 00h01:23.456.
    EXPECT_EQ(RaceTimeSeparatorText(), "h:.");
}

TEST(RaceTimePatterns, FormatTable) {
    const int32_t t1 = 1 * MIN + 23456;        // 1:23.456
    const int32_t t2 = 1 * H + 2 * MIN + 3456; // 1:02:03.456
    // Blanking turns every leading zero field, with its separator and any leading zero of the
    // first non-zero field, into spaces and keeps the width: 5000 under HHMMSSdcm gives seven
    // blanks then 5.000. Blanking goes by the whole value, so 100 h is not blanked even though its
    // two hour digits show 00. Fractions are cut, not rounded: 3723.456 s under SSSSdc shows
    // 3723.45. Without a leading + the sign is dropped. INT_MIN has the magnitude 2147483648 ms,
    // which is 596 h 31 min 23.648 s.
    const FormatCase cases[] = {
        // every field with and without blanking
        {t1, "HHMMSSdcm", false, "00h01:23.456"},
        {t1, "HHMMSSdcm", true, "    1:23.456"},
        {t2, "HHMMSSdcm", false, "01h02:03.456"},
        {t2, "HHMMSSdcm", true, " 1h02:03.456"},
        {5000, "HHMMSSdcm", false, "00h00:05.000"},
        {5000, "HHMMSSdcm", true, "       5.000"},
        {0, "HHMMSSdcm", false, "00h00:00.000"},
        {0, "HHMMSSdcm", true, "            "},
        {0, "HHMMSS", true, "        "},
        {0, "", true, ""},
        {0, "", false, ""},
        // a field too narrow keeps its low digits
        {100 * H, "HHMMSSdcm", false, "00h00:00.000"},
        {100 * H, "HHMMSSdcm", true, "00h00:00.000"},
        {100 * H, "HHMMSS", false, "00h00:00"},
        {12 * H, "HMMSS", false, "2h00:00"},
        {t2, "SS", false, "23"},
        // total seconds only when S comes first
        {t2, "SSSSdc", false, "3723.45"},
        {t2, "SSSSdc", true, "3723.45"},
        {t2, "+SSdcm", false, "+03.456"},
        {t2, "MMSS", false, "02:03"},
        {5000, "MMSS", true, "    5"},
        // the last field is shown even when zero and blanked
        {30 * MIN, "HHHH", true, "   0"},
        {30 * MIN, "HHHH", false, "0000"},
        {t2, "HHMM", false, "01h02"},
        {2 * MIN + 5000, "HHMM", true, "    2"},
        {0, "HHMM", false, "00h00"},
        // digits beyond the thousandths and padded patterns
        {1234, "SSSSdcmxxx", false, "0001.234000"},
        {t1, "HHMMSSd  ", true, "    1:23.4  "},
        {t1, "SSSSd ", false, "0083.4 "},
        // signs
        {-1500, "+SSSSdc", false, "-0001.50"},
        {-1500, "+SSSSdc", true, "-   1.50"},
        {1500, "+SSSSdc", false, "+0001.50"},
        {-t1, "HHMMSSdcm", false, "00h01:23.456"},
        {-t1, "+MMSSdcm", true, "- 1:23.456"},
        // characters that are no field letters are copied
        {5000, "[SS]", false, "[05.]"},
        // the extremes of the range: no overflow of the magnitude
        {INT_MIN, "+HHHMMSSdcm", false, "-596h31:23.648"},
        {INT_MAX, "HHHMMSSdcm", false, "596h31:23.647"},
        {INT_MIN, "SSSSSSSdcm", false, "2147483.648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " '" << c.pattern << "' " << c.blank);
        EXPECT_EQ(FormatRaceTime(c.time, c.pattern, c.blank), c.expected);
    }
}

TEST(RaceTimePatterns, FormatterSwitches) {
    const int32_t t = 1 * H + 2 * MIN + 3456;
    // With only the first switch set, the same pattern drops the hour field, so 1:02:03.456 shows
    // as 02:03.456. The second switch alone shows total seconds padded to six digits. The third
    // switch alone keeps every zero field even when blanking is asked.
    const struct {
        TQXRaceTimeFormatSwitches switches;
        int32_t time;
        bool blank;
        const char* expected;
    } cases[] = {
        {{true, false, false}, t, false, "02:03.456"},
        {{false, true, false}, t, false, "003723.456"},
        {{false, false, true}, 5000, true, "00h00:05.000"},
        {{false, false, true}, 0, true, "00h00:00.000"},
    };
    // The switches are global, so each row sets its own before formatting.
    for (const auto& c : cases) {
        SetRaceTimeFormatSwitches(c.switches);
        EXPECT_EQ(FormatRaceTime(c.time, "HHMMSSdcm", c.blank), c.expected);
    }
    // An empty set brings back the blanked form that FormatTable expects; later tests would
    // otherwise format under the last row's switch.
    SetRaceTimeFormatSwitches({});
    EXPECT_FALSE(RaceTimeFormatSwitches().ZeroPadding);
    EXPECT_EQ(FormatRaceTime(5000, "HHMMSSdcm", true), "       5.000");
}

TEST(RaceTimePatterns, ParseTable) {
    // Fields line up from the right, so missing leading fields count as zero: 5 under HH:MM:SS is
    // 5 seconds. An empty pattern gives 0 for any text. A field that is no integer adds 0 while
    // the other fields still count, and an 11-digit field too large for an integer also reads as
    // 0. A total beyond the int32 range saturates: 999 h is far over the 596 h 31 min that fits,
    // so it gives INT_MAX.
    const ParseCase cases[] = {
        {"10:02:03.456", "HH:MM:SS.dcm", 10 * H + 2 * MIN + 3456},
        {"2:03.4", "HH:MM:SS.d", 2 * MIN + 3400},
        {"12h34:56.7", "HHhMM:SS.d", 12 * H + 34 * MIN + 56700},
        {"3723.45", "SSSS.dc", 3723450},
        {"1:23", "MM:SS", MIN + 23 * SEC},
        {"01.234000", "SS.dcmxxx", 1234},
        {"5", "HH:MM:SS", 5 * SEC},
        {"03.456", "HH:MM:SS.dcm", 3456},
        {"", "HH:MM:SS.dcm", 0},
        {"", "", 0},
        {"12:34", "", 0},
        // blanked texts read back
        {"       5.000", "HHhMM:SS.dcm", 5000},
        {"    1:23.456", "HHhMM:SS.dcm", MIN + 23456},
        // a field that is no integer reads as 0
        {"1a:23", "MM:SS", 23 * SEC},
        {"10:02:0x.456", "HH:MM:SS.dcm", 10 * H + 2 * MIN + 456},
        {"99999999999", "SSSSSSSSSSS", 0},
        // signs
        {"-0001.50", "+SSSS.dc", -1500},
        {"-1.50", "+SSSS.dc", -1500},
        {"+0001.50", "+SSSS.dc", 1500},
        {"-01:02:03", "+HH:MM:SS", -(H + 2 * MIN + 3 * SEC)},
        {"-1:02:03", "+HH:MM:SS", -(H + 2 * MIN + 3 * SEC)},
        {" 1.50", "+SSSS.dc", 1500},
        // beyond the 32-bit range: saturated, not wrapped
        {"999:00:00", "HHH:MM:SS", INT_MAX},
        {"-999:00:00", "+HHH:MM:SS", INT_MIN},
        {"596:31:23.647", "HHH:MM:SS.dcm", INT_MAX},
        {"-596:31:23.648", "+HHH:MM:SS.dcm", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' '" << c.pattern << "'");
        EXPECT_EQ(ParseRaceTime(c.text, c.pattern), c.expected);
    }
}

// What FormatRaceTime writes, ParseRaceTime reads back with the same pattern
// carrying its separators, to the precision of the pattern.
TEST(RaceTimePatterns, FormatThenParseRoundTrip) {
    // Precision selects the format name through RaceTimeFormatName, and the parse pattern is the
    // same one with its separators written in. At precision 2 the text has no fraction, so the
    // value read back is the time cut to whole seconds, which TruncateTimeToPrecision gives.
    const struct {
        unsigned precision;
        const char* parsePattern;
    } patterns[] = {
        {2, "HHhMM:SS"},     {3, "HHhMM:SS.d"},      {4, "HHhMM:SS.dc"},
        {5, "HHhMM:SS.dcm"}, {8, "HHhMM:SS.dcmxxx"},
    };
    // A fixed seed makes a failing time recur on every run. The times cover one day and are never
    // negative.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> dayTime(0, 24 * H - 1);
    for (int i = 0; i < 2000; ++i) {
        int32_t t = dayTime(rng);
        for (const auto& p : patterns)
            for (bool blank : {false, true}) {
                // The blanked forms must read back too, so the parser has to accept spaces where
                // leading zeros were.
                AnsiString text = FormatRaceTime(t, RaceTimeFormatName(p.precision, false), blank);
                ASSERT_EQ(ParseRaceTime(text, p.parsePattern),
                          TruncateTimeToPrecision(t, static_cast<int>(p.precision)))
                    << t << " '" << text << "'";
            }
        for (bool blank : {false, true}) {
            // The + pattern writes a minus sign that the parser must read back, including when
            // blanks stand between the sign and the digits.
            AnsiString signedText = FormatRaceTime(-t, "+HHMMSSdcm", blank);
            ASSERT_EQ(ParseRaceTime(signedText, "+HHhMM:SS.dcm"), -t) << signedText;
        }
    }
}

TEST(RaceTimePatterns, SplitAndCompose) {
    int h, m, s, ms;
    SplitRaceTime(1 * H + 2 * MIN + 3456, h, m, s, ms);
    EXPECT_EQ((std::vector<int>{h, m, s, ms}), (std::vector<int>{1, 2, 3, 456}));
    // Split then compose must return each time exactly, the int32 extremes included, so taking the
    // magnitude of INT_MIN must not overflow.
    for (int32_t t : {0, 86399999, -3723456, INT_MIN, INT_MAX}) {
        SplitRaceTime(t, h, m, s, ms);
        EXPECT_EQ(ComposeRaceTime(h, m, s, ms), t);
    }
    EXPECT_EQ(ComposeRaceTime(1, 2, 3, 456), 3723456);
    // 596 h 31 min 23.648 s is 2147483648 ms, one past INT_MAX, so compose saturates instead of
    // wrapping.
    EXPECT_EQ(ComposeRaceTime(596, 31, 23, 648), INT_MAX);
    // -597 h is -2149200000 ms, below INT_MIN, so the result saturates at INT_MIN.
    EXPECT_EQ(ComposeRaceTime(-597, 0, 0, 0), INT_MIN);
    EXPECT_EQ(ComposeRaceTime(INT_MAX, INT_MAX, INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(ComposeRaceTime(INT_MIN, INT_MIN, INT_MIN, INT_MIN), INT_MIN);

    // The microsecond form returns int64: 1 h 2 min 3 s 456 ms 789 µs is 3723456789 µs.
    EXPECT_EQ(ComposeRaceTimeUs(1, 2, 3, 456, 789), 3723456789LL);
    // The exact value, about 7.86e18 µs, still fits in int64, so it must come back unsaturated. It
    // is worked out in 128 bits so that the expected value cannot overflow.
    __int128 exact =
        ((__int128{INT_MAX} * 3600 + __int128{INT_MAX} * 60 + INT_MAX) * 1000 + INT_MAX) * 1000 +
        INT_MAX;
    EXPECT_EQ(ComposeRaceTimeUs(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX),
              static_cast<int64_t>(exact));
}

TEST(RaceTimePatterns, MicrosecondConversions) {
    // MsToUs widens before it multiplies, so INT_MIN times 1000 comes out exactly.
    EXPECT_EQ(MsToUs(INT_MIN), -2147483648000LL);
    // UsToMs cuts toward zero, so -1999 µs gives -1 ms, not -2. Values outside the int32 range
    // saturate.
    EXPECT_EQ(UsToMs(1999), 1);
    EXPECT_EQ(UsToMs(-1999), -1);
    EXPECT_EQ(UsToMs(INT64_MAX), INT_MAX);
    EXPECT_EQ(UsToMs(INT64_MIN), INT_MIN);
    EXPECT_EQ(UsToMs(MsToUs(-123456)), -123456);
}

TEST(RaceTimePatterns, TruncateTable) {
    // Precision 0 keeps whole hours, 1 whole minutes, 2 whole seconds, 3 to 5 tenths to
    // thousandths, and 8 leaves the time as it is. Precisions above 8 or below 0 give 0. Negative
    // times are cut toward zero: INT_MIN at precision 0 keeps 596 whole hours, -2145600000.
    const struct {
        int32_t time;
        int precision;
        int32_t expected;
    } cases[] = {
        {5999, 2, 5000},
        {5999, 3, 5900},
        {5999, 4, 5990},
        {5999, 5, 5999},
        {5999, 8, 5999},
        {5999, 9, 0},
        {5999, -1, 0},
        {3723456, 0, 3600000},
        {3723456, 1, 3720000},
        {-5999, 2, -5000},
        {-5999, 4, -5990},
        {-3723456, 0, -3600000},
        {-3723456, 1, -3720000},
        {INT_MIN, 0, -2145600000},
        {INT_MIN, 1, -2147460000},
        {INT_MIN, 2, -2147483000},
        {INT_MAX, 0, 2145600000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " at " << c.precision);
        EXPECT_EQ(TruncateTimeToPrecision(c.time, c.precision), c.expected);
    }

    // Decimals count the digits after the second: 61999 at 1 decimal keeps 61.9 s, 61900. Counts
    // outside 0..3 give 0, and both functions must agree on every row.
    const struct {
        int32_t time;
        int decimals;
        int32_t expected;
    } decimals[] = {{61999, 0, 61000}, {61999, 1, 61900}, {61999, 2, 61990},  {61999, 3, 61999},
                    {61999, 4, 0},     {61999, -1, 0},    {-61999, 1, -61900}};
    for (const auto& c : decimals) {
        EXPECT_EQ(TruncateMsToDecimals(c.time, c.decimals), c.expected);
        EXPECT_EQ(RoundDownToDecimals(c.time, c.decimals), c.expected);
    }
}

TEST(RaceTimePatterns, KeepDigits) {
    // Only the digits 0 to 9 are kept; spaces and signs are dropped.
    EXPECT_EQ(KeepDigitsAnsi("12 345-6"), "123456");
    EXPECT_EQ(KeepDigitsAnsi("abc"), "");
    EXPECT_EQ(KeepDigitsAnsi("\xB2\xB3"
                             "7"),
              "7"); // superscript digits are no digits
}

TEST(RaceTimePatterns, SecondsText) {
    // A zero time at 2 decimals gives empty text. -400 ms at 0 decimals gives -0, so the sign
    // survives even when the digits show zero. Decimal counts outside 1..3 show whole seconds, and
    // digits are cut, not rounded: INT_MAX at 2 decimals gives 2147483.64.
    const struct {
        int32_t time;
        int decimals;
        const char* expected;
    } cases[] = {
        {61500, 1, "61.5"},
        {-1500, 2, "-1.50"},
        {0, 2, ""},
        {1234, 3, "1.234"},
        {1234, 0, "1"},
        {1234, 4, "1"},
        {1234, -1, "1"},
        {-400, 0, "-0"},
        {5, 3, "0.005"},
        {INT_MIN, 3, "-2147483.648"},
        {INT_MAX, 2, "2147483.64"},
    };
    // The decimal separator comes from the locale settings, so the guard fixes it to a point for
    // the table.
    LocaleSettingsGuard point('.', "dd/mm/yyyy");
    for (const auto& c : cases)
        EXPECT_EQ(FormatSecondsText(c.time, c.decimals), c.expected) << c.time << " " << c.decimals;
    // The separator is read on each call, so the change takes effect at once.
    LocaleSettingsGuard::Set(',', "dd/mm/yyyy");
    EXPECT_EQ(FormatSecondsText(-1500, 2), "-1,50");
}

// The microsecond forms: the x run carries the digits below the millisecond,
// and the separator text is the caller's.
TEST(RaceTimePatterns, MicrosecondForms) {
    const struct {
        int64_t time;
        const char* pattern;
        const char* separators;
        const char* text;
    } cases[] = {
        {1234567, "HHMMSSdcmxxx", "h:.", "00h00:01.234567"},
        {1234567, "SSdcmx", "h:.", "01.2345"},
        {1234567, "SSdcmxx", "h:.", "01.23456"},
        {65500000, "HHMMSSdcm", "h:,", "00h01:05,500"},
        {-1500000, "+SSdcm", "h:.", "-01.500"},
        {INT64_MIN, "+SSdcmxxx", "h:.", "-54.775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The third separator is the caller's, so a comma may take the place of the point before
        // the fraction.
        EXPECT_EQ(FormatRaceTimeUs(c.time, c.pattern, false, c.separators), c.text);
        // INT64_MIN is only formatted: its signed text shows just the seconds within the minute,
        // so it cannot read back as the same value.
        if (c.time != INT64_MIN) {
            const AnsiString expanded = ExpandRaceTimePattern(c.pattern, c.separators);
            // The step in µs follows the x count. Three x letters keep every microsecond, two keep
            // tens, one keeps hundreds, and none keeps whole milliseconds. For example, 1234567
            // under SSdcmx reads back as 1234500.
            const int64_t precision = AnsiString(c.pattern).find("xxx") != AnsiString::npos  ? 1
                                      : AnsiString(c.pattern).find("xx") != AnsiString::npos ? 10
                                      : AnsiString(c.pattern).find('x') != AnsiString::npos  ? 100
                                                                                             : 1000;
            EXPECT_EQ(ParseRaceTimeUs(c.text, expanded), c.time / precision * precision);
        }
    }
    // The point after the seconds is written even with no fraction field, and the trailing space
    // of the pattern stays.
    EXPECT_EQ(ExpandRaceTimePattern("MSS ", "h:."), "M:SS. ");
    EXPECT_EQ(ExpandRaceTimePattern("HHMM", "h:."), "HHhMM");
    // A run of more x letters than three shows zeros after the third and is not read.
    EXPECT_EQ(FormatRaceTimeUs(1234567, "SSdcmxxxx", false, "h:."), "01.2345670");
    // The whole x run is skipped, so only the milliseconds come back: 1.234 s, which is 1234000
    // µs.
    EXPECT_EQ(ParseRaceTimeUs("01.2345670", "SS.dcmxxxx"), 1234000);
}
