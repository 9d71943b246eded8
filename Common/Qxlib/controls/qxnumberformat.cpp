/*
 * Implements the number edit's rules over plain text. Read parses the text into a scaled int, and
 * Clamp, Show and Format turn values back into text. FilterKey screens typed characters, and
 * IsAlarm combines Read with the range. Decimal is clamped to 0..9 everywhere it scales or
 * formats; only FilterKey tests the raw field.
 */
#include "Common/Qxlib/controls/qxnumberformat.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/locale_settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

namespace {

constexpr char16_t kBackspace = 8;
// More decimals than an int can carry make no sense; the cap keeps the powers
// of ten exact in 64 bits.
constexpr int kMaxDecimals = 9;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// "[sign] digits [separator digits]" with at least one digit, as ASCII with a
// point, ready for from_chars; empty when the text is no such number. Blanks
// around the number are allowed, as the floating-point reader allows them.
std::string NumberSyntax(std::u16string_view s, char16_t separator) {
    std::string out;
    size_t i = 0;
    // A "+" is accepted and dropped, while a "-" is kept; a sign must come before any digit.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        if (s[i] == u'-')
            out += '-';
        ++i;
    }
    bool digit = false, point = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            out += static_cast<char>(s[i]);
            digit = true;
        } else if (s[i] == separator && !point) {
            out += '.';
            point = true;
        } else {
            return std::string();
        }
    }
    return digit ? out : std::string();
}

int Saturate(double value) {
    // The cast truncates toward zero; values beyond the int range are pinned to its ends first,
    // avoiding an undefined conversion.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

char16_t TQXNumberFormat::DecimalSeparator() {
    // Reads the locale's separator byte as a code page 1252 character.
    return platform::Cp1252ToUnit(
        static_cast<unsigned char>(platform::GetLocaleSettings().decimalSeparator));
}

TQXNumberFormat::Reading TQXNumberFormat::Read(std::u16string_view text) const {
    const int decimals = std::clamp(Decimal, 0, kMaxDecimals);
    if (decimals == 0) {
        const int32_t value = StrToIntDef(text, 0);
        // The second read with default 1 tells a real "0" apart from garbage. For "abc" the two
        // reads give 0 and 1, so it is no number; for "0" both give 0.
        return {value, value != 0 || StrToIntDef(text, 1) == 0};
    }
    const std::string syntax =
        NumberSyntax(TrimRightBlanksWide(TrimLeftBlanksWide(text)), DecimalSeparator());
    if (syntax.empty())
        return {};
    double number = 0;
    std::from_chars(syntax.data(), syntax.data() + syntax.size(), number);
    // With two decimals, "12,346" becomes 1234.6; it is truncated to 1234 and moved to 1235, while
    // "-1,006" becomes -101.
    for (int k = 0; k < decimals; ++k)
        number *= 10;
    int value = Saturate(number);
    const double rest = number - value;
    // The range checks keep the one-unit step from overflowing a saturated value.
    if (rest > 0.5 && value < INT_MAX)
        ++value;
    else if (rest < -0.5 && value > INT_MIN)
        --value;
    return {value, true};
}

int TQXNumberFormat::Clamp(int value) const {
    // When Minimum exceeds Maximum, the result is Maximum because that check comes second.
    if (value < Minimum)
        value = Minimum;
    if (value > Maximum)
        value = Maximum;
    return value;
}

WideString TQXNumberFormat::Format(int value) const {
    return platform::AnsiToWide(FormatScaledInt(value, std::clamp(Decimal, 0, kMaxDecimals)));
}

WideString TQXNumberFormat::Show(int value) const {
    const int clamped = Clamp(value);
    // The blanking tests the clamped value, so -5 with a Minimum of 0 also shows empty when
    // DisplayZero is off.
    if (clamped == 0 && !DisplayZero)
        return WideString();
    return Format(clamped);
}

int TQXNumberFormat::MaxLength() const {
    // Uses Format, so the blank shown for zero never shortens the length.
    return static_cast<int>(std::max(Format(Minimum).size(), Format(Maximum).size()));
}

char16_t TQXNumberFormat::FilterKey(char16_t c) const {
    const char16_t separator = DecimalSeparator();
    // A minus is let through only when negative values are allowed; position and count are not
    // checked here.
    if (c == u'-')
        return Minimum < 0 ? c : 0;
    if (c == separator || c == u'.')
        return Decimal > 0 ? separator : 0;
    return IsDigit(c) || c == kBackspace ? c : 0;
}

// Blank text is no number but no alarm by itself; its value 0 is still checked against the range.
bool TQXNumberFormat::IsAlarm(std::u16string_view text) const {
    const Reading r = Read(text);
    if (!r.Number && !RemoveBlanksWide(text).empty())
        return true;
    return r.Value < Minimum || r.Value > Maximum;
}
