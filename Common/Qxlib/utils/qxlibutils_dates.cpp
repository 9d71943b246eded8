/*
 * Converts calendar dates to day numbers and back by shifting the platform's civil-day conversion
 * by kDayZero, and turns day numbers into short-date texts. ParseDateText finds the separator and
 * reads three integer fields. It places them as day, month and year in the order that the locale's
 * short date format gives, then checks them through EncodeDateDays, so a bad field yields 0.
 */
#include "Common/Qxlib/utils/qxlibutils_dates.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"
#include "platform/core/locale_settings.h"

#include <algorithm>
#include <array>

namespace {

// Days from 1 January 1970 back to day 0, 30 December 1899.
constexpr int64_t kDayZero = -25569;
// These bounds keep DecodeDateDays inside years 1 to 9999, the same range that EncodeDateDays
// accepts.
constexpr int64_t kFirstDay = -693593; // 1 January 0001
constexpr int64_t kLastDay = 2958465;  // 31 December 9999

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int year, int month) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

enum class Part { Day, Month, Year };

// The parts in the order in which the short date format writes them.
std::array<Part, 3> FieldOrder() {
    // A letter matches in either case; a letter that is missing gets position 0 and so sorts
    // first.
    const std::string& format = platform::GetLocaleSettings().shortDateFormat;
    auto position = [&format](char letter) {
        for (size_t i = 0; i < format.size(); ++i)
            if (format[i] == letter || format[i] == letter - 'a' + 'A')
                return static_cast<int>(i) + 1;
        return 0;
    };
    const int pos[3] = {position('d'), position('m'), position('y')};
    std::array<Part, 3> order = {Part::Day, Part::Month, Part::Year};
    // For "M/d/yyyy" the positions are d 3, M 1, y 5, giving Month, Day, Year; stable_sort keeps
    // Day, Month, Year on ties.
    std::stable_sort(order.begin(), order.end(), [&pos](Part a, Part b) {
        return pos[static_cast<int>(a)] < pos[static_cast<int>(b)];
    });
    return order;
}

std::u16string_view DateSeparator(std::u16string_view text) {
    // The separators are tried in this order, so a text holding both "/" and "-" splits on "/".
    for (std::u16string_view sep : {u"/", u"-", u"."})
        if (text.find(sep) != std::u16string_view::npos)
            return sep;
    return {};
}

} // namespace

int32_t TodayDays() {
    const platform::LocalDateTime now = platform::LocalNow();
    return EncodeDateDays(now.year, now.month, now.day);
}

int32_t EncodeDateDays(int32_t year, int32_t month, int32_t day) {
    // Masking maps, for example, year 65537 to 1, which then passes the check.
    const int y = year & 0xFFFF, m = month & 0xFFFF, d = day & 0xFFFF;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > MonthLength(y, m))
        return 0;
    // DaysFromCivil counts from 1 January 1970, so subtracting kDayZero adds 25569 days to reach
    // the day-0 origin.
    return static_cast<int32_t>(platform::DaysFromCivil(y, m, d) - kDayZero);
}

void DecodeDateDays(int32_t days, uint16_t& year, uint16_t& month, uint16_t& day) {
    year = month = day = 0;
    if (days < kFirstDay || days > kLastDay)
        return;
    int y, m, d;
    platform::CivilFromDays(int64_t{days} + kDayZero, y, m, d);
    year = static_cast<uint16_t>(y);
    month = static_cast<uint16_t>(m);
    day = static_cast<uint16_t>(d);
}

WideString DateDaysToText(int32_t days) {
    uint16_t y, m, d;
    DecodeDateDays(days, y, m, d);
    // Day number 0 is a valid date but is treated as missing here.
    if (days == 0 || y == 0)
        return WideString();
    return platform::Utf8ToUtf16(platform::FormatShortDate(y, m, d));
}

int32_t ParseDateText(std::u16string_view text) {
    const std::u16string_view sep = DateSeparator(text);
    if (sep.empty())
        return 0;
    int32_t parts[3] = {0, 0, 0}; // day, month, year
    const std::array<Part, 3> order = FieldOrder();
    for (int k = 0; k < 3; ++k)
        parts[static_cast<int>(order[k])] =
            StrToIntDef(GetSeparatedFieldWide(text, k + 1, sep, u"", true), 0);
    return EncodeDateDays(parts[2], parts[1], parts[0]);
}
