/*
 * Thin wrappers that convert race times between microsecond counts, their parts and template text.
 * They hand the qxlibtime routines the shared separator text and the template with a leading '-'
 * turned into '+'.
 */
#include "Common/Qxlib/controls/qxtimecodec.h"

#include "Common/Qxlib/utils/qxlibtime.h"

namespace {

// A function-local static, so the text exists on first use, and every call sees replacements made
// by SetDefaultTimeSeparator.
AnsiString& Separators() {
    static AnsiString separators = "h:.";
    return separators;
}

} // namespace

AnsiString TQXTimeCodec::SignedFormat(const AnsiString& format) {
    AnsiString signedFormat = format;
    if (!signedFormat.empty() && signedFormat[0] == '-')
        signedFormat[0] = '+';
    return signedFormat;
}

AnsiString TQXTimeCodec::TimeToString64(int64_t time, const AnsiString& format, bool blankZero) {
    return FormatRaceTimeUs(time, SignedFormat(format), blankZero, Separators());
}

int64_t TQXTimeCodec::StringToTime64(const AnsiString& text, const AnsiString& format) {
    return ParseRaceTimeUs(text, ExpandRaceTimePattern(SignedFormat(format), Separators()));
}

int TQXTimeCodec::Time64ToTime(int64_t time) { return UsToMs(time); }

int64_t TQXTimeCodec::TimeToTime64(int time) { return MsToUs(time); }

void TQXTimeCodec::DecodeTime64(int64_t time, int& hours, int& minutes, int& seconds,
                                int& milliseconds, int& microseconds) {
    // Division truncates toward zero, so a negative time gives parts that are zero or negative;
    // 3,723,004,005 µs gives 1 h, 2 min, 3 s, 4 ms and 5 µs.
    const int64_t wholeSeconds = time / 1000000;
    hours = static_cast<int>(wholeSeconds / 3600);
    minutes = static_cast<int>(wholeSeconds % 3600 / 60);
    seconds = static_cast<int>(wholeSeconds % 60);
    milliseconds = static_cast<int>(time / 1000 - wholeSeconds * 1000);
    microseconds = static_cast<int>(time % 1000);
}

int64_t TQXTimeCodec::MakeTime64(int hours, int minutes, int seconds, int milliseconds,
                                 int microseconds) {
    return ComposeRaceTimeUs(hours, minutes, seconds, milliseconds, microseconds);
}

void TQXTimeCodec::DecodeTime(int time, int& hours, int& minutes, int& seconds, int& milliseconds) {
    SplitRaceTime(time, hours, minutes, seconds, milliseconds);
}

int TQXTimeCodec::MakeTime(int hours, int minutes, int seconds, int milliseconds) {
    return ComposeRaceTime(hours, minutes, seconds, milliseconds);
}

void TQXTimeCodec::SetDefaultTimeSeparator(const AnsiString& text) {
    // Any other length is ignored, which keeps exactly one separator character for each of the
    // three places.
    if (text.size() == 3)
        Separators() = text;
}

const AnsiString& TQXTimeCodec::DefaultTimeSeparator() { return Separators(); }
