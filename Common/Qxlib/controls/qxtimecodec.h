#pragma once
// The time edit's conversions, usable without a widget: race times as signed
// 64-bit microseconds shown through a time template of the letters H, M, S,
// d, c, m, x and + (see qxlibtime.h), with the class-wide separator text put
// after the hours, after the minutes and before the decimals.
//
// A template that begins with "-" is taken as one that begins with "+": the
// place shows "-" for a negative time and "+" otherwise.

#include "platform/core/text.h"

#include <cstdint>

struct TQXTimeCodec {
    // The time as the template shows it. With BlankZero leading zero fields
    // are blank and the time 0 is all blanks.
    static AnsiString TimeToString64(int64_t time, const AnsiString& format, bool blankZero);
    // The text aligned on the expanded template from its right end; a field
    // that holds no number reads as 0.
    static int64_t StringToTime64(const AnsiString& text, const AnsiString& format);

    // Microseconds divided by 1000 toward zero (saturated to the int range),
    // and milliseconds times 1000.
    static int Time64ToTime(int64_t time);
    static int64_t TimeToTime64(int time);

    static void DecodeTime64(int64_t time, int& hours, int& minutes, int& seconds,
                             int& milliseconds, int& microseconds);
    static int64_t MakeTime64(int hours, int minutes, int seconds, int milliseconds,
                              int microseconds);
    static void DecodeTime(int time, int& hours, int& minutes, int& seconds, int& milliseconds);
    static int MakeTime(int hours, int minutes, int seconds, int milliseconds);

    // The separator text, "h:." from program start; replaced only by a text of
    // exactly three characters.
    static void SetDefaultTimeSeparator(const AnsiString& text);
    static const AnsiString& DefaultTimeSeparator();

    // The template with a leading "-" read as "+".
    static AnsiString SignedFormat(const AnsiString& format);
};
