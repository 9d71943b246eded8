/*
 * Converts between integer texts, decimal texts and scaled integers, and wraps the process-wide
 * pseudo-random generator. StrToIntDef rests on IsSignedDigits and ParseInt32. SplitDecimalText
 * cuts a text into sign, integer part and decimal group, and StrToFloatAny adds DecimalFraction of
 * that group to the integer part. FormatScaledInt writes the reverse form with the locale's
 * separator. The seeding calls and RandomRange share the generator's state, so their order fixes
 * every later draw.
 */
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "platform/core/locale_settings.h"
#include "platform/core/random.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int32_t kMaxPrecision = 20;

// The value is compared as a double before the cast, because converting a double outside the
// int32_t range is undefined behaviour.
int32_t Saturate(double x) {
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// An optional sign followed by at least one decimal digit, nothing else.
template <typename Char> bool IsSignedDigits(std::basic_string_view<Char> text) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

template <typename Char>
int32_t ParseInt32(std::basic_string_view<Char> text, int32_t defaultValue) {
    if (!IsSignedDigits(text))
        return defaultValue;
    const bool negative = text[0] == '-';
    int64_t value = 0;
    for (Char c : text.substr((text[0] == '+' || text[0] == '-') ? 1 : 0)) {
        value = value * 10 + (c - '0');
        // Stopping once the value passes 2^31 keeps the int64 from overflowing on long digit
        // strings. 2^31 itself is let through so that "-2147483648" reads, while "2147483648"
        // reaches the final check and gives the default.
        if (value > int64_t{1} << 31)
            return defaultValue;
    }
    value = negative ? -value : value;
    return value > std::numeric_limits<int32_t>::max() ? defaultValue : static_cast<int32_t>(value);
}

// The decimal group d read as d / 10^(length of d), exactly: the digits of d
// after the decimal mark, one place further right when d carries a sign.
// 0 when d is no signed digit string.
double DecimalFraction(std::string_view d) {
    if (!IsSignedDigits(d))
        return 0.0;
    const bool signed_ = d[0] == '+' || d[0] == '-';
    // A signed group gets one more 0: "5" becomes "0.5", and "-5" becomes "0.05" and then -0.05.
    // std::from_chars ignores the C locale and gives the nearest double to the whole digit string.
    std::string text = signed_ ? "0.0" : "0.";
    text += d.substr(signed_ ? 1 : 0);
    double fraction = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), fraction);
    return d[0] == '-' ? -fraction : fraction;
}

} // namespace

int32_t RoundToInt(double x) {
    if (std::isnan(x))
        return 0;
    // The value is truncated, then moved one step when needed. 2.5 truncates to 2 and becomes 3;
    // -2.5 gives -2 and stays, since -0.5 is not below -0.5; -2.6 gives -3. For infinity, x - n is
    // NaN, so neither step applies and Saturate clamps the result.
    double n = std::trunc(x);
    if (x - n >= 0.5)
        n += 1;
    if (x - n < -0.5)
        n -= 1;
    return Saturate(n);
}

WideString DecimalWide(int64_t value) {
    char digits[24];
    const char* begin = digits;
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return WideString(begin, end);
}

AnsiString DecimalSeparatorText() {
    return AnsiString(1, platform::GetLocaleSettings().decimalSeparator);
}

AnsiString FormatScaledInt(int32_t value, int32_t precision) {
    const size_t decimals = static_cast<size_t>(std::clamp(precision, 0, kMaxPrecision));
    // Widened to 64 bits so that negating -2147483648 cannot overflow.
    const int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (decimals == 0)
        return v < 0 ? "-" + digits : digits;
    // Zeros are padded in so that at least one digit stays before the separator: 5 with precision
    // 3 becomes "0005", then "0.005".
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, DecimalSeparatorText());
    return v < 0 ? "-" + digits : digits;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
    return ParseInt32(text, defaultValue);
}
int32_t StrToIntDef(std::u16string_view text, int32_t defaultValue) {
    return ParseInt32(text, defaultValue);
}

TDecimalTextParts SplitDecimalText(std::string_view input, bool joinThirdGroup) {
    // The program's own separator, when it is another character, reads as
    // "."; a "-" that separates is never the leading sign.
    const char own = platform::GetLocaleSettings().decimalSeparator;
    std::string translated;
    std::string_view text = input;
    // Translation runs only for another separator and a text holding neither "." nor ",". With "-"
    // as the separator the scan skips the first character, so a leading "-" stays a sign: "-3-5"
    // becomes "-3.5".
    if (own != '.' && own != ',' && input.find_first_of(".,") == std::string_view::npos) {
        translated = input;
        for (size_t i = own == '-' ? 1 : 0; i < translated.size(); ++i)
            if (translated[i] == own)
                translated[i] = '.';
        text = translated;
    }
    TDecimalTextParts parts;
    parts.negative = text.find('-') != std::string_view::npos;
    const std::string_view mark = text.find('.') != std::string_view::npos   ? "."
                                  : text.find(',') != std::string_view::npos ? ","
                                                                             : "";
    int32_t whole = 0;
    if (mark.empty()) {
        whole = StrToIntDef(text, 0);
    } else {
        whole = StrToIntDef(GetSeparatedFieldAnsi(text, 1, mark, "", true), 0);
        parts.decimals = GetSeparatedFieldAnsi(text, 2, mark, "", true);
        if (joinThirdGroup && mark == ".")
            parts.decimals += GetSeparatedFieldAnsi(text, 3, mark, "", true);
    }
    // The sign is carried by negative, so it is dropped here; int64_t keeps the magnitude of
    // -2147483648. "-3,25" gives negative, whole 3 and decimals "25".
    parts.whole = whole < 0 ? -static_cast<int64_t>(whole) : whole;
    return parts;
}

double StrToFloatAny(std::string_view input, bool joinThirdGroup) {
    const TDecimalTextParts parts = SplitDecimalText(input, joinThirdGroup);
    double value = static_cast<double>(parts.whole) + DecimalFraction(parts.decimals);
    // Only a positive sum is negated, so a zero stays +0.0 instead of becoming -0.0.
    if (parts.negative && value > 0)
        value = -value;
    return value;
}

AnsiString NormalizeIntText(std::string_view text) {
    const int32_t value = StrToIntDef(text, 0);
    return value == 0 ? AnsiString(text) : std::to_string(value);
}

void RandomizeFromTickCount() {
    const uint32_t t1 = platform::TickCount32();
    const uint32_t t2 = platform::TickCount32();
    platform::SeedRandom((t1 % 20) * 100000 + (t2 % 100000));
}

void SeedRandom(int32_t seed) { platform::SeedRandom(static_cast<uint32_t>(seed)); }

int32_t RandomRange(int32_t a, int32_t b) {
    // No draw is made for an empty or one-value range, so the generator's sequence does not
    // advance.
    if (b <= a)
        return a;
    // int64 keeps b - a + 1 from overflowing over the full int32 range and keeps r * span exact.
    const int64_t span = int64_t{b} - a + 1;
    const int64_t r = platform::NextRandom();
    return static_cast<int32_t>(a + r * span / (int64_t{platform::kRandomMax} + 1));
}

bool IsUnicodePlatform() { return true; }

int32_t MaxIntValue() { return std::numeric_limits<int32_t>::max(); }

int32_t FieldEditMaximum(int32_t maxValue) { return maxValue != 0 ? maxValue : MaxIntValue(); }
