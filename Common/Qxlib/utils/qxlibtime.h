#pragma once
// Race times: whole milliseconds in a 32-bit signed integer, either a time of
// day (0 up to 86400000) or a duration, which may be negative. This unit turns
// them into texts and back by patterns, names the standard pattern of each
// precision and cuts times down to a precision.
//
// Pattern letters (a run of one letter is one field; its width runs from the
// letter's first to its last occurrence):
//   H hours, M minutes within the hour, S seconds within the minute (the total
//   seconds when S is the first character of the pattern), d c m the tenths,
//   hundredths and thousandths digits (first occurrence only), x a digit
//   beyond the thousandths (always 0), + the sign position ("-" when the time
//   is negative). Any other character is copied as it stands.
// When formatting, the separator text "h:." puts its characters after the
// hours, the minutes and the seconds field (unless that field ends the
// pattern). A field too narrow for its value keeps its low digits.
//
// Arithmetic is done in 64 bits. Where a result must be a race time and the
// exact value does not fit in 32 bits, it saturates to the nearest end of the
// 32-bit range (about 596 hours either way) instead of wrapping.

#include "platform/core/text.h"

#include <cstdint>

// Precision of a time: 0 hours, 1 minutes, 2 seconds, 3 tenths, 4 hundredths,
// 5 thousandths, 6 to 8 digits beyond the thousandths (always 0).
using RaceTimePrecision = int;

// The separator text: after hours, after minutes, after seconds.
const AnsiString& RaceTimeSeparatorText();

// Process-wide formatter switches. All are off, and the program never turns
// them on; they exist for the formats that the shared library can be built
// with.
struct TQXRaceTimeFormatSwitches {
    bool DropHours = false;        // every H is removed from the pattern
    bool TotalSecondsOnly = false; // H, M and S removed, "SSSSSS" put in front
    bool ZeroPadding = false;      // leading zeros always written
};
const TQXRaceTimeFormatSwitches& RaceTimeFormatSwitches();
void SetRaceTimeFormatSwitches(const TQXRaceTimeFormatSwitches& switches);

// The standard pattern of a precision, in the hours form ("HHMMSSdcm") or the
// seconds form ("SSSSdcm"); the empty text for a precision above 8.
AnsiString RaceTimeFormatName(unsigned precision, bool secondsForm);
// As above, but precisions 4 to 8 give the tenths pattern followed by one to
// five blanks, so that a time shown to the tenths keeps the finer width.
AnsiString RaceTimeFormatNamePadded(unsigned precision, bool secondsForm);

// The time as the pattern shows it. With blankLeading, leading zero units are
// blanked (a time of 0 gives only blanks) instead of written as zeros.
AnsiString FormatRaceTime(int32_t time, const AnsiString& pattern, bool blankLeading);

// Reads a text aligned on the pattern from the right end; the pattern must
// carry the text's separators. A field that is not an integer reads as 0.
// A "-" at the position of the pattern's "+" makes the time negative.
int32_t ParseRaceTime(const AnsiString& text, const AnsiString& pattern);

// Microsecond forms with a separator text of one's own (after hours, after
// minutes, after seconds). No formatter switch applies. The x letters show and
// read the digits below the millisecond: a run of one to three letters counts
// hundreds, tens and units of microseconds; further x letters show 0 and a
// longer run is not read.
AnsiString FormatRaceTimeUs(int64_t time, const AnsiString& pattern, bool blankLeading,
                            const AnsiString& separators);
int64_t ParseRaceTimeUs(const AnsiString& text, const AnsiString& pattern);
// The pattern as FormatRaceTimeUs lays it out: each separator inserted after the
// last H, M and S that does not end the pattern.
AnsiString ExpandRaceTimePattern(const AnsiString& pattern, const AnsiString& separators);

// Truncating division of the time: composing the parts gives the time back.
void SplitRaceTime(int32_t time, int& hours, int& minutes, int& seconds, int& milliseconds);
// hours x 3600000 + minutes x 60000 + seconds x 1000 + milliseconds, saturated.
int32_t ComposeRaceTime(int hours, int minutes, int seconds, int milliseconds);
// The same in microseconds, exact in 64 bits for any 32-bit arguments.
int64_t ComposeRaceTimeUs(int hours, int minutes, int seconds, int milliseconds, int microseconds);

int64_t MsToUs(int32_t time);
// Divided by 1000 toward zero, saturated to the race-time range.
int32_t UsToMs(int64_t microseconds);

// The time cut toward zero to the unit of the precision: hours, minutes,
// seconds, tenths, hundredths; precisions 5 to 8 keep it; any other gives 0.
// A negative time keeps its sign.
int32_t TruncateTimeToPrecision(int32_t time, RaceTimePrecision precision);
// 0 decimals: whole seconds, 1: tenths, 2: hundredths, 3: unchanged, other: 0.
int32_t TruncateMsToDecimals(int32_t time, int decimals);
int32_t RoundDownToDecimals(int32_t time, int decimals);

// Total seconds without padding, then for 1 to 3 decimals the program's
// decimal separator and that many digits ("61.5"); "-" in front of a
// negative time; the empty text for 0. Other counts give the seconds alone.
AnsiString FormatSecondsText(int32_t time, int decimals);

// The characters "0" to "9" of the text, in order.
AnsiString KeepDigitsAnsi(const AnsiString& text);

// The PC's local time of day (from the program's clock) in milliseconds and
// in microseconds.
int32_t DayTimeMs();
int64_t DayTimeUs();

// TQXRaceClock: the timing computer's time of day, kept on the PC. Each
// sample of the chronometer's time gives the offset between the PC's time of
// day and the chronometer's; the clock answers the PC's time minus the average
// offset of the last five samples. After a change of the local date it counts
// on from the monotonic tick count and the last sample, past 24 hours, so a
// race that crosses midnight keeps a continuous clock until a sample of the
// new day arrives.
//
// Tolerant mode takes every sample and restarts the average on one more than
// half a second off the clock. Strict mode ignores samples more than 150 ms
// behind the clock, and restarts on the fifth such sample in a row.
// Times here are microseconds since local midnight.
struct TQXRaceClock {
    TQXRaceClock() = default;

    void SetEnabled(bool enabled) { Enabled = enabled; }
    // A chronometer time of day in ms; ignored while disabled or when 0.
    void Synchronize(int32_t chronometerMs, bool strict);
    void AddSampleUs(int64_t chronometerUs, bool strict);
    // The next sample taken restarts the average.
    void Unsynchronize() { Synchronized = false; }
    bool IsSynchronized() const { return Synchronized; }
    // The chronometer's time of day now; 0 while not synchronised.
    int64_t NowUs() const;
    int32_t NowMs() const { return UsToMs(NowUs()); }

    static constexpr int64_t kStrictLateBoundUs = 150000;
    static constexpr int64_t kTolerantBoundUs = 500000;
    static constexpr int32_t kStrictMissesToRestart = 5;
    static constexpr int32_t SampleCount = 5; // samples averaged

    bool Enabled = false;
    bool Synchronized = false;
    int32_t MissCount = 0;             // strict mode: late samples ignored in a row
    int32_t SampleIndex = 0;           // ring position of the newest sample
    int16_t SyncDay = -1;              // day of the month of the samples; -1: none
    int64_t Offset = 0;                // average of the samples: PC time - chronometer time
    int64_t Samples[SampleCount] = {}; // the last offsets, a ring
    int64_t TickBase = 0;              // tick time - chronometer time at the last sample
    int64_t LastDifference = 0;        // the clock's estimate - chronometer, at the last sample
};
