/*
 * Holds the process-wide decimal separator and short date format, turns ICU's locale data into
 * that form, and formats dates with it. Every date format goes through NormalizeShortDateFormat,
 * which reduces it to day, month and year fields joined by one separator, so FormatShortDate only
 * has to read runs of the letters d, m and y. LocaleSettingsOf derives settings from ICU, or from
 * the environment's LC_TIME locale when no name is given, without changing the current ones;
 * SetLocaleSettings validates them before storing them in the static instance returned by Current.
 */
#include "platform/core/locale_settings.h"

#include "platform/core/envlocale.h"
#include "platform/core/text.h"

#include <cctype>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

LocaleSettings& Current() {
    static LocaleSettings settings;
    return settings;
}

char LowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsFieldLetter(char c) {
    const char l = LowerAscii(c);
    return l == 'd' || l == 'm' || l == 'y';
}

// The length of the run of the same letter (either case) starting at i.
size_t RunLength(std::string_view s, size_t i) {
    size_t j = i;
    while (j < s.size() && LowerAscii(s[j]) == LowerAscii(s[i]))
        ++j;
    return j - i;
}

bool SeparatorUsable(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Rejects control characters, space, DEL, letters and digits, so a separator can never be
    // mistaken for a field letter or a digit.
    return u > 32 && u != 127 && !std::isalnum(u);
}

// An ICU date pattern ("dd/MM/y", "M/d/yy", "y-MM-dd") in our format letters:
// quoted text is copied literally, pattern letters other than day, month and
// year (era, weekday) are dropped.
std::string FormatOfIcuPattern(const std::string& pattern) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            // Two quotes in a row stand for one literal quote, whether inside quoted text or not.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (quoted || !std::isalpha(static_cast<unsigned char>(c))) {
            out += c;
        } else if (c == 'd' || c == 'M' || c == 'L' || c == 'y' || c == 'Y' || c == 'u') {
            // "dd/MM/y" gives "dd/mm/y"; "EEE, d MMM y" drops the weekday and gives ", d mmm y".
            out += (c == 'd') ? 'd' : (c == 'M' || c == 'L') ? 'm' : 'y';
        }
    }
    // Spaces left at either end by dropped fields are trimmed; other leftover punctuation stays
    // for NormalizeShortDateFormat to ignore.
    const auto first = out.find_first_not_of(' ');
    const auto last = out.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

std::string IcuShortDatePattern(const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> f(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    // The factory can return a null pointer or another DateFormat subclass; either gives the empty
    // pattern, which the caller treats as no usable format.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(f.get());
    if (!simple)
        return std::string();
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string utf8;
    pattern.toUTF8String(utf8);
    return utf8;
}

char IcuDecimalSeparator(const icu::Locale& locale, char fallback) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return fallback;
    const icu::UnicodeString sep =
        symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    if (sep.length() != 1)
        return fallback;
    // A negative answer means the code unit has no single CP1252 byte; that case, or an unusable
    // byte, keeps the fallback.
    const int byte = UnitToCp1252(sep.charAt(0));
    return byte < 0 || !SeparatorUsable(static_cast<char>(byte)) ? fallback
                                                                 : static_cast<char>(byte);
}

void AppendNumber(std::string& out, int value, size_t minDigits) {
    std::string digits = std::to_string(value);
    if (digits.size() < minDigits)
        out.append(minDigits - digits.size(), '0');
    out += digits;
}

} // namespace

std::string NormalizeShortDateFormat(std::string_view format) {
    std::string fields[3];
    int count = 0;
    char separator = 0;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (!IsFieldLetter(c)) {
            // Only "/", "-" and "." can become the separator, the first one seen wins; other
            // characters between fields are ignored.
            if (!separator && (c == '/' || c == '-' || c == '.'))
                separator = c;
            ++i;
            continue;
        }
        const char letter = LowerAscii(c);
        const size_t n = RunLength(format, i);
        i += n;
        if (count == 3)
            return std::string();
        // The year is always four letters and day or month one or two, so "MM.dd.yy" gives
        // "mm.dd.yyyy" and "d m y" gives "d/m/yyyy".
        fields[count++] = letter == 'y' ? std::string("yyyy") : std::string(n >= 2 ? 2 : 1, letter);
    }
    // Exactly one day, one month and one year field are required; a repeated letter or a fourth
    // field gives the empty text.
    if (count != 3 || fields[0][0] == fields[1][0] || fields[0][0] == fields[2][0] ||
        fields[1][0] == fields[2][0])
        return std::string();
    const char sep = separator ? separator : '/';
    return fields[0] + sep + fields[1] + sep + fields[2];
}

bool SetLocaleSettings(const LocaleSettings& settings) {
    std::string format = NormalizeShortDateFormat(settings.shortDateFormat);
    // Both values are checked before either is stored, so a rejected call leaves the current
    // settings as they were.
    if (format.empty() || !SeparatorUsable(settings.decimalSeparator))
        return false;
    Current().decimalSeparator = settings.decimalSeparator;
    Current().shortDateFormat = std::move(format);
    return true;
}

const LocaleSettings& GetLocaleSettings() { return Current(); }

LocaleSettings LocaleSettingsOf(const std::string& localeName) {
    const std::string name = localeName.empty() ? EnvironmentLocaleName("LC_TIME") : localeName;
    const icu::Locale locale = icu::Locale::createFromName(name.c_str());
    LocaleSettings s;
    // The separator also follows the LC_TIME locale when no name is given; each value keeps the
    // LocaleSettings default when ICU gives nothing usable.
    s.decimalSeparator = IcuDecimalSeparator(locale, s.decimalSeparator);
    const std::string format =
        NormalizeShortDateFormat(FormatOfIcuPattern(IcuShortDatePattern(locale)));
    if (!format.empty())
        s.shortDateFormat = format;
    return s;
}

std::string FormatShortDate(int year, int month, int day) {
    const std::string& format = Current().shortDateFormat;
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c != 'd' && c != 'm' && c != 'y') {
            out += c;
            ++i;
            continue;
        }
        const size_t n = RunLength(format, i);
        i += n;
        // The year always gets at least four digits, while day and month are padded to their run
        // length: format "d/mm/yyyy" with year 987, month 3 and day 7 gives "7/03/0987".
        if (c == 'y')
            AppendNumber(out, year, 4);
        else
            AppendNumber(out, c == 'd' ? day : month, n);
    }
    return out;
}

} // namespace platform
