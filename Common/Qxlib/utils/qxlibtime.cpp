#include "Common/Qxlib/utils/qxlibtime.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "platform/core/clock.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerSecond = 1000;

TQXRaceTimeFormatSwitches gSwitches;

int32_t Saturate(int64_t value) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lo, hi));
}

int64_t Magnitude(int32_t time) { return time < 0 ? -static_cast<int64_t>(time) : time; }

// The size of a 64-bit value; exact for the lowest one too.
uint64_t Magnitude64(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// ---- formatting -----------------------------------------------------------

enum class Unit { None, Hours, Minutes, Seconds };

void ApplySwitches(AnsiString& pattern, bool& blankLeading) {
    if (gSwitches.DropHours)
        RemoveTextAnsiInPlace(pattern, "H");
    if (gSwitches.TotalSecondsOnly) {
        for (const char* letter : {"H", "M", "S"})
            RemoveTextAnsiInPlace(pattern, letter);
        pattern.insert(0, "SSSSSS");
    }
    if (gSwitches.ZeroPadding)
        blankLeading = false;
}

// Puts each separator after its field and tells which field ends the pattern.
Unit InsertSeparators(AnsiString& pattern, const AnsiString& separators) {
    const struct {
        char letter;
        Unit unit;
    } fields[] = {{'H', Unit::Hours}, {'M', Unit::Minutes}, {'S', Unit::Seconds}};
    Unit last = Unit::None;
    for (size_t k = 0; k < 3; ++k) {
        size_t pos = pattern.rfind(fields[k].letter);
        if (pos == AnsiString::npos)
            continue;
        if (pos + 1 == pattern.size())
            last = fields[k].unit;
        else if (k < separators.size())
            pattern.insert(pos + 1, 1, separators[k]);
    }
    return last;
}

// Writes one H, M or S field in place: its digits, cut to the field's width
// and padded with zeros or blanks; or, when the unit is hidden, blanks over
// the field and its separator. The text keeps its length.
void WriteField(AnsiString& text, char letter, int64_t value, bool show, bool zeroPad) {
    size_t first = text.find(letter);
    if (first == AnsiString::npos)
        return;
    size_t width = text.rfind(letter) - first + 1;
    if (!show) {
        size_t span = std::min(width + 1, text.size() - first);
        text.replace(first, span, span, ' ');
        return;
    }
    AnsiString digits = std::to_string(value);
    if (digits.size() > width)
        digits.erase(0, digits.size() - width);
    digits.insert(0, width - digits.size(), zeroPad ? '0' : ' ');
    text.replace(first, width, digits);
}

void PutDigit(AnsiString& text, char letter, int64_t digit) {
    size_t pos = text.find(letter);
    if (pos != AnsiString::npos)
        text[pos] = static_cast<char>('0' + digit);
}

// The x letters, from the left, take the digits of the microseconds below the
// millisecond (three digits with leading zeros); any further x shows 0.
void PutMicroseconds(AnsiString& text, int64_t microseconds) {
    const char digits[3] = {static_cast<char>('0' + microseconds / 100),
                            static_cast<char>('0' + microseconds / 10 % 10),
                            static_cast<char>('0' + microseconds % 10)};
    size_t k = 0;
    for (char& c : text)
        if (c == 'x')
            c = k < 3 ? digits[k++] : '0';
}

// ---- parsing --------------------------------------------------------------

// An integer after optional leading blanks; anything else, or a value outside
// the 32-bit range, reads as 0.
int64_t ReadInteger(std::string_view s) {
    const size_t start = s.find_first_not_of(' ');
    return start == std::string_view::npos ? 0 : StrToIntDef(s.substr(start), 0);
}

// The pattern and the text, aligned at their right ends and cut from there by
// the same number of characters as the fields are read.
class AlignedReader {
public:
    AlignedReader(std::string_view text, std::string_view pattern) : t_(text), p_(pattern) {}

    // A one-digit field (d, c, m): its first occurrence.
    int64_t Digit(char letter) {
        size_t pos = p_.find(letter);
        if (pos == std::string_view::npos)
            return 0;
        CutAfter(pos);
        return ReadInteger(Tail(1));
    }

    // The x run: up to three digits below the millisecond, read as microseconds
    // (one digit counts hundreds, two count tens). A longer run is not read.
    int64_t Microseconds() {
        size_t last = p_.rfind('x');
        if (last == std::string_view::npos)
            return 0;
        const size_t width = last - p_.find('x') + 1;
        CutAfter(last);
        if (width > 3)
            return 0;
        const int64_t scale[] = {100, 10, 1};
        return ReadInteger(Tail(width)) * scale[width - 1];
    }

    // A run field (H, M, S): its last occurrence ends it.
    int64_t Field(char letter) {
        size_t last = p_.rfind(letter);
        if (last == std::string_view::npos)
            return 0;
        CutAfter(last);
        return ReadInteger(Tail(last - p_.find(letter) + 1));
    }

    // Where the text holds "-" under the pattern's "+", counted from the left.
    size_t SignPosition() const {
        size_t k = p_.find('+');
        return k != std::string_view::npos && k < t_.size() && t_[k] == '-'
                   ? k
                   : std::string_view::npos;
    }

private:
    void CutAfter(size_t pos) {
        size_t cut = p_.size() - (pos + 1);
        p_.remove_suffix(cut);
        t_.remove_suffix(std::min(cut, t_.size()));
    }
    std::string_view Tail(size_t width) const {
        return t_.substr(t_.size() - std::min(width, t_.size()));
    }

    std::string_view t_, p_;
};

struct ParsedTime {
    int64_t value;
    size_t signPosition;
};

// The time in microseconds.
ParsedTime ReadAligned(std::string_view text, std::string_view pattern) {
    AlignedReader r(text, pattern);
    int64_t us = r.Microseconds();
    int64_t ms = r.Digit('m');
    ms += 10 * r.Digit('c');
    ms += 100 * r.Digit('d');
    int64_t s = r.Field('S');
    int64_t m = r.Field('M');
    int64_t h = r.Field('H');
    return {(h * kMsPerHour + m * kMsPerMinute + s * kMsPerSecond + ms) * 1000 + us,
            r.SignPosition()};
}

} // namespace

const AnsiString& RaceTimeSeparatorText() {
    static const AnsiString separators = "h:.";
    return separators;
}

const TQXRaceTimeFormatSwitches& RaceTimeFormatSwitches() { return gSwitches; }
void SetRaceTimeFormatSwitches(const TQXRaceTimeFormatSwitches& switches) { gSwitches = switches; }

AnsiString RaceTimeFormatName(unsigned precision, bool secondsForm) {
    if (precision > 8)
        return AnsiString();
    if (precision < 2)
        return secondsForm ? "SSSSS" : (precision == 0 ? "HHHH" : "HHMM");
    AnsiString name = secondsForm ? "SSSS" : "HHMMSS";
    name += AnsiString("dcm").substr(0, precision - 2);
    if (precision > 5)
        name.append(precision - 5, 'x');
    return name;
}

AnsiString RaceTimeFormatNamePadded(unsigned precision, bool secondsForm) {
    if (precision < 4 || precision > 8)
        return RaceTimeFormatName(precision, secondsForm);
    return RaceTimeFormatName(3, secondsForm) + AnsiString(precision - 3, ' ');
}

AnsiString ExpandRaceTimePattern(const AnsiString& pattern, const AnsiString& separators) {
    AnsiString expanded = pattern;
    InsertSeparators(expanded, separators);
    return expanded;
}

AnsiString FormatRaceTime(int32_t time, const AnsiString& pattern, bool blankLeading) {
    AnsiString switched = pattern;
    ApplySwitches(switched, blankLeading);
    return FormatRaceTimeUs(MsToUs(time), switched, blankLeading, RaceTimeSeparatorText());
}

AnsiString FormatRaceTimeUs(int64_t time, const AnsiString& pattern, bool blankLeading,
                            const AnsiString& separators) {
    const bool negative = time < 0;
    const uint64_t t = Magnitude64(time);
    AnsiString text = pattern;

    const uint64_t wholeSeconds = t / 1000000;
    int64_t h = static_cast<int64_t>(wholeSeconds / 3600);
    int64_t m = static_cast<int64_t>(wholeSeconds % 3600 / 60);
    int64_t s = static_cast<int64_t>(wholeSeconds % 60);
    const int64_t f = static_cast<int64_t>(t / 1000 % 1000);
    if (!text.empty() && text[0] == 'S') {
        s += 60 * m + 3600 * h;
        m = h = 0;
    }

    const Unit last = InsertSeparators(text, separators);
    if (blankLeading && t == 0)
        return AnsiString(text.size(), ' ');
    const bool b = blankLeading;
    WriteField(text, 'H', h, !b || h != 0 || last == Unit::Hours, !b);
    WriteField(text, 'M', m, !b || h != 0 || m != 0 || last == Unit::Minutes, !b || h != 0);
    WriteField(text, 'S', s, true, !b || h != 0 || m != 0);
    PutDigit(text, 'd', f / 100);
    PutDigit(text, 'c', f / 10 % 10);
    PutDigit(text, 'm', f % 10);
    PutMicroseconds(text, static_cast<int64_t>(t % 1000));
    if (negative) {
        size_t sign = text.find('+');
        if (sign != AnsiString::npos)
            text[sign] = '-';
    }
    return text;
}

AnsiString FormatSecondsText(int32_t time, int decimals) {
    if (time == 0)
        return AnsiString();
    const int64_t a = Magnitude(time);
    AnsiString text = time < 0 ? "-" : "";
    text += std::to_string(a / 1000);
    if (decimals >= 1 && decimals <= 3) {
        text += DecimalSeparatorText();
        const int64_t digits[] = {a % 1000 / 100, a % 100 / 10, a % 10};
        for (int i = 0; i < decimals; ++i)
            text += static_cast<char>('0' + digits[i]);
    }
    return text;
}

AnsiString KeepDigitsAnsi(const AnsiString& text) { return KeepCharsAnsi(text, "0123456789"); }

int32_t ParseRaceTime(const AnsiString& text, const AnsiString& pattern) {
    return UsToMs(ParseRaceTimeUs(text, pattern));
}

int64_t ParseRaceTimeUs(const AnsiString& text, const AnsiString& pattern) {
    ParsedTime parsed = ReadAligned(text, pattern);
    if (parsed.signPosition == std::string_view::npos)
        return parsed.value;
    // The "-" under the sign position makes the whole time negative; the field
    // that holds it must not read it as its own sign too, or "-1.5" would
    // come out as -(-1 s + 500 ms).
    AnsiString withoutSign = text;
    withoutSign[parsed.signPosition] = ' ';
    return -ReadAligned(withoutSign, pattern).value;
}

void SplitRaceTime(int32_t time, int& hours, int& minutes, int& seconds, int& milliseconds) {
    hours = static_cast<int>(time / kMsPerHour);
    int64_t rest = time - hours * kMsPerHour;
    minutes = static_cast<int>(rest / kMsPerMinute);
    rest -= minutes * kMsPerMinute;
    seconds = static_cast<int>(rest / kMsPerSecond);
    milliseconds = static_cast<int>(rest % kMsPerSecond);
}

int32_t ComposeRaceTime(int hours, int minutes, int seconds, int milliseconds) {
    return Saturate(hours * kMsPerHour + minutes * kMsPerMinute + seconds * kMsPerSecond +
                    milliseconds);
}

int64_t ComposeRaceTimeUs(int hours, int minutes, int seconds, int milliseconds, int microseconds) {
    const int64_t totalSeconds = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    return (totalSeconds * 1000 + milliseconds) * 1000 + microseconds;
}

int64_t MsToUs(int32_t time) { return int64_t{time} * 1000; }

int32_t UsToMs(int64_t microseconds) { return Saturate(microseconds / 1000); }

int32_t TruncateMsToDecimals(int32_t time, int decimals) {
    switch (decimals) {
    case 0:
        return time / 1000 * 1000;
    case 1:
        return time / 100 * 100;
    case 2:
        return time / 10 * 10;
    case 3:
        return time;
    default:
        return 0;
    }
}

int32_t RoundDownToDecimals(int32_t time, int decimals) {
    return TruncateMsToDecimals(time, decimals);
}

int32_t TruncateTimeToPrecision(int32_t time, RaceTimePrecision precision) {
    if (precision == 0 || precision == 1) {
        const int64_t unit = precision == 0 ? kMsPerHour : kMsPerMinute;
        const int64_t cut = Magnitude(time) / unit * unit;
        return static_cast<int32_t>(time < 0 ? -cut : cut);
    }
    if (precision >= 2 && precision <= 4)
        return TruncateMsToDecimals(time, precision - 2);
    return precision >= 5 && precision <= 8 ? time : 0;
}

// ---- the PC's time of day and the race clock ---------------------------------

namespace {

int64_t DayTimeUsOf(const platform::LocalDateTime& now) {
    return ComposeRaceTimeUs(now.hour, now.minute, now.second, now.millisecond, 0);
}

// The monotonic tick count in microseconds. It is 64 bits wide so that the
// clock's fall-back after midnight never meets a wrap (a 32-bit millisecond
// count wraps after 49.7 days of uptime).
int64_t TickTimeUs() { return static_cast<int64_t>(platform::TickCount64()) * 1000; }

} // namespace

int32_t DayTimeMs() {
    const platform::LocalDateTime now = platform::LocalNow();
    return ComposeRaceTime(now.hour, now.minute, now.second, now.millisecond);
}

int64_t DayTimeUs() { return DayTimeUsOf(platform::LocalNow()); }

void TQXRaceClock::Synchronize(int32_t chronometerMs, bool strict) {
    if (Enabled && chronometerMs != 0)
        AddSampleUs(MsToUs(chronometerMs), strict);
}

void TQXRaceClock::AddSampleUs(int64_t chronometerUs, bool strict) {
    if (!Enabled || chronometerUs == 0)
        return;
    const int64_t d = NowUs() - chronometerUs;
    LastDifference = d;
    if (strict) {
        if (d > kStrictLateBoundUs) {
            if (++MissCount < kStrictMissesToRestart)
                return;
            Synchronized = false;
        }
        MissCount = 0;
    } else if (d > kTolerantBoundUs || d < -kTolerantBoundUs) {
        Synchronized = false;
    }

    const platform::LocalDateTime now = platform::LocalNow();
    const int64_t sample = DayTimeUsOf(now) - chronometerUs;
    if (Synchronized && SyncDay == now.day) {
        if (++SampleIndex < 0 || SampleIndex >= SampleCount)
            SampleIndex = 0;
        Samples[SampleIndex] = sample;
    } else {
        SyncDay = static_cast<int16_t>(now.day);
        std::fill(std::begin(Samples), std::end(Samples), sample);
    }
    int64_t sum = 0;
    for (int64_t s : Samples)
        sum += s;
    Offset = sum / SampleCount;
    TickBase = TickTimeUs() - chronometerUs;
    Synchronized = true;
}

int64_t TQXRaceClock::NowUs() const {
    if (!Synchronized)
        return 0;
    const platform::LocalDateTime now = platform::LocalNow();
    if (now.day == SyncDay)
        return DayTimeUsOf(now) - Offset;
    return TickTimeUs() - TickBase;
}
