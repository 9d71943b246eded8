#pragma once
// Day numbers and date texts.
//
// A day number is a 32-bit count of days from 30 December 1899 (day 0; day
// 36526 is 1 January 2000; earlier days are negative). Day number 0 also marks
// a missing date. Valid dates run from 1 January 0001 to 31 December 9999.
// Date texts use the program's short date format
// (platform/core/locale_settings.h), which always carries four year digits,
// so that DateDaysToText and ParseDateText undo each other.

#include "platform/core/text.h"

#include <cstdint>

// Today's day number, from the program's clock.
int32_t TodayDays();

// The day number of a calendar date; 0 when the date is invalid. Each part
// keeps only its low 16 bits before the check, as the 16-bit date parts of
// stored records do.
int32_t EncodeDateDays(int32_t year, int32_t month, int32_t day);

// The calendar date of a day number. A day number outside the valid dates
// gives 0 for all three parts.
void DecodeDateDays(int32_t days, uint16_t& year, uint16_t& month, uint16_t& day);

// The date in the short date format; the empty text for day number 0 and for
// a day number outside the valid dates.
WideString DateDaysToText(int32_t days);

// The day number of a date text: the fields come in the order of the short
// date format, separated by "/", "-" or "." (the first of these that the text
// holds). 0 when the text holds no valid date. A year is taken as written: no
// century is added to a short year ("14" is the year 14).
int32_t ParseDateText(std::u16string_view text);
