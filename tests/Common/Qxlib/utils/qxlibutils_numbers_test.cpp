/*
 * Tests the numeric helpers: rounding to int32 with saturation, decimal and scaled-integer
 * formatting with the program's decimal separator, strict and lenient parsing, text normalising,
 * and the scaled random range with its seeding. LocaleSettingsGuard sets the separator and date
 * format for a test and restores them when it ends. ScriptedRandom replaces the generator with a
 * list of draws and records each draw and seed. ManualClock with ScopedClock fixes the tick count.
 * Table-driven cases pin each result on edge inputs such as the int32 limits, infinities, NaN and
 * malformed text.
 */
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include "platform/core/clock.h"
#include "tests/support/locale_settings_guard.h"
#include "tests/support/scripted_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {
// The int32 limits serve both as edge inputs and as the saturated results.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
} // namespace

TEST(RoundToInt, HalvesGoUpAndHugeValuesSaturate) {
    struct Case {
        double x;
        int32_t n;
    };
    // The expected values fit floor(x + 0.5): -0.5 gives 0, -2.5 gives -2 and -2.6 gives -3.
    // 2147483646.5 rounds to kMax, and -2147483648.6 rounds below kMin and clamps to it.
    // Infinities saturate and NaN gives 0.
    const Case cases[] = {
        {0.5, 1},
        {-0.5, 0},
        {-1.5, -1},
        {1.4999, 1},
        {2.5, 3},
        {-2.5, -2},
        {-2.6, -3},
        {2.49, 2},
        {0.0, 0},
        {-0.0, 0},
        {1e9 + 0.5, 1000000001},
        {2147483646.5, kMax},
        {2147483647.4, kMax},
        {2147483647.5, kMax},
        {-2147483648.4, kMin},
        {-2147483648.6, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.n) << c.x;
}

// The widest integers fit: a digit cut off at either end would show a wrong
// count or key.
TEST(DecimalWide, WritesEveryIntegerWhole) {
    // The minimum of each type has no positive counterpart in that type, so these check the sign
    // and the full digit count.
    EXPECT_EQ(DecimalWide(0), u"0");
    EXPECT_EQ(DecimalWide(-42), u"-42");
    EXPECT_EQ(DecimalWide(kMin), u"-2147483648");
    EXPECT_EQ(DecimalWide(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
    EXPECT_EQ(DecimalWide(std::numeric_limits<int64_t>::max()), u"9223372036854775807");
}

TEST(FormatScaledInt, ExactDigitsWithTheDecimalSeparator) {
    // Sets the program's decimal separator to '.' for the cases below; the guard restores the
    // previous settings when the test ends.
    LocaleSettingsGuard guard('.', "dd/mm/yyyy");
    struct Case {
        int32_t value, precision;
        const char* text;
    };
    // The value counts units of 10^-precision. 12345 at precision 2 is 123.45, and 5 is
    // zero-padded to 0.05. kMin at 2 keeps all ten digits, and precision 0 or below, as in the -3
    // case, gives the plain integer.
    const Case cases[] = {
        {12345, 2, "123.45"},
        {5, 2, "0.05"},
        {-5, 2, "-0.05"},
        {0, 2, "0.00"},
        {7, 0, "7"},
        {-7, 0, "-7"},
        {kMin, 0, "-2147483648"},
        {kMin, 2, "-21474836.48"},
        {kMax, 10, "0.2147483647"},
        {kMin, 10, "-0.2147483648"},
        {1, 12, "0.000000000001"},
        {123, -3, "123"},
        {1, 25, "0.00000000000000000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatScaledInt(c.value, c.precision), c.text) << c.value << " " << c.precision;
    // Set changes the separator inside the guard's scope, so the same value now prints with a
    // comma.
    LocaleSettingsGuard::Set(',', "dd/mm/yyyy");
    EXPECT_EQ(FormatScaledInt(12345, 2), "123,45");
    EXPECT_EQ(FormatScaledInt(-12345, 0), "-12345");
}

// Where the C formatter is exact, the answers are the formatter's.
TEST(FormatScaledInt, AgreesWithTheCFormatterOnOrdinaryValues) {
    LocaleSettingsGuard guard('.', "dd/mm/yyyy");
    // The reference divides in double and prints precision decimals; for example, 12345 at
    // precision 3 gives 12.345 both ways.
    for (int32_t value :
         {0, 1, -1, 9, 10, 99, 100, 12345, -12345, 999999, 1000000, 87654321, -2147483647}) {
        for (int32_t precision = 0; precision <= 9; ++precision) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", precision,
                          value / std::pow(10.0, precision));
            EXPECT_EQ(FormatScaledInt(value, precision), buffer) << value << " " << precision;
        }
    }
}

TEST(StrToIntDef, SignAndDigitsOnly) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Only an optional sign followed by ASCII digits is accepted. Spaces, exponents, hex prefixes,
    // doubled or trailing signs, a lone sign, empty text and any value past the int32 range all
    // give the default -1.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"99999999999999999999", -1},
        {"", -1},
        {"-", -1},
        {"+", -1},
        {" 5", -1},
        {"5 ", -1},
        {"1e3", -1},
        {"0x10", -1},
        {"--5", -1},
        {"5-", -1},
    };
    for (const Case& c : cases) {
        // The narrow and wide overloads must agree on every case.
        EXPECT_EQ(StrToIntDef(std::string_view(c.text), -1), c.value) << c.text;
        EXPECT_EQ(StrToIntDef(platform::AsciiToWide(c.text), -1), c.value) << c.text;
    }
    // U+FF15 is a digit in Unicode but not an ASCII digit, so it gives the default.
    EXPECT_EQ(StrToIntDef(std::u16string_view(u"\uFF15"), -1), -1); // fullwidth digit
}

TEST(StrToFloatAny, EitherDecimalMark) {
    struct Case {
        const char* text;
        bool join;
        double value;
    };
    // Either mark reads as the decimal point, trailing spaces and CR LF are ignored, and empty or
    // non-numeric text gives 0. Malformed inputs such as "12.5-", "1,234.5" and "1.-5" have fixed
    // results, and join = true turns "1.2.3" into 1.23.
    const Case cases[] = {
        {"12.5", false, 12.5},     {"12,5", false, 12.5},
        {"-12.5", false, -12.5},   {"-0.25", false, -0.25},
        {"12.5-", false, -12},     {"7", false, 7},
        {"-7", false, -7},         {"", false, 0},
        {"abc", false, 0},         {"1.05", false, 1.05},
        {"1,234.5", false, 0.5},   {"1.2.3", false, 1.2},
        {"1.2.3", true, 1.23},     {"1,2,3", true, 1.2},
        {"12.5  ", false, 12.5},   {"12.5\r\n", false, 12.5},
        {"0.000001", false, 1e-6}, {"-0", false, 0},
        {"3.", false, 3},          {".5", false, 0.5},
        {"1.-5", false, -0.95},    {"2147483648.5", false, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloatAny(c.text, c.join), c.value) << c.text << " " << c.join;
}

// Every separator that the settings accept reads back what FormatScaledInt
// writes with it; "." and "," still read as marks.
TEST(StrToFloatAny, ReadsTheProgramsOwnSeparator) {
    // The list includes separators that are also signs or punctuation, such as '-', which must not
    // be read as a minus here.
    for (char separator : {'.', ',', '\'', '-', '/', ';'}) {
        LocaleSettingsGuard guard(separator, "dd/mm/yyyy");
        for (int32_t value : {12345, -12345, 5, -5, 0, 100, kMax, kMin + 1}) {
            const AnsiString text = FormatScaledInt(value, 2);
            // For example, with ';' the value 12345 is written as 123;45 and must read back as
            // 123.45.
            EXPECT_DOUBLE_EQ(StrToFloatAny(text, false), value / 100.0) << separator << " " << text;
        }
        // '.' and ',' still read as decimal marks whichever separator is set.
        EXPECT_DOUBLE_EQ(StrToFloatAny("1.5", false), 1.5) << separator;
        EXPECT_DOUBLE_EQ(StrToFloatAny("-1,5", false), -1.5) << separator;
        EXPECT_DOUBLE_EQ(StrToFloatAny("7", false), 7) << separator;
    }
}

// A decimal group of ten or more digits overflowed the 32-bit scale: the value
// came out wrong, or the scale wrapped to 0 and divided by it.
TEST(StrToFloatAny, LongDecimalGroupsReadExactly) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.1234567890", 1.123456789},
        {"1.12345678901", 1.12345678901},
        {"0.1000000000000001", 0.1000000000000001},
        {"-2.99999999999999999999", -3.0},
        {"1.00000000000000000000000000000000", 1.0},
        {"5,0000000000000000000000000000000000000001", 5.0},
    };
    for (const Case& c : cases) {
        // A non-finite result would show a division by a zero scale, so finiteness is checked
        // before the value.
        const double v = StrToFloatAny(c.text, false);
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(NormalizeIntText, DropsLeadingZerosAndPlus) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Leading zeros are dropped after an optional minus, and a plus is dropped. Text with any
    // non-digit comes back unchanged, and all-zero text like "0", "00" and "-0" is kept as given.
    const Case cases[] = {
        {"0042", "42"},
        {"", ""},
        {"007", "7"},
        {"-05", "-5"},
        {"+12", "12"},
        {"abc", "abc"},
        {"0", "0"},
        {"00", "00"},
        {"-0", "-0"},
        {"12a", "12a"},
        {"99999999999", "99999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeIntText(c.in), c.out) << c.in;
}

TEST(DecimalSeparatorText, FollowsTheProgramSettingsNotTheCLocale) {
    // The answer follows the program setting alone: changing it through the guard changes the text
    // returned.
    LocaleSettingsGuard guard(',', "dd.mm.yyyy");
    EXPECT_EQ(DecimalSeparatorText(), ",");
    LocaleSettingsGuard::Set('.', "dd.mm.yyyy");
    EXPECT_EQ(DecimalSeparatorText(), ".");
}

TEST(RandomRange, ScalesInjectedDraws) {
    struct Case {
        int32_t a, b;
        int draw;
        int32_t value;
    };
    // Draws run from 0 to 32767, and the expected values fit a + floor(draw * (b - a + 1) /
    // 32768). For example, draw 16384 over 1..255 gives 1 + 127 = 128, and draw 129 gives 1 + 1 =
    // 2. Over the full int32 range, draw 32767 gives kMin + 32767 * 131072 = 2147352576.
    const Case cases[] = {
        {1, 255, 0, 1},
        {1, 255, 32767, 255},
        {1, 255, 16384, 128},
        {1, 255, 128, 1},
        {1, 255, 129, 2},
        {0, 1, 16383, 0},
        {0, 1, 16384, 1},
        {-10, 10, 32767, 10},
        {-10, 10, 0, -10},
        {kMin, kMax, 0, kMin},
        {kMin, kMax, 32767, 2147352576},
        {0, kMax, 32767, 2147418112},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.script = {c.draw};
        EXPECT_EQ(RandomRange(c.a, c.b), c.value) << c.a << ".." << c.b << " draw " << c.draw;
        // Each call must consume exactly one scripted draw.
        EXPECT_EQ(random.draws, 1);
    }
}

TEST(RandomRange, EmptyRangesDrawNothing) {
    ScriptedRandom random;
    random.script = {32767, 32767};
    // When b equals a or lies below it, a is returned without drawing.
    EXPECT_EQ(RandomRange(5, 5), 5);
    EXPECT_EQ(RandomRange(7, 3), 7);
    EXPECT_EQ(RandomRange(kMax, kMin), kMax);
    EXPECT_EQ(random.draws, 0);
}

TEST(RandomRange, StaysInsideItsBoundsOnTheRealGenerator) {
    // With the real generator seeded, 100000 draws must reach both ends and nothing outside them.
    SeedRandom(2024);
    // lo and hi start outside the range, so the first draw sets both.
    int lo = 1000, hi = -1;
    for (int i = 0; i < 100000; ++i) {
        const int32_t v = RandomRange(1, 255);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 255);
}

TEST(RandomSeeds, FromTheTickCountAndFromTheCaller) {
    ScriptedRandom random;
    // The tick count starts at 1234567 ms, which RandomizeFromTickCount turns into its seed.
    platform::ManualClock clock(platform::LocalDateTime(), 1234567);
    platform::ScopedClock use(clock);
    RandomizeFromTickCount();
    // A seed of -1 reaches the generator as 0xFFFFFFFF, the same 32 bits read as unsigned.
    SeedRandom(-1);
    SeedRandom(99);
    // seeds records each seed in the order it was set.
    EXPECT_EQ(random.seeds, (std::vector<uint32_t>{7 * 100000 + 34567, 0xFFFFFFFFu, 99}));
}

TEST(RandomSeeds, TheSameSeedGivesTheSameValues) {
    auto draw = [] {
        std::vector<int32_t> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(RandomRange(1, 3));
        return v;
    };
    // Reseeding with the same value must restart the same sequence of draws.
    SeedRandom(31415);
    const auto first = draw();
    SeedRandom(31415);
    EXPECT_EQ(draw(), first);
}

TEST(PlatformConstants, Values) {
    EXPECT_TRUE(IsUnicodePlatform());
    EXPECT_EQ(MaxIntValue(), 2147483647);
    // A field without an upper bound gives the edit none either.
    EXPECT_EQ(FieldEditMaximum(0), 2147483647);
    // A nonzero maximum passes through unchanged.
    EXPECT_EQ(FieldEditMaximum(100000), 100000);
}
