#pragma once
// The program's own locale settings: the decimal separator and the short date
// format. They are set once at start-up (from the program's settings or from
// the locale the environment names) and never depend on the C library's
// locale, so that stored texts read the same whatever LC_NUMERIC says.

#include <string>
#include <string_view>

namespace platform {

struct LocaleSettings {
    // One Windows-1252 character: "." or "," in practice.
    char decimalSeparator = '.';
    // The short date format: three numeric fields, "d"/"dd" the day, "m"/"mm"
    // the month and "yyyy" the year, in any order, joined by one separator,
    // "/", "-" or ".": the form in which dates are read back.
    std::string shortDateFormat = "dd/mm/yyyy";

    bool operator==(const LocaleSettings&) const = default;
};

// The short date format in its stored form, or the empty text when the format
// cannot serve. The format must hold one run each of the letters d, m and y
// (either case). A run of y's of any length becomes "yyyy", so that a date
// text always carries four year digits and reads back as the same date; a run
// of d's or m's longer than two becomes two (a short date shows numbers, never
// names). The fields are joined by the first "/", "-" or "." of the format,
// "/" when it has none; other characters are dropped, since a date text could
// not be read back with them.
std::string NormalizeShortDateFormat(std::string_view format);

// Sets the program's settings after normalising the date format. Refuses
// (false, the previous settings stay) a format that cannot serve and a
// decimal separator that is a digit, a letter, a control character or a blank.
bool SetLocaleSettings(const LocaleSettings& settings);
const LocaleSettings& GetLocaleSettings();

// The settings of an ICU locale ("fr_FR", "en_US"); an empty name takes the
// locale of the environment (LC_ALL, LC_TIME, LANG). Parts that the locale
// cannot give keep the defaults above.
LocaleSettings LocaleSettingsOf(const std::string& localeName);

// Short date text of a calendar date in the program's format.
std::string FormatShortDate(int year, int month, int day);

} // namespace platform
