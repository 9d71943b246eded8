#pragma once
// Numbers between their stored integer forms and texts, and the library's
// pseudo-random values.
//
// Decimal values are stored as integers scaled by a power of ten; texts use
// the program's decimal separator (platform/core/locale_settings.h), never the
// C library's locale. Nothing here raises: a text that is no number reads as
// 0 and a result that does not fit its 32-bit type saturates to the nearest
// end of the range.

#include "platform/core/text.h"

#include <cstdint>
#include <string_view>

// x rounded to the nearest integer, halves toward positive infinity (2.5 gives
// 3, -2.5 gives -2). Beyond the 32-bit range the result saturates to
// -2147483648 or 2147483647; NaN gives 0.
int32_t RoundToInt(double x);

// The program's decimal separator as a one-character text.
AnsiString DecimalSeparatorText();

// The decimal text of an integer, as a wide text: "-42", no leading zeros or
// "+", no separator. (A narrow text is std::to_string's.)
WideString DecimalWide(int64_t value);

// The value divided by 10^precision, written with precision decimals and the
// program's decimal separator: 12345 with precision 2 gives "123.45". The
// digits are computed exactly in 64 bits, so -2147483648 and precisions of 10
// and more come out right. A precision below 0 counts as 0, one above 20 as 20.
AnsiString FormatScaledInt(int32_t value, int32_t precision);

// The integer of a text: an optional sign and decimal digits, nothing else
// (no blanks); any other text, or a value outside the 32-bit range, gives the
// default.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
int32_t StrToIntDef(std::u16string_view text, int32_t defaultValue);

// A decimal number written with "." or "," as its decimal mark; "." wins when
// the text holds both, and a "-" anywhere makes it negative. In a text with
// neither, the program's own decimal separator (say "'" or "/") is the mark, so
// FormatScaledInt's texts read back; when that separator is "-", only a
// leading "-" is a sign. The integer part
// is read as StrToIntDef reads it (0 when it is no 32-bit integer). The decimal
// group is read exactly whatever its length ("0.1000000000000001" gives 0.1).
// With joinThirdGroup, a third "."-separated group is appended to the
// decimals ("1.2.3" gives 1.23 instead of 1.2).
double StrToFloatAny(std::string_view text, bool joinThirdGroup);

// A number text cut as StrToFloatAny reads it, for readers that work on its
// decimal digits: whether it is negative, the integer part without its sign,
// and the decimal group as written (a sign it carries included).
struct TDecimalTextParts {
    bool negative = false;
    int64_t whole = 0;
    AnsiString decimals;
};
TDecimalTextParts SplitDecimalText(std::string_view text, bool joinThirdGroup);

// The text of an integer without leading zeros or "+" ("007" gives "7",
// "-05" gives "-5"); a text that reads as 0 (zero or no integer) comes back
// unchanged.
AnsiString NormalizeIntText(std::string_view text);

// Seeds the generator from two successive readings of the 32-bit tick count
// t1 and t2: (t1 mod 20) * 100000 + (t2 mod 100000).
void RandomizeFromTickCount();
// Seeds the process-wide generator (platform/core/random.h).
void SeedRandom(int32_t seed);
// An integer from a to b: a + floor(r * (b - a + 1) / 32768) for the next
// generator value r. When b is not above a the result is a and no value is
// drawn; otherwise exactly one is.
int32_t RandomRange(int32_t a, int32_t b);

// The wide system calls are always available here.
bool IsUnicodePlatform();
// 2147483647: the maximum of a field without upper limit.
int32_t MaxIntValue();
// The upper bound of a number edit for a field's MaxValue, where 0 means
// that the field has none.
int32_t FieldEditMaximum(int32_t maxValue);
